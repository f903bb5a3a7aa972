#pragma once

// Tests of the real device bus backend on simulated sensors behind the mocked kernel, on the
// virtual clock. Skipped, with the reason, when the program runs without umockdev's preload.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "mocked_kernel.h"
#include "plat/clock.h"
#include "plat/device_bus.h"
#include "plat/device_change.h"
#include "plat/message_queue.h"
#include "sim/sensor.h"
#include "support/fake_usb_device.h"
#include "win/handle.h"
#include "win/hid.h"
#include "win/messages.h"
#include "win/time.h"

namespace usb_kernel_test {

// Listing and opening interfaces as the device layer does.
using devices_test::hidGuid;
using devices_test::kStreamGuid;
using devices_test::listInterfaces;
using devices_test::openInterface;

// Sends '@' = 1 as the host's streaming switch does and lets the sensor re-enumerate.
inline void switchToStreaming(sim::Sensor& sensor) {
  HANDLE hid = openInterface(listInterfaces(hidGuid()).at(0));
  BYTE report[9] = {0, '@', 0, 1};
  ASSERT_TRUE(HidD_SetFeature(hid, report, sizeof report));
  CloseHandle(hid);
  Sleep(sensor.config().reenumerationMs + 100);
}

class MockedKernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = usb_kernel::MockedKernel::unavailableReason();
    if (!why.empty()) GTEST_SKIP() << why;
    plat::clock().setMode(plat::ClockMode::Virtual);
    kernel().reset();
    plat::deviceBus().useReal();
  }
  void TearDown() override {
    if (!usb_kernel::MockedKernel::unavailableReason().empty()) return;
    kernel().reset();
    plat::deviceBus().pollEvents();  // the removals' hot-plug events stay out of the next test
    plat::deviceBus().useVirtual();
    plat::clock().setMode(plat::ClockMode::Real);
  }

  static usb_kernel::MockedKernel& kernel() { return usb_kernel::MockedKernel::instance(); }
  std::shared_ptr<sim::Sensor> plug(sim::SensorConfig config,
                                    usb_kernel::MockedKernel::InterfaceOrder order =
                                        usb_kernel::MockedKernel::InterfaceOrder::kVendorFirst) {
    auto sensor = std::make_shared<sim::Sensor>(std::move(config));
    kernel().plug(sensor, usb_kernel::MockedKernel::Access::kOpen, order);
    return sensor;
  }
  std::shared_ptr<sim::Sensor> plug(int model) {
    sim::SensorConfig config;
    config.model = model;
    return plug(config);
  }
};

// The same, counting the device changes that reach the message loop.
class DeviceChangeTest : public MockedKernelTest {
 protected:
  void SetUp() override {
    MockedKernelTest::SetUp();
    plat::startQueue();  // which installs the windows' listener: this one replaces it
    plat::setDeviceChangeListener([this] { ++changes_; });
  }
  void TearDown() override {
    plat::setDeviceChangeListener({});
    MockedKernelTest::TearDown();
  }
  // Looks for messages as every loop does, until a change came (true) or the time passed.
  bool loopSeesAChange(int withinMs = 2000) {
    const int before = changes_;
    for (int i = 0; i < withinMs / 5 && changes_ == before; ++i) {
      MSG message;
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
      if (changes_ == before) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return changes_ > before;
  }
  int changes_ = 0;
};

}  // namespace usb_kernel_test
