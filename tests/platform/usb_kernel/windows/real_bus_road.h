#pragma once

// The programs' windows on the real bus behind the mocked kernel, on Halvex's start-up road: each
// case starts with no device plugged in and udev as the case prepares it, and ends with the hub
// gone, the build's own first window, no device and the virtual bus again, the removals' hot-plug
// events taken so that none reaches the next case. Skipped, with the reason, when the program runs
// without umockdev's preload.
#include <gtest/gtest.h>

#include <string>

#include "app/hub_first_window.h"
#include "mocked_kernel.h"
#include "plat/device_bus.h"
#include "support/program_road.h"

namespace e2e {

class RealBusRoad : public ProgramRoad {
 protected:
  RealBusRoad() : ProgramRoad(res::Program::Halvex) {}
  // How udev is when the real bus starts: running and done unless a case says otherwise.
  virtual void prepareUdev() {}
  void SetUp() override {
    const std::string why = usb_kernel::MockedKernel::unavailableReason();
    if (!why.empty()) GTEST_SKIP() << why;
    kernel().reset();
    prepareUdev();
    plat::deviceBus().useReal();
    onRealBus_ = true;
  }
  void TearDown() override {
    if (!onRealBus_) return;
    hub_.reset();
    ResetHubFirstWindowSlot();
    kernel().reset();
    plat::deviceBus().pollEvents();
    plat::deviceBus().useVirtual();
  }
  // False when SetUp skipped the case: a fixture that adds to SetUp stops there too.
  bool onRealBus() const { return onRealBus_; }
  static usb_kernel::MockedKernel& kernel() { return usb_kernel::MockedKernel::instance(); }

 private:
  bool onRealBus_ = false;
};

}  // namespace e2e
