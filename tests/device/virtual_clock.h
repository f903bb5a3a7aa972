#pragma once

// Device tests run on the virtual clock, so that waits and pacing give exact times.
#include <gtest/gtest.h>

#include "plat/clock.h"

namespace device_test {

class VirtualClockTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::clock().setMode(plat::ClockMode::Virtual); }
  void TearDown() override { plat::clock().setMode(plat::ClockMode::Real); }
};

}  // namespace device_test
