#pragma once

// A simulated sensor of one model on the virtual bus with a device opened on it, for the fixtures
// of windows that borrow a device (the calibration screen's, the parameter window's): such a
// fixture derives from it besides ::testing::Test and puts the bus in its virtual mode first.
#include <gtest/gtest.h>

#include <memory>

#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "sim/attach.h"

namespace test_support {

class SimSensorDevice {
 protected:
  // Attaches a sensor of the model and opens a device of the model on it (a failed open fails the
  // test); the open's traffic is forgotten.
  void openDevice(int model) {
    sim::SensorConfig config;
    config.model = model;
    sensor_ = sim::attachSensor(config);
    device_ = CreateTouchDevice(model);
    ASSERT_EQ(device_->Open(), kOpenConnected);
    sensor_->traffic().clear();
  }
  // Deletes the device, then detaches the sensor.
  void closeDevice() {
    device_.reset();
    if (sensor_) sim::detachSensor(*sensor_);
    sensor_.reset();
  }

  std::shared_ptr<sim::Sensor> sensor_;
  std::unique_ptr<CTouchDevBase> device_;
};

}  // namespace test_support
