#pragma once

// Devices against simulated sensors on the virtual bus and the virtual clock, with every event the
// devices throw recorded.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/sensor_models.h"
#include "plat/clock.h"
#include "plat/device_bus.h"
#include "sim/attach.h"
#include "support/event_recorder.h"
#include "support/registered_broadcaster.h"
#include "win/time.h"

namespace test_support {

class SimDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::clock().setMode(plat::ClockMode::Virtual);
    plat::deviceBus().useVirtual();
    recorder_.Subscribe();
  }
  void TearDown() override {
    recorder_.Unsubscribe();
    for (const auto& sensor : sensors_) sim::detachSensor(*sensor);
    plat::clock().setMode(plat::ClockMode::Real);
  }

  sim::Sensor& attach(sim::SensorConfig config) {
    sensors_.push_back(sim::attachSensor(std::move(config)));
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
  // Attaches a sensor of the configuration (sensor_ from then on), opens a device of its model on
  // it and forgets the open's traffic and events.
  std::unique_ptr<CTouchDevBase> openQuietly(sim::SensorConfig config) {
    const int model = config.model;
    sensor_ = &attach(std::move(config));
    auto device = open(model);
    sensor_->traffic().clear();
    recorder_.events.clear();
    return device;
  }
  std::unique_ptr<CTouchDevBase> openQuietly(int model) {
    sim::SensorConfig config;
    config.model = model;
    return openQuietly(config);
  }
  // openQuietly, with the device kept as device_.
  CTouchDevBase& openModel(sim::SensorConfig config) {
    device_ = openQuietly(std::move(config));
    return *device_;
  }
  CTouchDevBase& openModel(int model) {
    device_ = openQuietly(model);
    return *device_;
  }
  // Polls every 10 ms of virtual time for the milliseconds given.
  static void pollFor(CTouchDevBase& device, DWORD ms) {
    for (DWORD end = timeGetTime() + ms; static_cast<int>(end - timeGetTime()) > 0;) {
      const DWORD next = timeGetTime() + 10;
      device.OnPollTimer();
      const DWORD now = timeGetTime();
      if (static_cast<int>(next - now) > 0) Sleep(next - now);
    }
  }

  RegisteredBroadcaster broadcaster_;
  EventRecorder recorder_;
  std::vector<std::shared_ptr<sim::Sensor>> sensors_;
  sim::Sensor* sensor_ = nullptr;
  std::unique_ptr<CTouchDevBase> device_;
};

}  // namespace test_support
