#include <gtest/gtest.h>

#include "../device/sim_device_fixture.h"
#include "../platform/kernel/temp_folder.h"
#include "device/settings_file.h"
#include "variant/build_variant.h"
#include "win/win_app.h"

namespace {

using device_test::SimDeviceTest;

class CalibGenSettings : public SimDeviceTest {
 protected:
  kernel_test::TempFolder folder_;
  CWinApp app_;  // its profile file is the settings file
};

// The open resets the settings to the model and then reads the settings file: the monitor takes
// the precise grid and the angle flag from it, the wizard keeps the model's grid and never
// determines angles.
TEST_F(CalibGenSettings, OpenReadsTheSectionOfTheBuild) {
  const bool wizard = kBuildVariant == BuildVariant::TuningWizard;
  kernel_test::writeBytes(
      folder_.path() / "settings.ini",
      "[CALIBRATION_DATA_GEN]\r\nenableAngle=1\r\npreciseNx=9\r\npreciseNy=10\r\nmarginX0=100\r\n");
  app_.SetProfileName(kernel_test::wide(folder_.path() / "settings.ini").c_str());
  attach(1);
  auto device = open(1);
  const auto& state =
      *static_cast<const CalibGenState*>(device->GetRecordTable()->entry[DevRecordTable::kCalibGenState]);
  EXPECT_EQ(state.enableAngle, wizard ? 0 : 1);
  EXPECT_EQ(state.preciseNx, wizard ? 4 : 9);
  EXPECT_EQ(state.preciseNy, 4);  // 10 is past the grid either way
  EXPECT_EQ(state.marginX0, 100);
  EXPECT_EQ(state.basicNx, 1);
}

}  // namespace
