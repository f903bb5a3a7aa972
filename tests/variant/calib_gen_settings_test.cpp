#include <gtest/gtest.h>

#include "device/dev_record.h"
#include "device/settings_file.h"
#include "support/sim_device_fixture.h"
#include "support/temp_folder.h"
#include "variant/build_variant.h"
#include "win/win_app.h"

namespace {

using test_support::SimDeviceTest;

class CalibGenSettings : public SimDeviceTest {
 protected:
  test_support::TempFolder folder_;
  CWinApp app_;  // its profile file is the settings file
};

// The open resets the settings to the model and then reads the settings file: the monitor takes
// the precise grid and the angle flag from it, the wizard keeps the model's grid and never
// determines angles.
TEST_F(CalibGenSettings, OpenReadsTheSectionOfTheBuild) {
  const bool wizard = kBuildVariant == BuildVariant::TuningWizard;
  test_support::writeBytes(
      folder_.path() / "settings.ini",
      "[CALIBRATION_DATA_GEN]\r\nenableAngle=1\r\npreciseNx=9\r\npreciseNy=10\r\nmarginX0=100\r\n");
  app_.SetProfileName(test_support::wide(folder_.path() / "settings.ini").c_str());
  attach(1);
  auto device = open(1);
  const auto& state = DevRecord<DevRecordTable::kCalibGenState>(*device);
  EXPECT_EQ(state.enableAngle, wizard ? 0 : 1);
  EXPECT_EQ(state.preciseNx, wizard ? 4 : 9);
  EXPECT_EQ(state.preciseNy, 4);  // 10 is past the grid either way
  EXPECT_EQ(state.marginX0, 100);
  EXPECT_EQ(state.basicNx, 1);
}

}  // namespace
