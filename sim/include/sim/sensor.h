#pragma once

// One simulated sensor: the sensor's side of every HID packet and bulk frame for its model,
// clocked by the platform clock. A test or the program's start-up makes one from a SensorConfig
// and hands it to the virtual device bus; the scene, the faults and the traffic log stay
// reachable through it.
//
// Timing: the sensor tells the clock about its next event (frame due, re-enumeration over, flash
// done, initialisation done) so idle loops on the virtual clock jump straight to it. Line frames
// come every 'K' interval milliseconds (10 at power-on) while streaming in capture modes 2 to 4;
// a host that reads slower gets the newest frame, not a backlog. In capture mode 2 a level
// request (plain command 9) also queues one timing frame; reference frames come on request.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "plat/virtual_usb_device.h"
#include "sim/camera_bench.h"
#include "sim/faults.h"
#include "sim/flash.h"
#include "sim/model_table.h"
#include "sim/noise.h"
#include "sim/scene.h"
#include "sim/sensor_config.h"
#include "sim/settings.h"
#include "sim/traffic_log.h"

namespace sim {

class Sensor : public plat::VirtualUsbDevice {
 public:
  explicit Sensor(SensorConfig config);
  // A sensor powering on with the flash pages given (another sensor's, as it is plugged in
  // again) in place of empty pages or the configuration's file.
  Sensor(SensorConfig config, FlashPages flash);
  ~Sensor() override;
  Sensor(const Sensor&) = delete;
  Sensor& operator=(const Sensor&) = delete;

  const ModelInfo& model() const { return model_; }
  const SensorConfig& config() const { return config_; }
  Scene& scene() { return scene_; }
  Faults& faults() { return faults_; }
  TrafficLog& traffic() { return traffic_; }
  // The camera-module bench in front of each camera (camera_bench.h).
  Bench& bench() { return bench_; }
  const Bench& bench() const { return bench_; }

  // A copy of the flash pages.
  FlashPages flashPages() const;
  // A copy of the working values.
  SensorSettings settings() const;
  int captureMode() const;
  int streamMode() const;
  bool reenumerating() const;
  // The next frame the pipe delivers is a reference frame.
  void requestReferenceFrame();
  // Called (outside the sensor's lock) whenever an interface appears or vanishes, so the bus can
  // announce the change.
  void setPresenceListener(std::function<void()> listener);

  // plat::VirtualUsbDevice
  plat::UsbDeviceIdentity identity() const override;
  bool hidPresent() const override;
  std::uint16_t hidUsagePage() const override { return 0xFF00; }
  std::uint16_t hidUsage() const override { return 0x0001; }
  std::uint16_t hidFeatureReportLength() const override { return 9; }
  bool setFeature(std::span<const std::uint8_t> report) override;
  bool getFeature(std::span<std::uint8_t> report) override;
  bool winUsbPresent() const override;
  GUID winUsbInterfaceGuid() const override { return model_.winUsbGuid; }
  std::optional<std::vector<std::uint8_t>> descriptor(std::uint8_t type, std::uint8_t index,
                                                      std::uint16_t languageId) const override;
  std::optional<plat::UsbPipeInfo> pipe(std::uint8_t alternateSetting, std::uint8_t index) const override;
  plat::UsbReadStatus readPipe(std::uint8_t endpoint, std::span<std::uint8_t> buffer, std::uint32_t timeoutMs,
                               std::uint32_t& transferred) override;
  void flushPipe(std::uint8_t endpoint) override;

 private:
  using Packet = std::array<std::uint8_t, 8>;
  using Micros = std::uint64_t;

  // All private members run with mutex_ held.
  void catchUp(Micros now);
  bool hidPresentLocked() const;
  bool winUsbPresentLocked() const;
  std::optional<Micros> nextEvent(Micros now) const;
  bool framesFlowing() const;
  void notifyPresence();
  void sync() const;

  // Commands (sensor_commands.cpp).
  void handlePacket(const Packet& p, Micros now);
  void handlePlain(const Packet& p, Micros now);
  void handleLetter(const Packet& p, Micros now);
  std::optional<Packet> answerQuery(std::uint8_t code, std::uint8_t address, std::uint8_t column,
                                    std::uint8_t row) const;
  void startReenumeration(int mode, Micros now);
  void finishLightLineInit();

  // Frames (sensor_frames.cpp).
  std::optional<std::vector<std::uint8_t>> takeFrame(Micros now);
  std::vector<std::uint8_t> makeLineFrame(std::uint16_t type, Micros now);
  std::vector<std::uint8_t> makeTimingFrame(Micros now);
  void applyFrameFault(std::vector<std::uint8_t>& frame) const;

  const ModelInfo& model_;
  SensorConfig config_;
  SensorSettings powerOn_;
  SensorSettings working_;
  FlashPages flash_;
  Scene scene_;
  Faults faults_;
  Bench bench_;
  mutable TrafficLog traffic_;  // read-only device functions log too
  Noise noise_;

  mutable std::mutex mutex_;
  int wakeSource_ = 0;
  std::function<void()> presenceListener_;
  std::pair<bool, bool> lastPresence_{true, false};

  // HID exchange.
  std::optional<Packet> answer_;
  bool answerSilent_ = false;
  int updateMode_ = 0;

  // Streaming switch.
  int streamMode_ = 0;
  std::optional<Micros> reenumerationEnd_;
  int pendingStreamMode_ = 0;

  // Flash and light-line initialisation.
  std::optional<Micros> flashDone_;
  bool flashBusy_ = false;
  std::optional<Micros> initDone_;
  bool initialised_ = true;
  std::uint8_t serialStatus_ = 0;

  // Frames.
  int captureMode_ = 0;
  Micros nextFrameDue_ = 0;
  std::uint32_t sequence_ = 0;
  int imageRowIndex_ = 0;
  int statusBlockCamera_ = 0;
  std::deque<std::vector<std::uint8_t>> queued_;
  bool referenceRequested_ = false;
};

}  // namespace sim
