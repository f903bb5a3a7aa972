// The calibration screen over an opened sensor, its touches fed as the device's touch events:
// what it shows, how marks are taken, released and undone, the calculation with the tables it
// sends and keeps or puts back, its error states, AutoMode, and a sensor that goes away.
#include <QImage>
#include <algorithm>

#include "res/cal_inst_ids.h"
#include "res/cal_touch_point_ids.h"
#include "support/cal_screen_rig.h"
#include "win/time.h"
#include "win/window.h"

namespace {

namespace panel_ids = res::cal_inst;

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
    GetWindowRect(session_.findDialog(res::cal_touch_point::kTemplate), &r);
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
  EXPECT_EQ(screen_->Stage(), CCalScreenDlg::kStageSampling);
  // The model's 4 x 4 precise grid inside its margins of 2185.
  ASSERT_EQ(screen_->Marks().GetSize(), 25);
  EXPECT_EQ(CPoint(screen_->Marks()[0]), CPoint(64, 36));
  EXPECT_EQ(CPoint(screen_->Marks()[24]), CPoint(1856, 1044));
  EXPECT_EQ(markWindowRect(), CRect(44, 16, 85, 57));
  // Near the top-left corner the panel goes right of and below the mark.
  EXPECT_EQ(panelRect().TopLeft(), CPoint(94, 66));
  EXPECT_EQ(panelText(panel_ids::kTitle), u"Precise calibration (Distortion correction)");
  EXPECT_LT(cursorCount(), 0);
  session_.advance(600);  // the target animation is on its hit frame
  const QImage image = shot();
  for (int k = 1; k < 25; ++k) EXPECT_EQ(lookAt(image, screen_->Marks()[k]), Look::Pending) << k;
  EXPECT_EQ(image.pixel(300, 600), qRgb(255, 255, 255));
  EXPECT_TRUE(session_.captureToFile(screen_->GetSafeHwnd(),
                                     testkit::Session::artifactDir() / "calibration_screen_mark.png"));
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
    if (!session_.isVisible(panel(), panel_ids::kCountdown)) continue;
    if (countdowns.empty()) firstCountdown = reports;
    countdowns.push_back(panelText(panel_ids::kCountdown));
  }
  ASSERT_EQ(screen_->TakenCount(), 1);
  // Reports 10 ms apart: the run lasts 300 ms at the 31st, and the hold time at the one after it.
  EXPECT_EQ(firstCountdown, 31);
  EXPECT_EQ(reports, kCalibHoldMs / 10 + 1);
  ASSERT_FALSE(countdowns.empty());
  EXPECT_EQ(countdowns.front(),
            kCalibHoldMs == 1100 ? u"Auto sampled in 0.8 sec." : u"Auto sampled in 1.2 sec.");
  EXPECT_EQ(screen_->Stage(), CCalScreenDlg::kStageReleasing);
  EXPECT_EQ(panelText(panel_ids::kFirstLine), u"The touch input accepted. \nRelease the touch.");
  EXPECT_FALSE(IsWindowVisible(session_.findDialog(res::cal_touch_point::kTemplate)));
  EXPECT_EQ(lookAt(shot(), screen_->Marks()[0]), Look::Taken);
}

