// AutoMode from the connect to its result: the four steps chained by themselves with the finger
// touching the calibration marks, the PASS dialog and the REJECT dialog of each step that can
// fail, and the end of the program after either.
#include <QImage>
#include <functional>
#include <memory>

#include "plat/compose.h"
#include "plat/message_queue.h"
#include "plat/raster.h"
#include "wizard_calibration_road.h"

namespace {

using e2e::WizardCalibrationRoad;
namespace wiz = res::tuning_wiz;
namespace result = res::tuning_result;

// What the result dialog showed when it came up.
struct ResultSeen {
  bool seen = false;
  std::u16string caption, word, instruction, detail;
  bool closeShown = false, detailShown = false;
  COLORREF wordBackground = 0;
  RECT window{}, client{};
  int captureMode = -1;
  bool stillUpAfterKeys = false;
};

COLORREF PixelAt(const QImage& picture, int x, int y) {
  const QRgb p = picture.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// A window as it shows now. The testkit's capture first runs the loop until it is idle, which a
// streaming sensor never lets it be; inside the dialog's loop only what is painted is taken.
QImage PictureNow(HWND hwnd, bool withFrame) {
  plat::paintPendingWindows();
  return plat::composeWindow(hwnd, withFrame);
}

// A key pressed and let go as the keyboard gives it to the window with the focus (the dialog when
// none has it), through the loop that runs; Alt held for a system key.
void PressKey(HWND dialog, int vk, bool alt = false) {
  const HWND focus = GetFocus() ? GetFocus() : dialog;
  const LPARAM altBit = alt ? LPARAM{1} << 29 : 0;
  const LPARAM released = static_cast<LPARAM>(0xC0000000u);
  plat::postInput(MSG{focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), 1 | altBit, 0, {}});
  plat::postInput(
      MSG{focus, alt ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), 1 | altBit | released, 0, {}});
}

class WizardAutoResult : public WizardCalibrationRoad {
 protected:
  void SetUp() override { writeSettings("[MANAGE]\r\nAutoMode=1\r\n"); }

  // Records the dialog as soon as it shows, leaves a picture of it, then runs `then` inside the
  // dialog's own loop.
  std::unique_ptr<e2e::ActWhen> watchResult(ResultSeen& seen, const char* picture,
                                            std::function<void()> then) {
    return std::make_unique<e2e::ActWhen>(
        [this] { return resultDialog() && IsWindowVisible(resultDialog()); },
        [this, &seen, picture, then] {
          const HWND d = resultDialog();
          seen.seen = true;
          std::u16string caption(64, u'\0');
          caption.resize(static_cast<std::size_t>(GetWindowTextW(d, caption.data(), 64)));
          seen.caption = caption;
          seen.word = session_.text(d, result::kResultWord);
          seen.instruction = session_.text(d, result::kInstruction);
          seen.detail = session_.text(d, result::kDetail);
          seen.closeShown = session_.isVisible(d, result::kClose);
          seen.detailShown = session_.isVisible(d, result::kDetail);
          seen.wordBackground = PixelAt(PictureNow(session_.control(d, result::kResultWord), false), 3, 3);
          GetWindowRect(d, &seen.window);
          GetClientRect(d, &seen.client);
          seen.captureMode = sensor().captureMode();
          if (picture)
            plat::saveRasterPng(PictureNow(d, true), (testkit::Session::artifactDir() / picture).string());
          if (then) then();
        });
  }
  // Touches the marks of the screen when it comes, with the mark of index spoiled (when not -1)
  // touched above the first one; true when the run went past the screen.
  bool calibrateWhenAsked(int spoiled = -1) {
    if (!wait(
            [&] {
              return (screen() && screen()->Stage() == CCalScreenDlg::kStageSampling) || programEnded();
            },
            120000))
      return false;
    if (programEnded()) return true;
    pass(500);
    while (screen() && screen()->Stage() == CCalScreenDlg::kStageSampling) {
      const bool spoil = screen()->TakenCount() == spoiled;
      if (!touchShownMark(spoil ? sim::ScreenPoint{1000.0 - 1856, 20.0 - 1044} : sim::ScreenPoint{}))
        return false;
    }
    return true;
  }
};

