// The calibration screen in each program: how long a touch is held before it is taken, whether a
// taken mark sounds, whether the settings file turns the camera-angle fit on and sets the precise
// grid, and the calibration coming out right either way.
#include <cmath>

#include "res/cal_inst_ids.h"
#include "support/cal_screen_rig.h"

namespace {

using cal_test::SameCalibration;
using cal_test::SensorCalibration;

const bool kWizard = kBuildVariant == BuildVariant::TuningWizard;

using CalScreenVariant = cal_test::ScreenRig;

TEST_F(CalScreenVariant, HoldTimeCountdownAndSoundOfATakenMark) {
  writeSettings("");
  openDevice(4);
  openScreen(CCalScreenDlg::kBasic);
  const size_t beepsBefore = session_.beeps().size();
  const sim::SensorPoint raw = mapping_.toSensor({64, 36});
  std::u16string firstCountdown;
  int reports = 0;
  while (reports < 300 && screen_->TakenCount() == 0) {
    report(raw);
    ++reports;
    if (firstCountdown.empty() && session_.isVisible(panel(), res::cal_inst::kCountdown))
      firstCountdown = panelText(res::cal_inst::kCountdown);
  }
  ASSERT_EQ(screen_->TakenCount(), 1);
  // 1100 ms in the wizard, 1500 ms in the monitor, from the run's first report 10 ms apart; the
  // countdown shows from 300 ms on.
  EXPECT_EQ(reports, (kWizard ? 1100 : 1500) / 10 + 1);
  EXPECT_EQ(firstCountdown, kWizard ? u"Auto sampled in 0.8 sec." : u"Auto sampled in 1.2 sec.");
  EXPECT_EQ(session_.beeps().size() > beepsBefore, kWizard);
}

TEST_F(CalScreenVariant, AngleSettingAndPreciseGridFromTheSettingsFile) {
  writeSettings("enableAngle=1\r\npreciseNx=2\r\npreciseNy=3\r\n");
  openDevice(4);
  openScreen(CCalScreenDlg::kPrecise);
  // The monitor takes the grid from the file; the wizard keeps the model's 4 x 4.
  EXPECT_EQ(screen_->Marks().GetSize(), kWizard ? 25 : 12);
  takeAllMarks();
  ASSERT_EQ(screen_->Stage(), CCalScreenDlg::kStageTrying);
  // The monitor fits the camera angles; the wizard never does.
  EXPECT_EQ(SensorCalibration(*sensor_).angle.bAngleEnb, kWizard ? 0 : 1);
  EXPECT_EQ(SensorCalibration(*sensor_).precise.nx1, kWizard ? 4 : 2);
  EXPECT_EQ(SensorCalibration(*sensor_).precise.ny1, kWizard ? 4 : 3);
  cal_test::ExpectMarksOnThemselves(SensorCalibration(*sensor_), screen_->Marks(), mapping_, 2);
}

TEST_F(CalScreenVariant, DiscardingATwoStageAngleFitPutsTheLensBackToo) {
  writeSettings("enableAngle=1\r\n");
  openDevice(4);
  float lensL[10];
  float lensR[10];
  device_->GetLensParams(1, lensL);
  device_->GetLensParams(0, lensR);
  const CalibrationData before = SensorCalibration(*sensor_);
  // A screen turned a little against the sensor: the two-stage fit finds angle offsets.
  mapping_.skewX = 1.2;
  mapping_.skewY = -0.7;
  openScreen(CCalScreenDlg::kPrecise, 2);
  takeAllMarks();
  ASSERT_EQ(screen_->Stage(), CCalScreenDlg::kStageTrying);
  const sim::SensorSettings tried = sensor_->settings();
  if (kWizard) {
    // No angle fit in the wizard: the lens stays.
    EXPECT_FLOAT_EQ(tried.cameras[1].lens.phy0, lensL[3]);
  } else {
    ASSERT_NE(tried.cameras[1].lens.phy0, lensL[3]);
  }
  press(VK_ESCAPE);
  const sim::SensorSettings after = sensor_->settings();
  EXPECT_FLOAT_EQ(after.cameras[1].lens.phy0, lensL[3]);
  EXPECT_FLOAT_EQ(after.cameras[0].lens.phy0, lensR[3]);
  float now[10];
  device_->GetLensParams(1, now);
  EXPECT_FLOAT_EQ(now[3], lensL[3]);
  EXPECT_TRUE(SameCalibration(SensorCalibration(*sensor_), before));
}

}  // namespace
