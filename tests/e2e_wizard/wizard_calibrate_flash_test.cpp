// The calibrate and flash steps of the tuning wizard on the simulated four-camera sensor: the
// calibration taken on the screen, the flash pages written, the adjusted parameter file read back
// against what the sensor holds; the failures, and the sensor lost during the screen or the flash.
#include <QImage>
#include <functional>

#include "sim/model_table.h"
#include "sim/settings.h"
#include "support/cal_screen_rig.h"
#include "wizard_calibration_road.h"

namespace {

using cal_test::SameCalibration;
using cal_test::SensorCalibration;
using e2e::IniFile;
using e2e::ShowsColour;
using e2e::WizardCalibrationRoad;
namespace wiz = res::tuning_wiz;

// The success text of the flash step; the failure table below also expects it as the first line
// when the flash went through but the file could not be saved.
constexpr const char16_t* kFlashWritten = u"Parameters are written to the flash.";
constexpr const char16_t* kFlashFailed = u"FAILED to write to the flash.";

// Reads one integer from the parsed file. A missing section or key records a non-fatal failure and
// returns -99999, so the caller's comparison still runs and the rest of the checks go on; a
// present but non-numeric value makes std::stoi throw instead.
int Int(const IniFile& ini, const std::string& section, const std::string& key) {
  const auto s = ini.find(section);
  if (s == ini.end() || !s->second.count(key)) {
    ADD_FAILURE() << "no " << section << "." << key;
    return -99999;
  }
  return std::stoi(s->second.at(key));
}

// The file against the sensor's own values: every camera's capture and scope values, the
// calibration area and basic table, the device's identity and the day it was saved.
void ExpectFileHoldsTheSensor(const IniFile& ini, sim::Sensor& sensor) {
  const sim::SensorSettings s = sensor.settings();
  const plat::UsbDeviceIdentity identity = sensor.identity();
  char vid[8];
  // The file holds the vendor ID as four upper-case hex digits and a trailing h, so a vendor ID of
  // 0x1A2B is expected as "1A2Bh".
  std::snprintf(vid, sizeof vid, "%04Xh", identity.vendorId);
  EXPECT_EQ(ini.at("APP_DEVICE_INFO").at("VID"), vid);
  // Only the first 11 characters, the day set on the session's local clock by the fixture, are
  // compared; whatever follows, such as the time of day, is left alone.
  EXPECT_EQ(ini.at("APP_DEVICE_INFO").at("savedAt").substr(0, 11), "12/30, 2031");
  // Key prefixes in camera order, so camera 1's gain is read from "lgain" and camera 3's offset
  // from "doffset".
  const char* prefixes[] = {"r", "l", "c", "d"};
  for (int camera = 0; camera < 4; ++camera) {
    SCOPED_TRACE(camera);
    const sim::CameraSettings& c = s.cameras[static_cast<std::size_t>(camera)];
    const std::string p = prefixes[camera];
    EXPECT_EQ(Int(ini, "PARAMETERS", p + "gain"), c.gain);
    EXPECT_EQ(Int(ini, "PARAMETERS", p + "offset"), c.offset);
    EXPECT_EQ(Int(ini, "PARAMETERS", p + "integ_width"), c.integWidth);
    EXPECT_EQ(Int(ini, "PARAMETERS", p + "first"), c.first);
    EXPECT_EQ(Int(ini, "PARAMETERS", p + "last"), c.last);
    EXPECT_EQ(Int(ini, "PARAMETERS", p + "peakseg"), c.peakseg);
  }
  const sim::CalibrationSettings& cal = s.calibration;
  // The X bounds are compared as signed 16-bit values, so a raw X of 65535 in the sensor's
  // settings must appear in the file as -1; the Y bounds are compared as they are.
  EXPECT_EQ(Int(ini, "CALIBRATION", "areaMinX"), static_cast<std::int16_t>(cal.devMin.x));
  EXPECT_EQ(Int(ini, "CALIBRATION", "areaMaxX"), static_cast<std::int16_t>(cal.devMax.x));
  EXPECT_EQ(Int(ini, "CALIBRATION", "areaMinY"), cal.devMin.y);
  EXPECT_EQ(Int(ini, "CALIBRATION", "areaMaxY"), cal.devMax.y);
  // Both loops include their bound, so ny2 and nx2 are last indices rather than counts.
  for (int row = 0; row <= cal.ny2; ++row)
    for (int column = 0; column <= cal.nx2; ++column) {
      // The key joins the two indices without a separator: row 2, column 3 gives "23" and so
      // "DrA_X23" and "DrA_Y23".
      const std::string node = std::to_string(row) + std::to_string(column);
      EXPECT_EQ(Int(ini, "CAL_BASIC_TBL", "DrA_X" + node), cal.basic[row][column].x) << node;
      EXPECT_EQ(Int(ini, "CAL_BASIC_TBL", "DrA_Y" + node), cal.basic[row][column].y) << node;
    }
}

// Uses the road fixture without ExpertMode, so the flash button stays disabled until the
// calibration has passed.
class WizardCalibrateFlash : public WizardCalibrationRoad {};

// ExpertMode opens every step at once, so a table can run any of them alone.
class WizardExpertFlash : public WizardCalibrationRoad {
 protected:
  void SetUp() override { writeSettings("[MANAGE]\r\nExpertMode=1\r\n"); }
};

// Runs all four steps in order by hand, then checks the sensor's settings three ways: against the
// trial marks, against the adjusted file, and against a second sensor powered on from the same
// flash file.
TEST_F(WizardCalibrateFlash, StepsThreeAndFourAfterOneAndTwoStoreTheCalibratedSensorAndItsFile) {
  sim::Sensor& sensor = attachQuad();
  startConnected();
  press(wiz::kAdjustSignalLevel);
  press(wiz::kAdjustScope);
  ASSERT_TRUE(visible(wiz::kCheckMarkScope));
  ASSERT_TRUE(enabled(wiz::kCalibrate));
  EXPECT_FALSE(enabled(wiz::kWriteToFlash));

  // The screen covers the desktop over the disabled wizard, with the basic four-mark layout.
  press(wiz::kCalibrate);
  ASSERT_TRUE(screenReady());
  EXPECT_FALSE(IsWindowEnabled(window()));
  EXPECT_TRUE(visible(wiz::kFrameLeft));
  EXPECT_EQ(screen()->Marks().GetSize(), 4);
  EXPECT_EQ(sensor.captureMode(), 3);
  EXPECT_EQ(wizard()->Device()->GetPcCalcEnabled(), 1);
  ASSERT_TRUE(takeAllMarks());
  ASSERT_TRUE(wait([&] { return screen() && screen()->Stage() == CCalScreenDlg::kStageTrying; }, 5000));
  // The marks are copied while the screen still exists, because holding Y below closes it and
  // screen() then returns null.
  const CArray<POINT, POINT> marks = [&] {
    CArray<POINT, POINT> copy;
    copy.Copy(screen()->Marks());
    return copy;
  }();
  holdKey('Y');
  ASSERT_TRUE(wait([&] { return screen() == nullptr; }, 2000));
  EXPECT_EQ(text(wiz::kMessageBox), u"Calibrated.");
  EXPECT_TRUE(ShowsColour(session_.capture(session_.control(window(), wiz::kMessageBox)), RGB(50, 20, 255)));
  EXPECT_TRUE(visible(wiz::kCheckMarkCalibrate));
  EXPECT_TRUE(enabled(wiz::kWriteToFlash));
  EXPECT_TRUE(IsWindowEnabled(window()));
  EXPECT_FALSE(visible(wiz::kFrameLeft));
  EXPECT_EQ(wizard()->IsCalibrated(), 1);
  // The sensor's own calibration puts every mark, touched through the askew screen, on itself.
  cal_test::ExpectMarksOnThemselves(SensorCalibration(sensor), marks, mapping_, 3);

  // Clearing the traffic makes flashWrites count only the packets sent by this one press.
  sensor.traffic().clear();
  press(wiz::kWriteToFlash);
  EXPECT_EQ(text(wiz::kMessageBox), kFlashWritten);
  EXPECT_TRUE(visible(wiz::kCheckMarkFlash));
  EXPECT_FALSE(wizard()->IsBusy());
  EXPECT_TRUE(IsWindowEnabled(window()));
  EXPECT_EQ(flashWrites(0), 1);
  EXPECT_EQ(flashWrites(1), 1);
  ASSERT_TRUE(std::filesystem::exists(adjustedFile()));
  ExpectFileHoldsTheSensor(e2e::ReadIni(adjustedFile()), sensor);
  // The dated folder must hold exactly one entry, the adjusted file, and no temporary or backup
  // file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(datedFolder()), {}), 1);

  // A sensor powered on from that flash has the adjusted values and the calibration.
  const sim::SensorSettings adjusted = sensor.settings();
  // The copied config still names the sandbox flash file, so the fresh sensor powers on from the
  // pages just written; it is detached at once so only the fixture's sensor stays attached.
  sim::SensorConfig again = sensor.config();
  const auto fresh = sim::attachSensor(again);
  const sim::SensorSettings loaded = fresh->settings();
  sim::detachSensor(*fresh);
  for (int camera = 0; camera < 4; ++camera) {
    const auto& a = adjusted.cameras[static_cast<std::size_t>(camera)];
    const auto& b = loaded.cameras[static_cast<std::size_t>(camera)];
    EXPECT_EQ(b.gain, a.gain) << camera;
    EXPECT_EQ(b.integWidth, a.integWidth) << camera;
    EXPECT_EQ(b.first, a.first) << camera;
    EXPECT_EQ(b.last, a.last) << camera;
  }
  EXPECT_TRUE(SameCalibration(SensorCalibration(*fresh), SensorCalibration(sensor)));
}

// ExpertMode lets the flash run with no step before it. Page 0 is expected to follow the signal
// level and page 1 the calibration; with neither changed, no page goes out, the no-update message
// shows and no file or check mark appears.
TEST_F(WizardExpertFlash, TheFlashWritesTheChangedPagesOnly) {
  struct Case {
    const char* name;
    bool level, calibrate;
    int page0, page1;
  };
  const Case cases[] = {
      {"nothing changed", false, false, 0, 0},
      {"calibration only", false, true, 0, 1},
      {"signal level only", true, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // startAgain deletes the dated folder, so the file check at the end reflects only this case's
    // write.
    sim::Sensor& sensor = startAgain();
    if (c.level) press(wiz::kAdjustSignalLevel);
    if (c.calibrate) {
      ASSERT_TRUE(calibrate());
    }
    sensor.traffic().clear();
    press(wiz::kWriteToFlash);
    EXPECT_EQ(flashWrites(0), c.page0);
    EXPECT_EQ(flashWrites(1), c.page1);
    const bool written = c.level || c.calibrate;
    EXPECT_EQ(text(wiz::kMessageBox),
              written ? kFlashWritten : u"There is no updated parameter to be written to the flash.");
    EXPECT_EQ(visible(wiz::kCheckMarkFlash), written);
    EXPECT_EQ(std::filesystem::exists(adjustedFile()), written);
  }
}

// The first write creates the file and an operator's comment line is appended to it; the second
// write must change the gain value and still keep that line, with no second file made.
TEST_F(WizardExpertFlash, ASecondWriteOnTheSameDayUpdatesTheSameFileAndKeepsItsText) {
  attachQuad();
  startConnected();
  press(wiz::kAdjustSignalLevel);
  press(wiz::kWriteToFlash);
  ASSERT_TRUE(std::filesystem::exists(adjustedFile()));
  // The temporary stream appends and is closed at the end of this statement, before the wizard
  // opens the file again.
  std::ofstream(adjustedFile(), std::ios::binary | std::ios::app) << "; checked by the operator\r\n";

  // Camera L's gain changed since: the file takes the new value.
  int gain = 0;
  // Camera index 1 is camera L, whose gain the file stores under "lgain".
  ASSERT_TRUE(wizard()->Device()->GetParam(EPRM_GAIN, gain, 1));
  ++gain;
  ASSERT_TRUE(wizard()->Device()->SetParamCam(gain, EPRM_GAIN, 1));
  press(wiz::kWriteToFlash);
  EXPECT_TRUE(visible(wiz::kCheckMarkFlash));
  EXPECT_EQ(e2e::ReadIni(adjustedFile()).at("PARAMETERS").at("lgain"), std::to_string(gain));
  EXPECT_NE(e2e::ReadText(adjustedFile()).find("; checked by the operator\r\n"), std::string::npos);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(datedFolder()), {}), 1);
}

