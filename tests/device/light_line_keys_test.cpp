#include <gtest/gtest.h>

#include "device/settings_file.h"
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

TEST(LightLineKeysWithoutApplication, WriteNothing) {
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(std::u16string(GetSettingsFilePath()), u"");
}

}  // namespace