TEST_F(CalScreen, TheNextMarkComesAQuarterSecondAfterTheLastReport) {
  openScreen(CCalScreenDlg::kBasic);
  const sim::SensorPoint raw = mapping_.toSensor({64, 36});
  while (screen_->TakenCount() == 0) report(raw);
  // Reports while the finger still rests keep the screen waiting.
  for (int n = 0; n < 50; ++n) report(raw);
  EXPECT_EQ(screen_->Stage(), CCalScreenDlg::kStageReleasing);
  lift();
  session_.advance(200);
  EXPECT_EQ(screen_->Stage(), CCalScreenDlg::kStageReleasing);
  session_.advance(100);
  EXPECT_EQ(screen_->Stage(), CCalScreenDlg::kStageSampling);
  // The basic marks go round: the second is bottom-left.
  EXPECT_EQ(markWindowRect().CenterPoint(), CPoint(64, 1044));
  EXPECT_TRUE(IsWindowVisible(session_.findDialog(res::cal_touch_point::kTemplate)));
  EXPECT_EQ(panelText(panel_ids::kTitle), u"Basic Calibration (Alignment)");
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
  ASSERT_EQ(screen_->Stage(), CCalScreenDlg::kStageSampling);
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
  ASSERT_EQ(screen_->Stage(), CCalScreenDlg::kStageSampling);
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
  ASSERT_EQ(screen_->Stage(), CCalScreenDlg::kStageTrying);
  EXPECT_EQ(screen_->GetErrorCode(), kCalSuccess);
  EXPECT_EQ(owner_.ends, 0);
  // The question, centred; the cursor back; the sensor drives the mouse with the new tables.
  EXPECT_EQ(panelText(panel_ids::kFirstLine), u"Do you want to apply?");
  EXPECT_EQ(panelRect().CenterPoint(), CPoint(960, 1080 / 2));
  EXPECT_GT(session_.cursorChanges().size(), hideCount);
  EXPECT_GE(cursorCount(), 0);
  EXPECT_EQ(device_->GetMouseOutput(), 1);
  // The sensor holds what the device holds, and that maps every mark's touch onto the mark.
  const CalibrationData sent = deviceRecord();
  EXPECT_FALSE(SameCalibration(sent, before));
  EXPECT_TRUE(SameCalibration(SensorCalibration(*sensor_), sent));
  cal_test::ExpectMarksOnThemselves(sent, screen_->Marks(), mapping_, 1);
  session_.advance(300);
  const QImage question = shot();
  EXPECT_TRUE(session_.captureToFile(screen_->GetSafeHwnd(),
                                     testkit::Session::artifactDir() / "calibration_screen_question.png"));
  EXPECT_EQ(lookAt(question, screen_->Marks()[24]), Look::Taken);

  sensor_->traffic().clear();
  press('Y');
  EXPECT_EQ(owner_.ends, 1);
  EXPECT_EQ(screen_->GetApplied(), 1);
  EXPECT_EQ(screen_->GetErrorCode(), kCalSuccess);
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
    ASSERT_EQ(screen_->Stage(), CCalScreenDlg::kStageTrying);
    ASSERT_FALSE(SameCalibration(SensorCalibration(*sensor_), before));
    if (c.key == 0) {
      session_.click(panel(), panel_ids::kRetryButton);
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
      EXPECT_EQ(screen_->Stage(), CCalScreenDlg::kStageSampling);
      EXPECT_EQ(screen_->TakenCount(), 0);
      EXPECT_LT(cursorCount(), 0);
      EXPECT_EQ(device_->GetMouseOutput(), 1);
      EXPECT_EQ(lookAt(shot(), screen_->Marks()[3]), Look::Pending);
    } else {
      EXPECT_EQ(owner_.ends, 1);
      EXPECT_EQ(screen_->GetErrorCode(), kCalSuccess);
    }
    screen_.reset();
  }
}

TEST_F(CalScreen, ACheckErrorMarksExactlyTheNodesItListsAndOffersRetryAndCancel) {
  // Taken column by column, mark 7 is node (1, 2): touched a whole interval off to the right it
  // lies beyond its neighbour, out of order; the check lists node (1, 2), and only it is bad.
  openScreen(CCalScreenDlg::kPrecise, 2, 1);
  ASSERT_EQ(CPoint(screen_->Marks()[7]), CPoint(512, 540));
  for (int k = 0; k < 25; ++k) takeMark(k, k == 7 ? sim::ScreenPoint{448 + 100, 0} : sim::ScreenPoint{});
  session_.runUntilIdle();
  ASSERT_EQ(screen_->Stage(), CCalScreenDlg::kStageNodeError);
  EXPECT_EQ(screen_->GetErrorCode(), kCalErrNodeOrder);
  EXPECT_EQ(panelText(panel_ids::kTitle), u"Input point check error.");
  const std::u16string detail = panelText(panel_ids::kDetail);
  EXPECT_EQ(detail.rfind(u"(1, 2) -> (", 0), 0u) << std::string(detail.begin(), detail.end());
  EXPECT_TRUE(session_.isVisible(panel(), panel_ids::kDetail));
  const QImage image = shot();
  const CRect question = panelRect();
  for (int k = 0; k < 25; ++k) {
    if (question.PtInRect(screen_->Marks()[k])) continue;  // the centre mark lies under the panel
    EXPECT_EQ(lookAt(image, screen_->Marks()[k]), k == 7 ? Look::Bad : Look::Taken) << k;
  }
  // Nothing reached the sensor.
  EXPECT_EQ(calibrationPackets(), 0);
  EXPECT_EQ(device_->GetMouseOutput(), 0);
  // R starts again, Esc then ends without a result of its own.
  press('R');
  EXPECT_EQ(screen_->Stage(), CCalScreenDlg::kStageSampling);
  EXPECT_EQ(lookAt(shot(), screen_->Marks()[7]), Look::Pending);
  press(VK_ESCAPE);
  EXPECT_EQ(owner_.ends, 1);
  EXPECT_EQ(screen_->GetApplied(), 0);
  EXPECT_EQ(screen_->GetErrorCode(), kCalErrNodeOrder);
  EXPECT_EQ(calibrationPackets(), 0);
}

