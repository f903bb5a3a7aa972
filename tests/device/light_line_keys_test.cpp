#include <gtest/gtest.h>

#include "device/settings_file.h"
#include "plat/file_faults.h"
#include "support/killed_saves.h"
#include "support/sim_device_fixture.h"
#include "support/temp_folder.h"
#include "win/win_app.h"

namespace {

using test_support::SimDeviceTest;

class LightLineKeys : public SimDeviceTest {
 protected:
  void SetUp() override {
    SimDeviceTest::SetUp();
    app_.SetProfileName(test_support::wide(folder_.path() / "Halvex.ini").c_str());
  }
  std::string settings() const {
    return test_support::readBytes(folder_.path() / "Halvex.ini").value_or("<missing>");
  }
  test_support::TempFolder folder_;
  CWinApp app_;  // its profile file is the settings file
};

TEST_F(LightLineKeys, ThreePointModelWritesFiveKeysInTheCamerasSection) {
  attach(1);
  auto device = open(1);
  device->SaveLightLinesToIni(1, PeakRecord{120, -2, 3, -4, 5, 20, 60000});
  device->SaveLightLinesToIni(2, PeakRecord{});  // no camera 2 on this model
  EXPECT_EQ(settings(),
            "[KESTAV2_PRM_L]\r\nvpos=120\r\nshift0=-2\r\nshift1=3\r\nshift2=-4\r\npeakseg=20\r\n");
}

TEST_F(LightLineKeys, FourPointModelAddsShift3AndPeakseg2) {
  attach(2);
  auto device = open(2);
  device->SaveLightLinesToIni(0, PeakRecord{120, -2, 3, -4, 5, 20, 60000});
  EXPECT_EQ(settings(),
            "[KESTAP_PRM_R]\r\nvpos=120\r\nshift0=-2\r\nshift1=3\r\nshift2=-4\r\nshift3=5\r\npeakseg=20\r\n"
            "peakseg2=60000\r\n");
}

// The record's keys reach the settings file together, in one replace of the file: a save killed
// after any of its disk changes leaves the old record or the new one, with the rest of the file
// and the operator's line kept.
TEST_F(LightLineKeys, SaveKilledAtAnyStepLeavesTheOldRecordOrTheNew) {
  attach(1);
  auto device = open(1);
  const auto file = folder_.path() / "Halvex.ini";
  const std::string before =
      "[MANAGE]\r\nExpertMode=1\r\n[KESTAV2_PRM_L]\r\nvpos=100\r\nshift0=1\r\n; set by hand\r\nshift1=0\r\n"
      "shift2=-1\r\npeakseg=10\r\n[ADJUST]\r\nIntegAdjustMin=60\r\n";
  const std::string saved = test_support::expectKilledSavesLeaveOldOrNew(file, before, [&] {
    device->SaveLightLinesToIni(1, PeakRecord{120, -2, 3, -4, 5, 20, 60000});
    return true;
  });
  EXPECT_EQ(
      saved,
      "[MANAGE]\r\nExpertMode=1\r\n[KESTAV2_PRM_L]\r\nvpos=120\r\nshift0=-2\r\n; set by hand\r\nshift1=3\r\n"
      "shift2=-4\r\npeakseg=20\r\n[ADJUST]\r\nIntegAdjustMin=60\r\n");

  // One save, one replace of the file.
  test_support::writeBytes(file, before);
  const plat::DiskChanges beforeSave = plat::diskChanges();
  device->SaveLightLinesToIni(1, PeakRecord{120, -2, 3, -4, 5, 20, 60000});
  EXPECT_EQ(plat::diskChanges().placements - beforeSave.placements, 1u);

  // A folder that takes no new file, or a full disk, leaves the settings as they were.
  for (const bool readOnly : {true, false}) {
    test_support::writeBytes(file, before);
    if (readOnly)
      plat::setReadOnlyFolder(folder_.path());
    else
      plat::setFreeDiskSpace(10);
    device->SaveLightLinesToIni(1, PeakRecord{120, -2, 3, -4, 5, 20, 60000});
    plat::setReadOnlyFolder(std::nullopt);
    plat::setFreeDiskSpace(std::nullopt);
    EXPECT_EQ(settings(), before) << (readOnly ? "read-only folder" : "full disk");
  }
}

// A killed save of the light-line keys leaves nothing beside the settings file once the next save
// ran, on a file system with unnamed files and on one without.
TEST_F(LightLineKeys, SaveKilledAtAnyStepLeavesNothingBesideTheSettingsFile) {
  attach(1);
  auto device = open(1);
  const auto file = folder_.path() / "Halvex.ini";
  for (const bool unnamedFiles : {true, false}) {
    SCOPED_TRACE(unnamedFiles ? "unnamed files" : "named files only");
    plat::setUnnamedFilesRefused(!unnamedFiles);
    test_support::expectKilledSavesLeaveNothingBeside(
        file, "[MANAGE]\r\nExpertMode=1\r\n",
        [&] {
          device->SaveLightLinesToIni(1, PeakRecord{120, -2, 3, -4, 5, 20, 60000});
          return true;
        },
        unnamedFiles ? test_support::Leftovers::kOnlyWhole : test_support::Leftovers::kAnyPart);
  }
  plat::setUnnamedFilesRefused(false);
}

TEST(LightLineKeysWithoutApplication, WriteNothing) {
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(std::u16string(GetSettingsFilePath()), u"");
}

}  // namespace
