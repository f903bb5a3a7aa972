#pragma once

// What the fuzz targets share: the platform set up once as the tests set it up (virtual clock,
// virtual device bus, English string tables, a registered broadcaster), an input written to a
// file of this process, and a simulated sensor whose HID answers or bulk frames can be replaced
// by bytes of the input.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plat/virtual_usb_device.h"
#include "sim/sensor.h"

namespace fuzz {

// Once per process (LLVMFuzzerInitialize of this library calls it); later calls do nothing.
void InitPlatform();

// Writes the bytes to this process's input file and returns its path in the programs' form.
std::u16string WriteInputFile(const std::uint8_t* data, std::size_t size, const char* name = "input");

// Bytes handed out in order; an exhausted source gives nothing.
class ByteSource {
 public:
  ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return offset_ >= size_; }
  std::uint8_t byte() { return empty() ? 0 : data_[offset_++]; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
  // Up to `count` bytes (fewer at the end of the input).
  std::span<const std::uint8_t> take(std::size_t count);

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// A simulated sensor as the bus sees it, except for what the hooks take over: feature reports
// read from the sensor (HID answers) or transfers read from its bulk pipe (frames).
class HookedSensor : public plat::VirtualUsbDevice {
 public:
  using FeatureHook = std::function<bool(std::span<std::uint8_t> report)>;
  using PipeHook = std::function<plat::UsbReadStatus(std::span<std::uint8_t>, std::uint32_t& transferred)>;

  explicit HookedSensor(sim::SensorConfig config);
  ~HookedSensor() override;
  sim::Sensor& sensor() { return sensor_; }
  void setFeatureHook(FeatureHook hook) { featureHook_ = std::move(hook); }
  void setPipeHook(PipeHook hook) { pipeHook_ = std::move(hook); }
  void setIdentity(std::optional<plat::UsbDeviceIdentity> identity) { identity_ = std::move(identity); }

  plat::UsbDeviceIdentity identity() const override;
  bool hidPresent() const override { return sensor_.hidPresent(); }
  std::uint16_t hidUsagePage() const override { return sensor_.hidUsagePage(); }
  std::uint16_t hidUsage() const override { return sensor_.hidUsage(); }
  std::uint16_t hidFeatureReportLength() const override { return sensor_.hidFeatureReportLength(); }
  bool setFeature(std::span<const std::uint8_t> report) override { return sensor_.setFeature(report); }
  bool getFeature(std::span<std::uint8_t> report) override;
  bool winUsbPresent() const override { return sensor_.winUsbPresent(); }
  GUID winUsbInterfaceGuid() const override { return sensor_.winUsbInterfaceGuid(); }
  std::optional<std::vector<std::uint8_t>> descriptor(std::uint8_t type, std::uint8_t index,
                                                      std::uint16_t languageId) const override {
    return sensor_.descriptor(type, index, languageId);
  }
  std::optional<plat::UsbPipeInfo> pipe(std::uint8_t alternateSetting, std::uint8_t index) const override {
    return sensor_.pipe(alternateSetting, index);
  }
  plat::UsbReadStatus readPipe(std::uint8_t endpoint, std::span<std::uint8_t> buffer, std::uint32_t timeoutMs,
                               std::uint32_t& transferred) override;
  void flushPipe(std::uint8_t endpoint) override { sensor_.flushPipe(endpoint); }

 private:
  sim::Sensor sensor_;
  FeatureHook featureHook_;
  PipeHook pipeHook_;
  std::optional<plat::UsbDeviceIdentity> identity_;
};

// Attaches a hooked sensor of the model to the bus (which keeps it until it is detached).
std::shared_ptr<HookedSensor> AttachHookedSensor(int model);
void DetachHookedSensor(HookedSensor& sensor);

}  // namespace fuzz