// A stuck or silent flash status gives only the failure text. The two file cases let the flash
// succeed and then block the save, so the message starts with the success text and names the
// blocked path.
TEST_F(WizardExpertFlash, AFailedFlashOrFileFailsTheStepAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(sim::Sensor&)> spoil;
    bool flashWritten;
    std::filesystem::path named;  // the folder or file the message names
  };
  const Case cases[] = {
      {"flash status stuck", [](sim::Sensor& s) { s.faults().flashStuck = true; }, false, {}},
      {"no flash status", [](sim::Sensor& s) { s.faults().flashSilent = true; }, false, {}},
      {"dated folder taken by a file",
       [this](sim::Sensor&) { std::ofstream(datedFolder(), std::ios::binary) << "x"; }, true, datedFolder()},
      {"file name taken by a folder",
       [this](sim::Sensor&) { std::filesystem::create_directories(adjustedFile()); }, true, adjustedFile()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Sensor& sensor = startAgain();
    press(wiz::kAdjustSignalLevel);
    c.spoil(sensor);
    press(wiz::kWriteToFlash);
    std::u16string expected = kFlashFailed;
    if (c.flashWritten) {
      std::u16string named = windowsForm(c.named);
      // Only the folder is named with a trailing backslash, so its path ends in "\result20311230\"
      // while the file's path ends in the file name.
      if (c.named == datedFolder()) named += u"\\";
      expected =
          std::u16string(kFlashWritten) + u"\r\nFAILED to save the adjusted parameter file:\r\n" + named;
    }
    EXPECT_EQ(text(wiz::kMessageBox), expected);
    EXPECT_TRUE(ShowsColour(session_.capture(session_.control(window(), wiz::kMessageBox)), RGB(255, 0, 50)));
    EXPECT_FALSE(visible(wiz::kCheckMarkFlash));
    // is_regular_file rather than exists, because in the last case a directory sits at the file's
    // path on purpose.
    EXPECT_FALSE(std::filesystem::is_regular_file(adjustedFile()));
    EXPECT_FALSE(wizard()->IsBusy());
    EXPECT_TRUE(IsWindowEnabled(window()));
  }
}