TEST_F(CalScreen, ACalculationErrorShowsTheCalculatorsMessage) {
  // The basic marks touched left for right: the measured minimum x is not below the maximum.
  openScreen(CCalScreenDlg::kBasic);
  const sim::ScreenPoint mirrored[4] = {{1856, 36}, {1856, 1044}, {64, 1044}, {64, 36}};
  for (int k = 0; k < 4; ++k) takeMark(k, {mirrored[k].x - screen_->Marks()[k].x, 0});
  session_.runUntilIdle();
  ASSERT_EQ(screen_->Stage(), CCalScreenDlg::kStageCalcError);
  EXPECT_EQ(screen_->GetErrorCode(), kCalErrMinMaxX);
  EXPECT_EQ(panelText(panel_ids::kTitle), u"Calculation error.");
  EXPECT_EQ(panelText(panel_ids::kDetail), u"ERR : minimum x is greater than maximum x.");
  EXPECT_EQ(panelRect().CenterPoint(), CPoint(960, 540));
  EXPECT_EQ(calibrationPackets(), 0);
  press(VK_ESCAPE);
  EXPECT_EQ(owner_.ends, 1);
}

TEST_F(CalScreen, CancelWhileSamplingSendsNothingAndLeavesNoResult) {
  openScreen(CCalScreenDlg::kPrecise);
  takeMark(0);
  // Keys are ignored for 700 ms after the next mark came.
  press(VK_ESCAPE);
  EXPECT_EQ(owner_.ends, 0);
  session_.advance(700);
  press(VK_ESCAPE);
  EXPECT_EQ(owner_.ends, 1);
  EXPECT_EQ(screen_->GetApplied(), 0);
  EXPECT_EQ(screen_->GetErrorCode(), kCalNotCalculated);
  CString text(u"left over");
  screen_->GetErrorText(&text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(calibrationPackets(), 0);
  // The end message goes once: keys after the end do nothing more.
  press(VK_ESCAPE);
  session_.holdKey(VK_MENU, true);
  press(VK_F4);
  session_.holdKey(VK_MENU, false);
  EXPECT_EQ(owner_.ends, 1);
}

TEST_F(CalScreen, AutoModeEndsAtOnceWithTheResult) {
  const struct {
    const char* name;
    int kind;
    bool spoil;  // mark 2 (bottom-right) touched above mark 0: out of order
    int key;
    int applied;
    CalErrorCode code;
    const char16_t* text;
  } cases[] = {
      {"precise", CCalScreenDlg::kPrecise, false, 0, 1, kCalSuccess, u""},
      {"basic", CCalScreenDlg::kBasic, false, 0, 1, kCalSuccess, u""},
      {"basic, out of order", CCalScreenDlg::kBasic, true, 0, 0, kCalErrMinMaxY,
       u"ERR : minimum y is greater than maximum y."},
      {"Esc", CCalScreenDlg::kPrecise, false, VK_ESCAPE, 0, kCalCancelled, u""},
      {"Alt+F4", CCalScreenDlg::kBasic, false, VK_F4, 0, kCalCancelled, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    owner_.ends = 0;
    sensor_->traffic().clear();
    openScreen(c.kind, 0, 0, 1);
    if (c.key) {
      takeMark(0);
      session_.advance(700);
      if (c.key == VK_F4) session_.holdKey(VK_MENU, true);
      press(c.key);
      session_.holdKey(VK_MENU, false);
    } else {
      for (int k = 0; k < screen_->Marks().GetSize(); ++k)
        takeMark(k, c.spoil && k == 2 ? sim::ScreenPoint{1000.0 - 1856, 20.0 - 1044} : sim::ScreenPoint{});
      session_.runUntilIdle();
    }
    EXPECT_EQ(owner_.ends, 1);
    EXPECT_EQ(screen_->GetApplied(), c.applied);
    EXPECT_EQ(screen_->GetErrorCode(), c.code);
    CString text;
    screen_->GetErrorText(&text);
    EXPECT_EQ(std::u16string(text.GetString()), c.text);
    // Never the question, never the mouse; the tables only on success.
    EXPECT_NE(panelText(panel_ids::kTitle), u"  Apply the Calibration");
    EXPECT_EQ(device_->GetMouseOutput(), 0);
    EXPECT_EQ(calibrationPackets() > 0, c.applied == 1);
    screen_.reset();
  }
}

TEST_F(CalScreen, EdgeModeKeepsTheSensorsPreciseTable) {
  const CalibrationData before = SensorCalibration(*sensor_);
  calibrate(CCalScreenDlg::kPrecise, 3);
  ASSERT_EQ(screen_->Marks().GetSize(), 7);
  ASSERT_EQ(screen_->Stage(), CCalScreenDlg::kStageTrying);
  const auto packets = sensor_->traffic().sentPackets();
  const auto sentLetter = [&](std::uint8_t letter) {
    return std::any_of(packets.begin(), packets.end(), [&](const auto& p) { return p[0] == letter; });
  };
  EXPECT_TRUE(sentLetter('\\'));
  EXPECT_TRUE(sentLetter(0x60));
  EXPECT_FALSE(sentLetter('^'));
  EXPECT_FALSE(sentLetter('_'));
  const CalibrationData after = SensorCalibration(*sensor_);
  EXPECT_EQ(after.precise.devTbl[4][4].x, before.precise.devTbl[4][4].x);
  // The four corners land on their marks.
  cal_test::ExpectMarksOnThemselves(after, screen_->Marks(), mapping_, 1, {0, 4, 5, 6});
}

TEST_F(CalScreen, AnEdgeCornerCheckErrorMarksTheCornersItListsOnTheLayout) {
  // The edge path's second calculation takes the four corners through the sensor's own precise
  // table. A one-cell table on the corners' raw positions that drags the top-right one below the
  // bottom-right one puts the corner grid out of order there: it lists corner nodes (1, 0) and
  // (1, 1), which on the edge layout are the top-right mark 4 and the bottom-right mark 6.
  openScreen(CCalScreenDlg::kPrecise, 3);
  ASSERT_EQ(screen_->Marks().GetSize(), 7);
  const auto raw = [&](int mark) {
    const POINT p = screen_->Marks()[mark];
    const sim::SensorPoint r = mapping_.toSensor({static_cast<double>(p.x), static_cast<double>(p.y)});
    return CalDevPoint{static_cast<std::int16_t>(r.x), static_cast<std::uint16_t>(r.y)};
  };
  CalPreciseParam precise{};
  precise.nx1 = 1;
  precise.ny1 = 1;
  precise.devTbl[0][0] = raw(0);
  precise.devTbl[0][1] = raw(4);
  precise.devTbl[1][0] = raw(5);
  precise.devTbl[1][1] = raw(6);
  precise.devTbl[0][1].y = static_cast<std::uint16_t>(std::min(65535, 2 * raw(6).y - raw(0).y));
  device_->SetPreciseTable(precise, 1);
  sensor_->traffic().clear();
  takeAllMarks();
  ASSERT_EQ(screen_->Stage(), CCalScreenDlg::kStageNodeError);
  EXPECT_EQ(screen_->GetErrorCode(), kCalErrNodeOrder);
  const std::u16string detail = panelText(panel_ids::kDetail);
  EXPECT_EQ(detail.rfind(u"(1, 0) -> (", 0), 0u) << std::string(detail.begin(), detail.end());
  EXPECT_NE(detail.find(u", (1, 1) -> ("), std::u16string::npos) << std::string(detail.begin(), detail.end());
  const QImage image = shot();
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(lookAt(image, screen_->Marks()[k]), k == 4 || k == 6 ? Look::Bad : Look::Taken) << k;
  // Nothing reached the sensor.
  EXPECT_EQ(calibrationPackets(), 0);
}

TEST_F(CalScreen, ALostSensorEndsTheScreenAndIsNotTouchedAgain) {
  for (int lostAt : {1, 6}) {
    SCOPED_TRACE(lostAt);
    owner_.ends = 0;
    if (lostAt == 1) {
      openScreen(CCalScreenDlg::kBasic);
      takeMark(0);
    } else {
      calibrate(CCalScreenDlg::kBasic);
      ASSERT_EQ(screen_->Stage(), CCalScreenDlg::kStageTrying);
    }
    sensor_->traffic().clear();
    throwEvent(EBC_DEV_LOST);
    session_.advance(50);
    EXPECT_EQ(owner_.ends, 1);
    EXPECT_GE(cursorCount(), 0);
    EXPECT_FALSE(IsWindowVisible(panel()));
    // Keys and touches after it reach nothing.
    report(mapping_.toSensor({64, 1044}));
    press(VK_ESCAPE);
    press('Y');
    EXPECT_EQ(owner_.ends, 1);
    EXPECT_EQ(screen_->GetApplied(), 0);
    screen_.reset();
    EXPECT_TRUE(sensor_->traffic().sentPackets().empty());
    device_->SetMouseOutput(0);
  }
}

TEST(CalScreenStage, PrintsItsNameAndNumber) {
  EXPECT_EQ(::testing::PrintToString(CCalScreenDlg::kStageTrying), "kStageTrying (6)");
  EXPECT_STREQ(CalScreenStageName(static_cast<CCalScreenDlg::ScreenStage>(7)), "?");
}

}  // namespace
