#include <gtest/gtest.h>

#include "support/sim_device_fixture.h"
#include "variant/build_variant.h"

namespace {

using test_support::SimDeviceTest;

class DeviceCalculation : public SimDeviceTest {};

// The monitor calculates the four-camera model with its own type; the wizard treats every model alike.
TEST_F(DeviceCalculation, TypeAtOpen) {
  const bool wizard = kBuildVariant == BuildVariant::TuningWizard;
  attach(8);
  EXPECT_EQ(open(8)->GetCalcType(), wizard ? kCalcTypeDual : kCalcTypeQuad);
  attach(4);
  EXPECT_EQ(open(4)->GetCalcType(), kCalcTypeDual);
}

// Only the wizard can switch the PC calculation off; the lines are announced either way.
TEST_F(DeviceCalculation, SwitchOfThePcCalculation) {
  const bool wizard = kBuildVariant == BuildVariant::TuningWizard;
  for (int on : {1, 0}) {
    SCOPED_TRACE(on);
    attach(4);
    auto device = open(4);
    ASSERT_EQ(device->SetWinUsbMode(1), kOpenConnected);
    device->SetPcCalcEnabled(on);
    device->SetCaptureMode(kCaptureLines, 0);
    recorder_.events.clear();
    pollFor(*device, 300);
    EXPECT_GT(recorder_.count(EBC_DEV_GOT_2D1D_LINES), 40);
    EXPECT_EQ(recorder_.count(EBC_CALC_DONE) > 0, on == 1 || !wizard);
    device.reset();
    sim::detachSensor(*sensors_.back());
    sensors_.clear();
  }
}

}  // namespace
