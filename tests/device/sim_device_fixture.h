/*
 * Provides SimDeviceTest, a fixture that puts the platform clock on virtual time and the device
 * bus on its virtual implementation, installs a broadcaster and subscribes an EventRecorder to it.
 * TearDown undoes these steps in reverse order and detaches every sensor still held in sensors_.
 * Tests attach sensors first and then create or open devices.
 */
#pragma once

// Devices against simulated sensors on the virtual bus and the virtual clock, with every event the
// devices throw recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "device/events.h"
#include "device/sensor_models.h"
#include "plat/clock.h"
#include "plat/device_bus.h"
#include "sim/attach.h"
#include "win/time.h"

namespace device_test {

struct RecordedEvent {
  int number;
  CTouchDevBase* device;
  int camera;
  int line;
  std::array<BYTE, 5> status;
  const BYTE* data;
  DWORD timeMs;
};

class EventRecorder : public CMsgThrower {
 public:
  // The five status bytes are copied into the event, but data is kept only as a pointer, so it
  // must not be read after the device reuses or frees that buffer. The time stamp is virtual time
  // while the fixture runs.
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    RecordedEvent event{eventNumber, record->device, record->camera, record->line,
                        {},          record->data,   timeGetTime()};
    std::copy(record->status, record->status + 5, event.status.begin());
    events.push_back(event);
  }
  int count(int eventNumber) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const RecordedEvent& e) { return e.number == eventNumber; }));
  }
  std::vector<int> numbers() const {
    std::vector<int> out;
    for (const RecordedEvent& e : events) out.push_back(e.number);
    return out;
  }

  std::vector<RecordedEvent> events;
};

class SimDeviceTest : public ::testing::Test {
 protected:
  // The broadcaster is installed before the recorder subscribes, and it is removed only after the
  // recorder unsubscribes.
  void SetUp() override {
    plat::clock().setMode(plat::ClockMode::Virtual);
    plat::deviceBus().useVirtual();
    SetBroadCaster(&broadcaster_);
    recorder_.Subscribe();
  }
  void TearDown() override {
    recorder_.Unsubscribe();
    SetBroadCaster(nullptr);
    // Sensors are detached while the clock is still virtual.
    for (const auto& sensor : sensors_) sim::detachSensor(*sensor);
    plat::clock().setMode(plat::ClockMode::Real);
  }

  sim::Sensor& attach(sim::SensorConfig config) {
    sensors_.push_back(sim::attachSensor(std::move(config)));
    // The returned reference stays valid as long as sensors_ holds the shared_ptr.
    return *sensors_.back();
  }
  sim::Sensor& attach(int model) {
    sim::SensorConfig config;
    config.model = model;
    return attach(config);
  }
  // A device of the model opened on the attached sensor; fails the test when the open fails.
  std::unique_ptr<CTouchDevBase> open(int model) {
    auto device = CreateTouchDevice(model);
    EXPECT_EQ(device->Open(), kOpenConnected);
    return device;
  }
  // Polls every 10 ms of virtual time for the milliseconds given.
  static void pollFor(CTouchDevBase& device, DWORD ms) {
    // Comparing the signed difference keeps the loop correct across the 32-bit wraparound of
    // timeGetTime. For example, with ms = 25 the device is polled at about 0, 10 and 20 ms; no
    // sleep happens when a poll already runs past the next tick.
    for (DWORD end = timeGetTime() + ms; static_cast<int>(end - timeGetTime()) > 0;) {
      const DWORD next = timeGetTime() + 10;
      device.OnPollTimer();
      const DWORD now = timeGetTime();
      if (static_cast<int>(next - now) > 0) Sleep(next - now);
    }
  }

  CBroadCaster broadcaster_;
  EventRecorder recorder_;
  std::vector<std::shared_ptr<sim::Sensor>> sensors_;
};

}  // namespace device_test