TEST_F(WizardAutoResult, FromTheConnectToPassTheStepsRunByThemselvesAndThePassDialogEndsTheProgram) {
  struct Ending {
    const char* name;
    const char* picture;
    bool unplug;  // else "Close"
  };
  const Ending endings[] = {{"Close", "tuning_result_pass.png", false}, {"unplugged", nullptr, true}};
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    restart();
    std::filesystem::remove_all(datedFolder());
    attachQuad();
    ResultSeen seen;
    const auto watch = watchResult(seen, ending.picture, [&] {
      if (ending.unplug)
        sensor().faults().unplugged = true;
      else
        PostMessageW(session_.control(resultDialog(), result::kClose), BM_CLICK, 0, 0);
    });
    start();
    ASSERT_TRUE(calibrateWhenAsked());
    ASSERT_TRUE(wait([&] { return programEnded(); }, 60000));
    ASSERT_TRUE(seen.seen);

    EXPECT_EQ(seen.caption, u"Tuning Result");
    EXPECT_EQ(seen.word, u"PASS");
    EXPECT_EQ(seen.instruction, u"Press [Close] button or disconnect the USB plug of the touch device.");
    EXPECT_EQ(seen.wordBackground, RGB(153, 153, 255));
    EXPECT_TRUE(seen.closeShown);
    EXPECT_FALSE(seen.detailShown);
    EXPECT_EQ(seen.client.right, 608);
    EXPECT_EQ(seen.client.bottom, 236);
    EXPECT_EQ(seen.window.left, (1920 - (seen.window.right - seen.window.left)) / 2);
    EXPECT_EQ(seen.window.top, (1080 - (seen.window.bottom - seen.window.top)) / 2);
    // The sensor stopped streaming for the result, and it is recorded under its serial.
    EXPECT_EQ(seen.captureMode, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(adjustedFile()));
  }
}

TEST_F(WizardAutoResult, TheChainPausesThreeSecondsAfterTheConnectAndOneSecondAfterEachStep) {
  // Looked at every 10 ms of virtual time, in whatever loop runs: the connect is over when the
  // wave panels are there, and each step, from the signal level to the flash, runs with the
  // wizard disabled. The pauses are the stretches from the connect and from each step's end to the
  // next step's start (a step's few queries of the sensor, 14 ms apart, aside).
  attachQuad();
  std::vector<DWORD> pauses;
  bool connected = false, wasEnabled = false;
  DWORD since = 0;
  const e2e::ActWhen watch(
      [&] {
        if (!connected) {
          connected = wizard() && wizard()->WaveView(1);
          since = timeGetTime();
          wasEnabled = connected;
          return false;
        }
        const bool enabled = wizard() && IsWindowEnabled(window());
        if (enabled && !wasEnabled) since = timeGetTime();
        if (!enabled && wasEnabled && timeGetTime() - since > 500) pauses.push_back(timeGetTime() - since);
        wasEnabled = enabled;
        return false;
      },
      [] {});
  ResultSeen seen;
  const auto close = watchResult(
      seen, nullptr, [&] { PostMessageW(session_.control(resultDialog(), result::kClose), BM_CLICK, 0, 0); });
  start();
  ASSERT_TRUE(calibrateWhenAsked());
  ASSERT_TRUE(wait([&] { return programEnded(); }, 60000));
  EXPECT_EQ(seen.word, u"PASS");
  // After the connect; after the signal level, the scope and the calibration.
  ASSERT_EQ(pauses.size(), 4u);
  // The first one counts from the wave panels, which come before the connect's last few settings
  // reach the sensor.
  EXPECT_GE(pauses[0], 3000u);
  EXPECT_LE(pauses[0], 3200u);
  for (std::size_t k = 1; k < 4; ++k) EXPECT_NEAR(pauses[k], 1000, 40) << k;
}

