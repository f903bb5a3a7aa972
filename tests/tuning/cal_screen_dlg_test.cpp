// The calibration screen over an opened sensor, its touches fed as the device's touch events:
// what it shows, how marks are taken, released and undone, the calculation with the tables it
// sends and keeps or puts back, its error states, AutoMode, and a sensor that goes away.
#include <QImage>
#include <algorithm>

#include "cal_screen_rig.h"
#include "win/time.h"
#include "win/window.h"

namespace {

using cal_test::CalibratedPixel;
using cal_test::SameCalibration;
using cal_test::SensorCalibration;

// The centre pixel tells the static marks apart.
enum class Look { Other, Taken, Pending, Bad };

class CalScreen : public cal_test::ScreenRig {
 protected:
  void SetUp() override {
    ScreenRig::SetUp();
    writeSettings("");
    openDevice(4);
  }
  QImage shot() { return session_.capture(screen_->GetSafeHwnd()); }
  Look lookAt(const QImage& image, POINT p) {
    const QRgb c = image.pixel(p.x, p.y);
    if (c == qRgb(160, 180, 255)) return Look::Taken;
    if (c == qRgb(255, 200, 220)) return Look::Pending;
    if (c == qRgb(255, 100, 150)) return Look::Bad;
    return Look::Other;
  }
  CRect markWindowRect() const {
    CRect r;
    GetWindowRect(session_.findDialog(cal_test::kMarkWindowTemplate), &r);
    return r;
  }
  CRect panelRect() const {
    CRect r;
    GetWindowRect(panel(), &r);
    return r;
  }
  int cursorCount() const {
    return session_.cursorChanges().empty() ? 0 : session_.cursorChanges().back().showCount;
  }
  // Every mark taken where the mapped screen shows it: the calibration must come out right.
  void calibrate(int kind, int mode = 0) {
    openScreen(kind, mode);
    takeAllMarks();
  }
};

TEST_F(CalScreen, CoversTheDesktopWithEveryMarkPendingAndTargetsTheFirst) {
  openScreen(CCalScreenDlg::kPrecise);
  CRect window;
  GetWindowRect(screen_->GetSafeHwnd(), &window);
  EXPECT_EQ(window, CRect(0, 0, 1920, 1080));
  EXPECT_TRUE(GetWindowLongW(screen_->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(screen_->Stage(), 1);
  // The model's 4 x 4 precise grid inside its margins of 2185.
  ASSERT_EQ(screen_->Marks().GetSize(), 25);
  EXPECT_EQ(CPoint(screen_->Marks()[0]), CPoint(64, 36));
  EXPECT_EQ(CPoint(screen_->Marks()[24]), CPoint(1856, 1044));
  EXPECT_EQ(markWindowRect(), CRect(44, 16, 85, 57));
  // Near the top-left corner the panel goes right of and below the mark.
  EXPECT_EQ(panelRect().TopLeft(), CPoint(94, 66));
  EXPECT_EQ(panelText(1007), u"Precise calibration (Distortion correction)");
  EXPECT_LT(cursorCount(), 0);
  session_.advance(600);  // the target animation is on its hit frame
  const QImage image = shot();
  for (int k = 1; k < 25; ++k) EXPECT_EQ(lookAt(image, screen_->Marks()[k]), Look::Pending) << k;
  EXPECT_EQ(image.pixel(300, 600), qRgb(255, 255, 255));
  image.save(
      QString::fromStdString((testkit::Session::artifactDir() / "calibration_screen_mark.png").string()));
}

TEST_F(CalScreen, AHeldTouchCountsDownAndIsTakenAfterTheHoldTime) {
  openScreen(CCalScreenDlg::kBasic);
  const sim::SensorPoint raw = mapping_.toSensor({64, 36});
  std::vector<std::u16string> countdowns;
  int firstCountdown = 0;
  int reports = 0;
  while (reports < 200 && screen_->TakenCount() == 0) {
    report(raw);
    ++reports;
    if (!session_.isVisible(panel(), 1011)) continue;
    if (countdowns.empty()) firstCountdown = reports;
    countdowns.push_back(panelText(1011));
  }
  ASSERT_EQ(screen_->TakenCount(), 1);
  // Reports 10 ms apart: the run lasts 300 ms at the 31st, and the hold time at the one after it.
  EXPECT_EQ(firstCountdown, 31);
  EXPECT_EQ(reports, kCalibHoldMs / 10 + 1);
  ASSERT_FALSE(countdowns.empty());
  EXPECT_EQ(countdowns.front(),
            kCalibHoldMs == 1100 ? u"Auto sampled in 0.8 sec." : u"Auto sampled in 1.2 sec.");
  EXPECT_EQ(screen_->Stage(), 2);
  EXPECT_EQ(panelText(1008), u"The touch input accepted. \nRelease the touch.");
  EXPECT_FALSE(IsWindowVisible(session_.findDialog(cal_test::kMarkWindowTemplate)));
  EXPECT_EQ(lookAt(shot(), screen_->Marks()[0]), Look::Taken);
}

TEST_F(CalScreen, TheNextMarkComesAQuarterSecondAfterTheLastReport) {
  openScreen(CCalScreenDlg::kBasic);
  const sim::SensorPoint raw = mapping_.toSensor({64, 36});
  while (screen_->TakenCount() == 0) report(raw);
  // Reports while the finger still rests keep the screen waiting.
  for (int n = 0; n < 50; ++n) report(raw);
  EXPECT_EQ(screen_->Stage(), 2);
  lift();
  session_.advance(200);
  EXPECT_EQ(screen_->Stage(), 2);
  session_.advance(100);
  EXPECT_EQ(screen_->Stage(), 1);
  // The basic marks go round: the second is bottom-left.
  EXPECT_EQ(markWindowRect().CenterPoint(), CPoint(64, 1044));
  EXPECT_TRUE(IsWindowVisible(session_.findDialog(cal_test::kMarkWindowTemplate)));
  EXPECT_EQ(panelText(1007), u"Basic Calibration (Alignment)");
}

TEST_F(CalScreen, EnterTakesOnlyASteadyTouchAndNotWithinTheKeyGuard) {
  openScreen(CCalScreenDlg::kBasic);
  const sim::SensorPoint first = mapping_.toSensor({64, 36});
  // One report is no steady touch: Enter takes nothing.
  report(first);
  session_.holdKey(VK_RETURN, true);
  session_.advance(150);
  EXPECT_EQ(screen_->TakenCount(), 0);
  // Ten reports are steady: the held Enter takes the mark at its next look.
  for (int n = 0; n < 10; ++n) report(first);
  session_.advance(100);
  EXPECT_EQ(screen_->TakenCount(), 1);
  session_.holdKey(VK_RETURN, false);
  lift();
  session_.advance(300);
  ASSERT_EQ(screen_->Stage(), 1);
  // Enter held again at once: the guard ignores it for 700 ms, then it takes the steady touch.
  const sim::SensorPoint second = mapping_.toSensor({64, 1044});
  session_.holdKey(VK_RETURN, true);
  for (int n = 0; n < 20; ++n) report(second);
  EXPECT_EQ(screen_->TakenCount(), 1);
  for (int n = 0; n < 100 && screen_->TakenCount() == 1; ++n) report(second);
  session_.holdKey(VK_RETURN, false);
  EXPECT_EQ(screen_->TakenCount(), 2);
}

TEST_F(CalScreen, DeleteUndoesTheLastTakenMarkOnlyWhileSampling) {
  openScreen(CCalScreenDlg::kBasic);
  // Nothing taken yet: nothing to undo.
  press(VK_DELETE);
  EXPECT_EQ(screen_->TakenCount(), 0);
  const sim::SensorPoint raw = mapping_.toSensor({64, 36});
  while (screen_->TakenCount() == 0) report(raw);
  // Waiting for the release: Delete does nothing.
  press(VK_DELETE);
  EXPECT_EQ(screen_->TakenCount(), 1);
  lift();
  session_.advance(300);
  ASSERT_EQ(screen_->Stage(), 1);
  session_.advance(700);  // past the key guard
  press(VK_DELETE);
  EXPECT_EQ(screen_->TakenCount(), 0);
  EXPECT_EQ(markWindowRect(), CRect(44, 16, 85, 57));
  EXPECT_EQ(lookAt(shot(), screen_->Marks()[0]), Look::Other);  // under the target again
  // The mark may be taken again at the same place: the sampler forgot it.
  takeMark(0);
  EXPECT_EQ(screen_->TakenCount(), 1);
}

TEST_F(CalScreen, APreciseCalibrationIsSentTriedAndKept) {
  const CalibrationData before = deviceRecord();
  openScreen(CCalScreenDlg::kPrecise);
  // Every mark turns taken as it is taken.
  for (int k = 0; k < 3; ++k) {
    takeMark(k);
    EXPECT_EQ(lookAt(shot(), screen_->Marks()[k]), Look::Taken) << k;
  }
  const DWORD hideCount = static_cast<DWORD>(session_.cursorChanges().size());
  takeAllMarks();
  ASSERT_EQ(screen_->Stage(), 6);
  EXPECT_EQ(screen_->GetErrorCode(), 0);
  EXPECT_EQ(owner_.ends, 0);
  // The question, centred; the cursor back; the sensor drives the mouse with the new tables.
  EXPECT_EQ(panelText(1008), u"Do you want to apply?");
  EXPECT_EQ(panelRect().CenterPoint(), CPoint(960, 1080 / 2));
  EXPECT_GT(session_.cursorChanges().size(), hideCount);
  EXPECT_GE(cursorCount(), 0);
  EXPECT_EQ(device_->GetMouseOutput(), 1);
  // The sensor holds what the device holds, and that maps every mark's touch onto the mark.
  const CalibrationData sent = deviceRecord();
  EXPECT_FALSE(SameCalibration(sent, before));
  EXPECT_TRUE(SameCalibration(SensorCalibration(*sensor_), sent));
  for (INT_PTR k = 0; k < screen_->Marks().GetSize(); ++k) {
    const POINT mark = screen_->Marks()[k];
    const POINT out = CalibratedPixel(
        sent, 32767, mapping_.toSensor({static_cast<double>(mark.x), static_cast<double>(mark.y)}), 1920,
        1080);
    EXPECT_NEAR(out.x, mark.x, 1) << k;
    EXPECT_NEAR(out.y, mark.y, 1) << k;
  }
  session_.advance(300);
  const QImage question = shot();
  question.save(
      QString::fromStdString((testkit::Session::artifactDir() / "calibration_screen_question.png").string()));
  EXPECT_EQ(lookAt(question, screen_->Marks()[24]), Look::Taken);

  sensor_->traffic().clear();
  press('Y');
  EXPECT_EQ(owner_.ends, 1);
  EXPECT_EQ(screen_->GetApplied(), 1);
  EXPECT_EQ(screen_->GetErrorCode(), 0);
  EXPECT_EQ(calibrationPackets(), 0);
  EXPECT_TRUE(SameCalibration(SensorCalibration(*sensor_), sent));
  // Deleting the screen turns the mouse output off and leaves the cursor shown.
  screen_.reset();
  EXPECT_EQ(device_->GetMouseOutput(), 0);
  EXPECT_GE(cursorCount(), 0);
}

TEST_F(CalScreen, DiscardingPutsTheOldTablesBack) {
  const CalibrationData before = SensorCalibration(*sensor_);
  const struct {
    const char* name;
    int key;
    bool alt;
    bool restarts;
  } cases[] = {
      {"Esc", VK_ESCAPE, false, false},
      {"R", 'R', false, true},
      {"the retry button", 0, false, true},
      {"Alt+F4", VK_F4, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    owner_.ends = 0;
    calibrate(CCalScreenDlg::kBasic);
    ASSERT_EQ(screen_->Stage(), 6);
    ASSERT_FALSE(SameCalibration(SensorCalibration(*sensor_), before));
    if (c.key == 0) {
      session_.click(panel(), 1144);
      session_.advance(10);
    } else {
      if (c.alt) session_.holdKey(VK_MENU, true);
      press(c.key);
      session_.holdKey(VK_MENU, false);
    }
    EXPECT_TRUE(SameCalibration(SensorCalibration(*sensor_), before));
    EXPECT_TRUE(SameCalibration(deviceRecord(), before));
    EXPECT_EQ(screen_->GetApplied(), 0);
    if (c.restarts) {
      // Back to the first mark, every mark pending, the cursor hidden, the mouse output still on.
      EXPECT_EQ(owner_.ends, 0);
      EXPECT_EQ(screen_->Stage(), 1);
      EXPECT_EQ(screen_->TakenCount(), 0);
      EXPECT_LT(cursorCount(), 0);
      EXPECT_EQ(device_->GetMouseOutput(), 1);
      EXPECT_EQ(lookAt(shot(), screen_->Marks()[3]), Look::Pending);
    } else {
      EXPECT_EQ(owner_.ends, 1);
      EXPECT_EQ(screen_->GetErrorCode(), 0);
    }
    screen_.reset();
  }
}

}  // namespace
