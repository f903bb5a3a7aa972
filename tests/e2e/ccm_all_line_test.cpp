// The camera-module viewer's all-lines test window on a bench of simulated modules: the offset
// adjustments from the dark line and the dark frame, the vertical-line defect check to OK, ALERT
// and FAILED, its modes and buttons, the serial mode's ends, the dark line's time limit, the light line
// left on by every close, and an unplug during each test.
#include <numeric>
#include <string>
#include <tuple>

#include "ccm_viewer_fixture.h"
#include "plat/message_queue.h"
#include "res/ccm_histogram_row_ids.h"
#include "tools/ccm_image_checks.h"
#include "tools/param_main_dlg.h"

namespace {

using e2e::CcmViewerRoad;
namespace test = res::all_line_view;

constexpr int kCamera = 1;  // the camera the viewer tests by default
constexpr COLORREF kOkColour = 0xFF1432;
constexpr COLORREF kAlertColour = 0x0078FF;
constexpr COLORREF kFailedColour = 0x3200FF;

// Dark levels in blocks of 8 and 12 along the line: a mean of exactly 10.
std::vector<double> BlockDarkLevels(int pixels) {
  std::vector<double> levels(static_cast<size_t>(pixels));
  for (int p = 0; p < pixels; ++p) levels[static_cast<size_t>(p)] = (p / 40) % 2 ? 12 : 8;
  return levels;
}

class AllLineTest : public CcmViewerRoad {
 protected:
  // Waits until the test window has taken one whole frame since now.
  bool waitForWholeFrame() {
    const int rows = sensors_.back()->model().rows;
    int seen = 0;
    watcher_.handler = [&](int event, BroadcastEvent* record) {
      if (event == EBC_DEV_GOT_SINGLE_LINE && record->camera == kCamera && testWindow() &&
          testWindow()->GetFrameStartRow() != 0)
        ++seen;
    };
    const bool ok = wait([&] { return seen > rows; }, 10000);
    watcher_.handler = nullptr;
    return ok;
  }
};

TEST_F(AllLineTest, TheOffsetsFromTheDarkLineAndTheDarkFrameBringTheDarkLevelToFive) {
  writeSettings("gain=16\nshowHistogram=1\n");
  sim::Sensor& sensor = attach(4);
  sensor.bench()[kCamera].darkLevels = BlockDarkLevels(sensor.model().pixels);
  startTesting();
  CAllLineViewDlg* window = testWindow();
  // The 1D adjustment ran by itself: at offset 36 and gain 16 the line's mean was 46.
  EXPECT_EQ(window->Get1DOffset(), 5 - 10);
  EXPECT_EQ(testMessage(), u"OK : Offset adjust calculation completed with 1D data.");
  EXPECT_EQ(window->GetMessageColour(), kOkColour);
  EXPECT_EQ(sensor.settings().cameras[kCamera].offset, -5);
  EXPECT_EQ(sensor.settings().cameras[kCamera].gain, 16);
  EXPECT_TRUE(session_.isVisible(testHwnd(), test::kBusyMarker));
  // Mode 0 toggles the light line every 1600 ms.
  const int led = sensor.settings().cameras[kCamera].ledOff;
  pass(1700);
  EXPECT_NE(sensor.settings().cameras[kCamera].ledOff, led);
  EXPECT_EQ(sensor.captureMode(), 3);

  // The defect check adjusts from a dark frame first; a module with nothing but its light line
  // is too dark to judge.
  ASSERT_TRUE(runTest(test::kCheckVerticalLineDefect));
  EXPECT_EQ(window->Get2DOffset(), 5 - 10);
  const std::u16string alert = testMessage();
  EXPECT_TRUE(alert.starts_with(u"ALERT : To evaluate level gaps,\r\nTOO LOW average level "))
      << std::string(alert.begin(), alert.end());
  EXPECT_NE(alert.find(u" around pix position 4 \r\nor TOO SMALL defectThresholdRate 12 ."),
            std::u16string::npos);
  EXPECT_EQ(window->GetMessageColour(), kAlertColour);
  EXPECT_FALSE(session_.isVisible(testHwnd(), test::kBusyMarker));
  EXPECT_TRUE(session_.isEnabled(testHwnd(), test::k2DLedOffAdjusted));
  EXPECT_TRUE(session_.isEnabled(testHwnd(), test::k2DLedOnAdjusted));

  // A dark frame at the 2D offset has the dark level the adjustment aimed at.
  press(testHwnd(), test::k2DLedOffAdjusted);
  EXPECT_EQ(window->GetViewMode(), CAllLineViewDlg::kModeDarkAdjusted);
  EXPECT_EQ(sensor.settings().cameras[kCamera].ledOff, 1);
  ASSERT_TRUE(waitForWholeFrame());
  EXPECT_EQ(CalcLineAverage(window->GetImage(), 1600 * 254, nullptr, nullptr), 5);
  pass(100);
  // Every byte lies in the histogram's lowest level.
  CcmHistoGramChildDlg* histogram = window->GetHistogram();
  ASSERT_NE(histogram, nullptr);
  EXPECT_EQ(session_.text(histogram->GetRow(0)->GetSafeHwnd(), res::ccm_histogram_row::kCount), u"406400");
}

// Runs the defect check on a lit module and gives its text.
class DefectCheck : public AllLineTest {
 protected:
  std::u16string check(const std::vector<sim::ColumnDefect>& defects) {
    writeSettings("showHistogram=1\n");
    sim::Sensor& sensor = attach(4);
    sensor.bench()[kCamera].flatLight = 100;
    sensor.bench()[kCamera].defects = defects;
    startTesting();
    if (!runTest(test::kCheckVerticalLineDefect)) return u"(still busy)";
    return testMessage();
  }
};

TEST_F(DefectCheck, AnEvenModuleIsOk) {
  const std::u16string text = check({});
  EXPECT_TRUE(text.starts_with(u"OK : Vertical line check.\r\n---- Max Level Gap ----\r\nratio : "))
      << std::string(text.begin(), text.end());
  EXPECT_EQ(testWindow()->GetMessageColour(), kOkColour);
  EXPECT_EQ(testWindow()->GetViewMode(), CAllLineViewDlg::kModeDefectCheck);
  EXPECT_FALSE(testWindow()->IsFrameAccepted());  // the check stopped the capture
  session_.captureToFile(testHwnd(), testkit::Session::artifactDir() / "ccm_all_line_test.png", true);
}

TEST_F(DefectCheck, FindsExactlyTheColumnsTheBenchMadeDefective) {
  const std::u16string text = check({{300, 20}, {1000, -25}, {640, 5}});
  EXPECT_TRUE(
      text.starts_with(u"FAILED : Vertical line check found 2 defect line(s)\r\n---- Max Level Gap ----\r\n"))
      << std::string(text.begin(), text.end());
  EXPECT_NE(text.find(u"\r\npix position : 1000\r\n"), std::u16string::npos);  // the larger gap
  EXPECT_EQ(testWindow()->GetMessageColour(), kFailedColour);
}

TEST_F(AllLineTest, AnOffsetTheModuleCannotReachFailsBothAdjustments) {
  sim::Sensor& sensor = attach(4);
  sensor.bench()[kCamera].darkLevels.assign(sensor.model().pixels, 100);
  startTesting();
  // 100 + 36 at gain 16: 36 - (136 - 5) = -95, below offsetAdjustMin -60.
  const std::u16string failed = u"FAILED : Offset adjust calculation.\r\ncalculated offset -95 is TOO SMALL.";
  EXPECT_EQ(testMessage(), failed);
  EXPECT_EQ(testWindow()->Get1DOffset(), kCcmNotSet);
  EXPECT_EQ(testWindow()->GetMessageColour(), kFailedColour);
  const size_t beepsBefore = session_.beeps().size();
  ASSERT_TRUE(runTest(test::kCheckVerticalLineDefect));
  EXPECT_EQ(testMessage(), failed);
  EXPECT_EQ(testWindow()->Get2DOffset(), kCcmNotSet);
  const auto beeps = session_.beeps();
  std::vector<std::pair<DWORD, DWORD>> tones;
  for (size_t k = beepsBefore; k < beeps.size(); ++k)
    if (beeps[k].frequency != 3000) tones.emplace_back(beeps[k].frequency, beeps[k].durationMs);
  EXPECT_EQ(tones, (std::vector<std::pair<DWORD, DWORD>>{{2000, 50}, {4000, 50}}));
  EXPECT_FALSE(session_.isEnabled(testHwnd(), test::k2DLedOnAdjusted));
}

TEST_F(AllLineTest, AModuleThatSendsNoFramesRunsTheCheckOutOfTime) {
  sim::Sensor& sensor = attach(4);
  startTesting();
  sensor.faults().noFrames = true;
  const DWORD start = timeGetTime();
  ASSERT_TRUE(runTest(test::kCheckVerticalLineDefect, 60000));
  EXPECT_EQ(testMessage(), u"ALERT : TIME EXPIRED to get sensor data.");
  EXPECT_EQ(testWindow()->GetMessageColour(), kAlertColour);
  EXPECT_GE(timeGetTime() - start, 10000u);
  EXPECT_EQ(testWindow()->Get2DOffset(), kCcmNotSet);
}

TEST_F(AllLineTest, ModesContinueAndParametersFollowTheButtons) {
  sim::Sensor& sensor = attach(4);
  sensor.bench()[kCamera].flatLight = 60;
  startTesting();
  ASSERT_TRUE(runTest(test::kCheckVerticalLineDefect));
  const int offset = testWindow()->Get2DOffset();
  ASSERT_NE(offset, kCcmNotSet);
  press(testHwnd(), test::k2DLedOnAdjusted);
  EXPECT_EQ(testWindow()->GetViewMode(), CAllLineViewDlg::kModeLitAdjusted);
  EXPECT_EQ(sensor.captureMode(), 4);
  EXPECT_EQ(sensor.settings().cameras[kCamera].ledOff, 0);
  EXPECT_EQ(sensor.settings().cameras[kCamera].offset, offset);
  EXPECT_EQ(sensor.settings().windowRows, sensor.model().rows);  // all image rows
  EXPECT_TRUE(session_.isChecked(testHwnd(), test::kContinue));
  // "continue" cleared stops taking rows; checked again it takes them from the next frame start.
  press(testHwnd(), test::kContinue);
  EXPECT_FALSE(testWindow()->IsFrameAccepted());
  press(testHwnd(), test::kContinue);
  EXPECT_TRUE(testWindow()->IsFrameAccepted());
  pass(800);
  EXPECT_NE(testWindow()->GetFrameStartRow(), 0);

  // The Parameters button opens the parameter window for the module; it goes with the device.
  press(testHwnd(), test::kParameters);
  pass(10);
  auto* parameters = dynamic_cast<CParamMainDlg*>(hub_->GetSlot(HUB_SLOT_PARAMETERS));
  ASSERT_NE(parameters, nullptr);
  EXPECT_EQ(parameters->GetPage(CParamMainDlg::kKindCapture, 0) != nullptr, true);
  PostMessageW(testHwnd(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(waitForViewerAlone());
  EXPECT_EQ(hub_->GetSlot(HUB_SLOT_PARAMETERS), nullptr);
  EXPECT_EQ(sensor.settings().cameras[kCamera].ledOff, 0);  // the light line is left on
}

TEST_F(AllLineTest, NgAndExitEndsTheModuleAsNg) {
  writeSettings("serialNumberInput=1\n");
  attach(4);
  answerSerialPrompt(u"4242");
  startTesting();
  int stateAtClose = -1, codeAtClose = -1;
  watcher_.handler = [&](int event, BroadcastEvent*) {
    if (event == EBC_VIEWER_CLOSED && testWindow()) {
      stateAtClose = testWindow()->GetTestRecord().State();
      codeAtClose = testWindow()->GetTestRecord().NgCode();
    }
  };
  ASSERT_TRUE(session_.isEnabled(testHwnd(), test::kNgAndExit));
  press(testHwnd(), test::kNgAndExit);
  ASSERT_TRUE(waitForViewerAlone());
  EXPECT_EQ(stateAtClose, CcmTestRecord::kNg);
  EXPECT_EQ(codeAtClose, CAllLineViewDlg::kNgCode);
  EXPECT_TRUE(connectShown());
}

TEST_F(AllLineTest, TheDarkLineAdjustmentGivesUpThreeSecondsAfterItsLastLine) {
  // Which of the two dark lines never comes: the first, or the second after the light's blink.
  // The camera parameters change at each one's start (offset 36, then the adjusted offset) and
  // again when the toggling mode starts after the give-up.
  for (int missing : {1, 2}) {
    SCOPED_TRACE(missing);
    restart();
    events_.events.clear();
    sim::Sensor& sensor = attach(4);
    int changes = 0;
    watcher_.handler = [&](int event, BroadcastEvent*) {
      // Frames keep coming, every one unreadable: no line, and no read that waits for one.
      if (event == EBC_CAM_PARAMS_CHANGED && ++changes == missing)
        sensor.faults().frameFault = sim::FrameFault::Corrupt;
    };
    startTesting();
    watcher_.handler = nullptr;
    EXPECT_EQ(testMessage(), u"ALERT : TIME EXPIRED to get sensor data.");
    EXPECT_EQ(testWindow()->GetMessageColour(), kAlertColour);
    std::vector<DWORD> at;
    for (const auto& e : events_.events)
      if (e.number == EBC_CAM_PARAMS_CHANGED) at.push_back(e.timeMs);
    ASSERT_EQ(at.size(), static_cast<std::size_t>(missing + 1));
    // Before the wait: 100 ms to settle, or the light's 1000 ms on and 50 ms off; around it, no
    // more than the few commands of the light and the parameters, 14 ms apart.
    const DWORD before = missing == 1 ? 100 : 1050;
    const DWORD waited = at[static_cast<std::size_t>(missing)] - at[static_cast<std::size_t>(missing - 1)];
    EXPECT_GE(waited, before + 3000);
    EXPECT_LE(waited, before + 3000 + 150);
  }
}

// How the operator ends a module.
enum class CloseBy { CloseBox, Esc, Ng, Pass };
// Where the light line is off when the window closes: the adjusted dark frames, or the dark half
// of the toggling mode.
enum class DarkAt { DarkFrames, TogglingOff };

class ClosingWithTheLightOff : public AllLineTest,
                               public ::testing::WithParamInterface<std::tuple<CloseBy, DarkAt>> {};

TEST_P(ClosingWithTheLightOff, LeavesTheModulesLightLineOn) {
  const auto [by, dark] = GetParam();
  writeSettings("serialNumberInput=1\n");
  sim::Sensor& sensor = attach(4);
  sensor.bench()[kCamera].flatLight = 60;
  answerSerialPrompt(u"4242");
  startTesting();
  ASSERT_TRUE(runTest(test::kCheckVerticalLineDefect));  // the 2D offset for the dark frames
  if (by == CloseBy::Pass) {
    press(testHwnd(), test::k2DLedOnAdjusted);
    ASSERT_TRUE(waitForWholeFrame());
    ASSERT_TRUE(session_.isEnabled(testHwnd(), test::kPassAndExit));
  }
  if (dark == DarkAt::DarkFrames) {
    press(testHwnd(), test::k2DLedOffAdjusted);
    ASSERT_EQ(testWindow()->GetViewMode(), CAllLineViewDlg::kModeDarkAdjusted);
  } else {
    ASSERT_TRUE(runTest(test::k1DTogglingLed));
    ASSERT_EQ(testWindow()->GetViewMode(), CAllLineViewDlg::kModeLines);
    ASSERT_TRUE(wait([&] { return sensor.settings().cameras[kCamera].ledOff == 1; }, 4000));
  }
  ASSERT_EQ(sensor.settings().cameras[kCamera].ledOff, 1);
  switch (by) {
    case CloseBy::CloseBox:
      PostMessageW(testHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case CloseBy::Esc: {
      const HWND focus = GetFocus() ? GetFocus() : testHwnd();
      plat::postInput(MSG{focus, WM_KEYDOWN, VK_ESCAPE, 1, 0, {}});
      plat::postInput(MSG{focus, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001u), 0, {}});
      break;
    }
    case CloseBy::Ng:
      press(testHwnd(), test::kNgAndExit);
      break;
    case CloseBy::Pass:
      press(testHwnd(), test::kPassAndExit);
      break;
  }
  ASSERT_TRUE(waitForViewerAlone());
  EXPECT_EQ(events_.count(EBC_VIEWER_CLOSED), 1);
  EXPECT_EQ(sensor.settings().cameras[kCamera].ledOff, 0);
}

std::string ClosingCaseName(const ::testing::TestParamInfo<std::tuple<CloseBy, DarkAt>>& info) {
  static const char* const kBy[] = {"CloseBox", "Esc", "Ng", "Pass"};
  static const char* const kAt[] = {"InDarkFrames", "InTogglingOff"};
  return std::string(kBy[static_cast<int>(std::get<0>(info.param))]) +
         kAt[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Tests, ClosingWithTheLightOff,
                         ::testing::Combine(::testing::Values(CloseBy::CloseBox, CloseBy::Esc, CloseBy::Ng,
                                                              CloseBy::Pass),
                                            ::testing::Values(DarkAt::DarkFrames, DarkAt::TogglingOff)),
                         ClosingCaseName);

// Where in a test the module goes.
enum class UnplugAt { OneDAdjustment, DarkFrame, LitFrame };

class UnplugDuringATest : public AllLineTest, public ::testing::WithParamInterface<UnplugAt> {};

TEST_P(UnplugDuringATest, TheTestEndsTheWindowClosesAndTheNextModuleConnects) {
  sim::Sensor& sensor = attach(4);
  sensor.bench()[kCamera].flatLight = 60;
  const UnplugAt at = GetParam();
  bool unplugged = false;
  watcher_.handler = [&](int event, BroadcastEvent*) {
    CAllLineViewDlg* window = testWindow();
    if (unplugged || !window || !window->IsBusy()) return;
    const int mode = window->GetViewMode();
    const bool now = (at == UnplugAt::OneDAdjustment && event == EBC_DEV_GOT_2D1D_LINES && mode == -1) ||
                     (at == UnplugAt::DarkFrame && event == EBC_DEV_GOT_SINGLE_LINE && mode == 1 &&
                      window->GetFrameStartRow() != 0) ||
                     (at == UnplugAt::LitFrame && event == EBC_DEV_GOT_SINGLE_LINE && mode == 4 &&
                      window->GetFrameStartRow() != 0);
    if (now) {
      sensor.faults().unplugged = true;
      unplugged = true;
    }
  };
  start();
  ASSERT_TRUE(wait([&] { return testWindow() != nullptr; }, 30000));
  if (at != UnplugAt::OneDAdjustment) {
    ASSERT_TRUE(wait([&] { return testWindow()->GetViewMode() == CAllLineViewDlg::kModeLines; }, 30000));
    press(testHwnd(), test::kCheckVerticalLineDefect);
  }
  ASSERT_TRUE(wait([&] { return unplugged && !testWindow(); }, 30000));
  ASSERT_TRUE(waitForViewerAlone());
  EXPECT_EQ(GetAllLineViewExitFlag(), 1);
  EXPECT_FALSE(connectShown());
  EXPECT_EQ(status(), u"Disconnected");
  EXPECT_EQ(events_.count(EBC_DEV_LOST), 1);
  EXPECT_EQ(events_.count(EBC_VIEWER_CLOSED), 1);

  // The module leaves the bench and the next one is plugged in.
  sim::detachSensor(sensor);
  watcher_.handler = nullptr;
  attach(4);
  ASSERT_TRUE(wait([&] { return testWindow() != nullptr; }, 30000));
  EXPECT_EQ(GetAllLineViewExitFlag(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tests, UnplugDuringATest,
                         ::testing::Values(UnplugAt::OneDAdjustment, UnplugAt::DarkFrame,
                                           UnplugAt::LitFrame));

}  // namespace