// Each case first flashes the adjusted signal level so the check mark is set, then either fails a
// second flash or reruns one earlier step; every one must clear the mark.
TEST_F(WizardExpertFlash, TheFlashMarkGoesWithAFailedFlashAndWithAnyEarlierStepRunAgain) {
  // What follows a good flash of the adjusted signal level.
  struct Case {
    const char* name;
    std::function<void(sim::Sensor&)> then;
    std::u16string message;  // the message box's start afterwards; empty: not looked at
  };
  const Case cases[] = {
      {"a second flash fails",
       [this](sim::Sensor& s) {
         s.faults().flashStuck = true;
         press(wiz::kWriteToFlash);
       },
       kFlashFailed},
      {"the signal level again", [this](sim::Sensor&) { press(wiz::kAdjustSignalLevel); },
       u"Level adjusted.\r\n"},
      {"the scope again", [this](sim::Sensor&) { press(wiz::kAdjustScope); }, {}},
      {"the calibration again", [this](sim::Sensor&) { ASSERT_TRUE(calibrate()); }, u"Calibrated."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Sensor& sensor = startAgain();
    press(wiz::kAdjustSignalLevel);
    press(wiz::kWriteToFlash);
    ASSERT_TRUE(visible(wiz::kCheckMarkFlash));
    c.then(sensor);
    // An empty message, as for the scope, skips the text check and leaves only the check mark's
    // test.
    if (!c.message.empty()) {
      EXPECT_TRUE(text(wiz::kMessageBox).starts_with(c.message));
    }
    EXPECT_FALSE(visible(wiz::kCheckMarkFlash));
  }
}

// The serial is escaped before it names the file: a leading dot, backslash, colon, slash and
// control character become %2E, %5C, %3A, %2F and %01, so "..\..\x:y" starts "%2E.%5C..%5Cx%3Ay".
// An empty serial gives "_adjusted.prm".
TEST_F(WizardExpertFlash, ASerialFromTheDeviceNamesAFileInsideTheDatedFolderOnly) {
  struct Case {
    const char16_t* serial;
    const char* name;
  };
  const Case cases[] = {
      // The sensor's control character is escaped as read, not as shown ('?').
      {u"..\\..\\x:y\x01/z", "%2E.%5C..%5Cx%3Ay%01%2Fz"},
      {u"..", "%2E."},
      {u".hidden", "%2Ehidden"},
      {u"", ""},  // no serial: "_adjusted.prm"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startAgain([&](sim::SensorConfig& config) { config.serial = c.serial; });
    press(wiz::kAdjustSignalLevel);
    press(wiz::kWriteToFlash);
    EXPECT_TRUE(visible(wiz::kCheckMarkFlash));
    EXPECT_TRUE(std::filesystem::is_regular_file(adjustedFile(c.name)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(datedFolder()), {}), 1);
    // Nothing landed beside the dated folder or above the program folder.
    for (const auto& entry : std::filesystem::directory_iterator(session_.sandbox()))
      EXPECT_TRUE(entry.path() == datedFolder() || entry.path().filename() == "Tovanel.ini" ||
                  entry.path().filename() == "flash.pages")
          << entry.path();
    // No file may appear above the sandbox under the serial's name with its odd characters turned
    // into underscores.
    EXPECT_FALSE(std::filesystem::exists(session_.sandbox().parent_path() / "x_y__z_adjusted.prm"));
  }
}

// The sensor is lost at three moments: with two marks taken, with the new calibration on trial,
// and a second into the flash command's wait. In each case the wizard must end disconnected, with
// no check marks, no file and a flash still holding its power-on calibration.
TEST_F(WizardExpertFlash, UnpluggingDuringTheScreenOrTheFlashWaitLeavesNothingHalfWritten) {
  struct Case {
    const char* name;
    std::function<void()> reach;  // drives the wizard to the moment of the unplug
  };
  const Case cases[] = {
      {"sampling the marks",
       [this] {
         press(wiz::kCalibrate);
         ASSERT_TRUE(screenReady());
         ASSERT_TRUE(touchShownMark());
         ASSERT_TRUE(touchShownMark());
         sensor().faults().unplugged = true;
       }},
      {"trying the new calibration",
       [this] {
         press(wiz::kCalibrate);
         ASSERT_TRUE(screenReady());
         ASSERT_TRUE(takeAllMarks());
         ASSERT_TRUE(
             wait([&] { return screen() && screen()->Stage() == CCalScreenDlg::kStageTrying; }, 5000));
         sensor().faults().unplugged = true;
       }},
      {"waiting for the flash",
       [this] {
         press(wiz::kAdjustSignalLevel);
         // A second into the flash command's wait, where the wizard lets nothing else run.
         e2e::ActWhen unplugging(
             [&] { return wizard()->IsBusy() != 0; },
             [&] { sensor().faults().unplugAtUs = plat::clock().now() + plat::millis(1000); });
         sensor().traffic().clear();
         press(wiz::kWriteToFlash);
         ASSERT_TRUE(unplugging.fired());
         // The operator sees the write fail before the wizard notices the sensor is gone.
         EXPECT_EQ(text(wiz::kMessageBox), kFlashFailed);
         EXPECT_EQ(flashWrites(1), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startAgain();
    c.reach();
    // An ASSERT inside the lambda only returns from the lambda, so a fatal failure there must be
    // caught here to stop this case.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait([&] { return wizard()->Device() == nullptr; }, 5000));
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(text(wiz::kStatusLabel), u"Disconnected");
    EXPECT_TRUE(visible(wiz::kStatusLabel));
    EXPECT_TRUE(IsWindowEnabled(window()));
    EXPECT_FALSE(wizard()->IsBusy());
    EXPECT_FALSE(visible(wiz::kCheckMarkCalibrate));
    EXPECT_FALSE(visible(wiz::kCheckMarkFlash));
    EXPECT_FALSE(std::filesystem::exists(adjustedFile()));
    // Plugged in again, the sensor powers on with a flash that holds no calibration.
    sim::SensorConfig config = sensor().config();
    // Detaching the fixture's sensor and dropping it from sensors_ lets the fresh sensor, from the
    // same config and flash file, power on alone.
    sim::detachSensor(sensor());
    sensors_.clear();
    const auto fresh = sim::attachSensor(config);
    const sim::CalibrationSettings loaded = fresh->settings().calibration;
    sim::detachSensor(*fresh);
    // Model 8 is the one attachQuad uses, so these are the values a flash with no calibration
    // written gives.
    const sim::CalibrationSettings powerOn = sim::powerOnSettings(sim::modelInfo(8)).calibration;
    EXPECT_EQ(loaded.devMin.x, powerOn.devMin.x);
    EXPECT_EQ(loaded.devMax.y, powerOn.devMax.y);
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(loaded.basic[row][column].x, powerOn.basic[row][column].x);
        EXPECT_EQ(loaded.basic[row][column].y, powerOn.basic[row][column].y);
      }
  }
}

TEST_F(WizardExpertFlash, ADeviceLostElsewhereWhileTheCalibrationIsOnTrialPutsTheOldOneBack) {
  sim::Sensor& sensor = attachQuad();
  startConnected();
  const CalibrationData before = SensorCalibration(sensor);
  press(wiz::kCalibrate);
  ASSERT_TRUE(screenReady());
  ASSERT_TRUE(takeAllMarks());
  ASSERT_TRUE(wait([&] { return screen() && screen()->Stage() == CCalScreenDlg::kStageTrying; }, 5000));
  // The trial calibration must differ from the old one, otherwise the restore checked below would
  // prove nothing.
  ASSERT_FALSE(SameCalibration(SensorCalibration(sensor), before));

  int elsewhere = 0;
  BroadcastEvent record;
  // The lost device points at a local int, so it can be no device the wizard holds; the wizard
  // still drops its device and puts the old calibration back.
  record.device = reinterpret_cast<CTouchDevBase*>(&elsewhere);
  CMsgThrower().Throw(EBC_DEV_LOST, &record);
  ASSERT_TRUE(wait([&] { return wizard()->Device() == nullptr; }, 2000));
  EXPECT_EQ(screen(), nullptr);
  EXPECT_TRUE(SameCalibration(SensorCalibration(sensor), before));
  EXPECT_EQ(wizard()->IsCalibrated(), 0);
  EXPECT_TRUE(IsWindowEnabled(window()));
}

}  // namespace