TEST_F(WizardAutoResult, EachStepThatFailsEndsTheRunWithRejectUntilTheSensorIsUnplugged) {
  struct Case {
    const char* name;
    std::function<void(sim::Sensor&)> atStart;     // a fault from the start
    std::function<void(sim::Sensor&)> afterLevel;  // a fault for the steps after the first
    std::function<bool()> calibrate;               // what the finger and the keys do on the screen
    std::u16string detail;
    const char* picture;
  };
  const Case cases[] = {
      // A dark level below what the offset can reach.
      {"signal level",
       [](sim::Sensor& s) {
         s.faults().sampleShift = {-50, 0, 0, 0};
       },
       {},
       {},
       u"FAILED to adjust offset values.",
       nullptr},
      // Camera R's image never gets as bright as the corner search needs.
      {"scope",
       {},
       [](sim::Sensor& s) {
         s.faults().sampleCeiling = {90, 255, 255, 255};
       },
       {},
       u"Level too low to detect the corners.",
       nullptr},
      {"calibration cancelled",
       {},
       {},
       [this] {
         if (!wait([&] { return screen() && screen()->Stage() == CCalScreenDlg::kStageSampling; }, 120000))
           return false;
         holdKey(VK_ESCAPE);
         return true;
       },
       u"Calibration sampling is canceled by the operator.\r\n",
       nullptr},
      {"calibration out of order",
       {},
       {},
       [this] { return calibrateWhenAsked(2); },
       u"Calibration err : ymin was greater than ymax.\r\nERR : minimum y is greater than maximum y.",
       nullptr},
      {"flash",
       [](sim::Sensor& s) { s.faults().flashStuck = true; },
       {},
       [this] { return calibrateWhenAsked(); },
       u"FAILED to write to the flash.",
       "tuning_result_reject.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    std::filesystem::remove_all(datedFolder());
    sim::Sensor& s = attachQuad();
    if (c.atStart) c.atStart(s);
    std::unique_ptr<e2e::ActWhen> fault;
    if (c.afterLevel)
      fault = std::make_unique<e2e::ActWhen>([&] { return wizard() && visible(wiz::kCheckMarkLevel); },
                                             [&] { c.afterLevel(s); });
    ResultSeen seen;
    // Escape, Enter and Alt+F4 leave the REJECT up; half a second later the sensor is unplugged.
    std::unique_ptr<e2e::ActWhen> unplug;
    const auto watch = watchResult(seen, c.picture, [&] {
      PressKey(resultDialog(), VK_ESCAPE);
      PressKey(resultDialog(), VK_RETURN);
      PressKey(resultDialog(), VK_F4, true);
      const DWORD keysAt = timeGetTime();
      unplug = std::make_unique<e2e::ActWhen>([keysAt] { return timeGetTime() - keysAt >= 500; },
                                              [&] {
                                                seen.stillUpAfterKeys =
                                                    resultDialog() && IsWindowVisible(resultDialog());
                                                s.faults().unplugged = true;
                                              });
    });
    start();
    if (c.calibrate) {
      ASSERT_TRUE(c.calibrate());
    }
    ASSERT_TRUE(wait([&] { return programEnded(); }, 120000));
    ASSERT_TRUE(seen.seen);

    EXPECT_EQ(seen.word, u"REJECT");
    EXPECT_EQ(seen.instruction, u"Disconnect the USB plug of the touch device to exit the program.");
    EXPECT_EQ(seen.wordBackground, RGB(255, 80, 80));
    EXPECT_FALSE(seen.closeShown);
    EXPECT_TRUE(seen.detailShown);
    EXPECT_EQ(seen.detail, c.detail);
    EXPECT_EQ(seen.client.right, 608);
    EXPECT_EQ(seen.client.bottom, 356);
    EXPECT_TRUE(seen.stillUpAfterKeys);
    EXPECT_FALSE(std::filesystem::exists(adjustedFile()));
  }
}

}  // namespace
