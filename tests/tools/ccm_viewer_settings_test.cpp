// The camera-module viewer's "CCM_VIEW" section read for a sensor: defaults, clamps, the camera
// rule and the scope rule, and the serial prompt's key.
#include "tools/ccm_viewer_settings.h"

#include <fstream>
#include <limits>
#include <string>

#include "device/dev_record.h"
#include "param_window_support.h"
#include "plat/paths.h"

namespace {

class ViewerSettings : public param_test::SensorFixture {
 protected:
  std::u16string write(const std::string& text) {
    const auto file = session_.sandbox() / "viewer.ini";
    std::ofstream(file) << text;
    return plat::windowsPath(file);
  }
  CcmViewerSettings load(const std::string& text, int* result = nullptr) {
    const std::u16string path = write(text);
    CcmViewerSettings settings;
    const int read = LoadCcmViewerSettings(path.c_str(), *device_, settings);
    if (result) *result = read;
    return settings;
  }
  const PeakRecord& peakOf(int camera) {
    return DevRecord<DevRecordTable::kCameraCapture0>(*device_, camera).peak;
  }
};

void ExpectDefaults(const CcmViewerSettings& s) {
  EXPECT_EQ(s.camera, 1);
  EXPECT_EQ(s.showHistogram, 0);
  EXPECT_EQ(s.ledIntensity, kCcmNotSet);
  EXPECT_EQ(s.gain, 21);
  EXPECT_EQ(s.integWidth, kCcmNotSet);
  EXPECT_EQ(s.vsmoother, kCcmNotSet);
  EXPECT_EQ(s.scopeState, kCcmScopeNotSet);
  EXPECT_EQ(s.offsetAdjustMin, -60);
  EXPECT_EQ(s.invalidFringeX, 4);
  EXPECT_EQ(s.invalidFringeY, 3);
  EXPECT_EQ(s.evalLines, 10);
  EXPECT_EQ(s.defectThresholdRate, 12);
}

TEST_F(ViewerSettings, AMissingFileOrSectionGivesTheDefaults) {
  openDevice(4);
  CcmViewerSettings settings;
  EXPECT_EQ(LoadCcmViewerSettings(u"/nowhere/viewer.ini", *device_, settings), 0);
  ExpectDefaults(settings);
  int result = 0;
  ExpectDefaults(load("[MANAGE]\ngain=30\n", &result));
  EXPECT_EQ(result, 1);
  // Empty values count as absent.
  ExpectDefaults(load("[CCM_VIEW]\ngain=\ncamera=\nvpos=\nshift0=\n"));
}

TEST_F(ViewerSettings, ValuesAreTakenAndTheCheckLimitsClamped) {
  openDevice(4);
  const CcmViewerSettings s = load(
      "[CCM_VIEW]\nshowHistogram=1\nled_intensity=2\ngain=30\ninteg_width=120\nvsmoother=3\n"
      "offsetAdjustMin=-500\ninvalidFringeX=99\ninvalidFringeY=-2\nevalLines=2\ndefectThresholdRate=60\n");
  EXPECT_EQ(s.showHistogram, 1);
  EXPECT_EQ(s.ledIntensity, 2);
  EXPECT_EQ(s.gain, 30);
  EXPECT_EQ(s.integWidth, 120);
  EXPECT_EQ(s.vsmoother, 3);
  EXPECT_EQ(s.offsetAdjustMin, -500);  // not clamped
  EXPECT_EQ(s.invalidFringeX, 20);
  EXPECT_EQ(s.invalidFringeY, 0);
  EXPECT_EQ(s.evalLines, 5);
  EXPECT_EQ(s.defectThresholdRate, 50);
  const CcmViewerSettings other = load(
      "[CCM_VIEW]\nshowHistogram=2\ngain=abc\ninvalidFringeX=-1\ninvalidFringeY=11\nevalLines=30\n"
      "defectThresholdRate=1\n");
  EXPECT_EQ(other.showHistogram, 0);  // only 1 shows it
  EXPECT_EQ(other.gain, 0);           // present, and text that is no number reads as 0
  EXPECT_EQ(other.invalidFringeX, 0);
  EXPECT_EQ(other.invalidFringeY, 10);
  EXPECT_EQ(other.evalLines, 20);
  EXPECT_EQ(other.defectThresholdRate, 5);
}

TEST_F(ViewerSettings, TheCameraKeyNamesALowerCameraOnlyOnASensorThatHasIt) {
  struct Case {
    int model;
    const char* key;
    int camera;
  } cases[] = {
      {4, "0", 1},  {4, "1", 0}, {4, "2", 1}, {4, "3", 1}, {4, "7", 1},
      {4, "-1", 1}, {8, "0", 1}, {8, "1", 0}, {8, "2", 1}, {8, "3", 3},  // 2 needs exactly three cameras
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " camera=" << c.key);
    openDevice(c.model);
    EXPECT_EQ(load(std::string("[CCM_VIEW]\ncamera=") + c.key + "\n").camera, c.camera);
    closeDevice();
  }
}

TEST_F(ViewerSettings, TheScopeKeysReplaceTheTestedCamerasRecordAndAShiftOutOfRangeIsAnError) {
  openDevice(4);
  const PeakRecord current = peakOf(1);
  // Not set: none of the five keys.
  EXPECT_EQ(load("[CCM_VIEW]\ngain=20\n").scopeState, kCcmScopeNotSet);
  // vpos alone: the rest of the camera's record stays.
  CcmViewerSettings s = load("[CCM_VIEW]\nvpos=120\n");
  EXPECT_EQ(s.scopeState, kCcmScopeValid);
  EXPECT_EQ(s.scope.vpos, 120);
  EXPECT_EQ(s.scope.shift0, current.shift0);
  EXPECT_EQ(s.scope.peakseg, current.peakseg);
  s = load("[CCM_VIEW]\nshift0=3\nshift1=-4\nshift2=20\npeakseg=30\n");
  EXPECT_EQ(s.scopeState, kCcmScopeValid);
  EXPECT_EQ(s.scope.shift0, 3);
  EXPECT_EQ(s.scope.shift1, -4);
  EXPECT_EQ(s.scope.shift2, 20);
  EXPECT_EQ(s.scope.peakseg, 30);
  EXPECT_EQ(s.scope.vpos, current.vpos);
  // shift1=25 is an error whatever vpos and peakseg say, and shift2 is not read after it.
  s = load("[CCM_VIEW]\nvpos=120\npeakseg=24\nshift1=25\nshift2=7\n");
  EXPECT_EQ(s.scopeState, kCcmScopeError);
  EXPECT_EQ(s.scope.shift2, current.shift2);
  // Within -20..20 but refused by the sensor's limits: vpos beyond the image.
  EXPECT_EQ(load("[CCM_VIEW]\nvpos=300\n").scopeState, kCcmScopeError);
  EXPECT_EQ(load("[CCM_VIEW]\npeakseg=49\n").scopeState, kCcmScopeError);
}

// A number is never wrapped into one within a rule's range: past an int it is held at the int's
// end (clamped keys end at their bound), and a scope key past its 16 bits makes the scope an error.
TEST_F(ViewerSettings, NumbersPastTheirTypeAreOutOfRangeNotWrapped) {
  openDevice(4);
  const CcmViewerSettings s = load(
      "[CCM_VIEW]\ncamera=4294967297\nshowHistogram=4294967297\ngain=4294967317\nevalLines=4294967302\n"
      "invalidFringeX=-4294967295\n");
  EXPECT_EQ(s.camera, 1);  // 2^32 + 1 is no camera 0 (R)
  EXPECT_EQ(s.showHistogram, 0);
  EXPECT_EQ(s.gain, std::numeric_limits<int>::max());  // beyond every limit, so never applied
  EXPECT_EQ(s.evalLines, 20);
  EXPECT_EQ(s.invalidFringeX, 0);
  // 65537 is no shift of 1, 2^32 + 120 no vpos of 120.
  EXPECT_EQ(load("[CCM_VIEW]\nshift0=65537\n").scopeState, kCcmScopeError);
  EXPECT_EQ(load("[CCM_VIEW]\nvpos=4294967416\n").scopeState, kCcmScopeError);
  EXPECT_EQ(load("[CCM_VIEW]\npeakseg=4294967326\n").scopeState, kCcmScopeError);
}

TEST_F(ViewerSettings, TheSerialPromptKeyIsReadFreshForEachConnect) {
  int flag = 7;
  EXPECT_EQ(ReadCcmSerialPromptFlag(u"/nowhere/viewer.ini", flag), 0);
  EXPECT_EQ(flag, 7);  // an unreadable file changes nothing
  struct Case {
    const char* text;
    int flag;
  } cases[] = {{"[CCM_VIEW]\nserialNumberInput=1\n", 1},
               {"[CCM_VIEW]\nserialNumberInput=0\n", 0},
               {"[CCM_VIEW]\nserialNumberInput=\n", 0},
               {"[CCM_VIEW]\n", 0},
               {"[MANAGE]\nserialNumberInput=1\n", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    flag = 1;
    const std::u16string path = write(c.text);
    EXPECT_EQ(ReadCcmSerialPromptFlag(path.c_str(), flag), 1);
    EXPECT_EQ(flag, c.flag);
  }
}

}  // namespace
