// The camera-module viewer and a module whose plug is pulled and put back a moment later (the
// programs' own plug): whatever the gap, the viewer ends connected to it, once, with the test
// window open on it again.
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ccm_viewer_fixture.h"
#include "support/connect_moments.h"

namespace {

using e2e::ActWhen;
using e2e::CcmViewerRoad;

TEST_F(CcmViewerRoad, AQuickReplugConnectsTheModuleAgainOnceWhateverTheGap) {
  for (const test_support::ReplugGap& gap : test_support::ReplugGaps(CcmViewConnDlg::kDeleteMs)) {
    SCOPED_TRACE(gap.name());
    restart();
    events_.events.clear();
    attach(8);
    startTesting();
    sim::Sensor& again = replug(gap);

    ASSERT_TRUE(wait(
        [&] {
          return events_.count(EBC_DEV_CLOSING) > 0 && testWindow() &&
                 testWindow()->GetViewMode() == CAllLineViewDlg::kModeLines;
        },
        30000));
    pass(5000);
    EXPECT_EQ(test_support::HostOpens(again), 1);
    ASSERT_NE(viewer()->Device(), nullptr);
    EXPECT_EQ(testWindow()->Device(), viewer()->Device());
    EXPECT_EQ(status(), u"Connected");
    EXPECT_EQ(again.streamMode(), 1);
  }
}

// The plug pulled at each step of the viewer's connect and put back after a gap: the viewer ends
// with the test window open on the sensor plugged in again, which it opened once. A change heard
// while the connect ran is not lost when that connect ends without a device.
TEST_F(CcmViewerRoad, AReplugWhileConnectingEndsWithOneTestWindowWhateverTheStepAndGap) {
  attach(8);
  const plat::Clock::Micros firstStart = plat::clock().now();
  startTesting();
  const auto moments = test_support::FindConnectMoments(*sensors_.back(), firstStart);
  ASSERT_TRUE(moments);

  using test_support::SleptStep;
  // The steps the viewer runs a loop in, where the test acts.
  enum class LoopStep { None, InsideTheWaitBeforeStreaming, RightAfterConnected, DuringTheSerialPrompt };
  struct Step {
    std::string name;
    std::optional<SleptStep> slept;
    LoopStep loop = LoopStep::None;
  };
  std::vector<Step> steps;
  for (SleptStep slept : {SleptStep::BeforeTheOpen, SleptStep::InsideTheOpen, SleptStep::InsideTheSwitch})
    steps.push_back({test_support::SleptStepName(slept), slept});
  steps.push_back({"inside the wait before streaming", std::nullopt, LoopStep::InsideTheWaitBeforeStreaming});
  steps.push_back({"right after Connected", std::nullopt, LoopStep::RightAfterConnected});
  steps.push_back({"during the serial prompt", std::nullopt, LoopStep::DuringTheSerialPrompt});
  for (const Step& step : steps)
    for (DWORD gapMs : {0, 300, 1000, 3000}) {
      SCOPED_TRACE(step.name + ", plugged in again " + std::to_string(gapMs) + " ms later");
      restart();
      writeSettings(step.loop == LoopStep::DuringTheSerialPrompt ? "serialNumberInput=1\n" : "");
      attach(8);
      const plat::Clock::Micros startUs = plat::clock().now();
      std::optional<ActWhen> trigger, answer;
      std::function<void()> answerEveryPrompt = [&] {
        answer.emplace([this] { return session_.findDialog(CSerialNumInputDlg::IDD) != nullptr; },
                       [&] {
                         session_.type(session_.findDialog(CSerialNumInputDlg::IDD),
                                       res::serial_num_input::kEdit, u"M-2");
                         session_.enter();
                         answerEveryPrompt();
                       });
      };
      const auto whenStatus = [&](std::u16string text) {
        trigger.emplace([this, text] { return status() == text && !testWindow(); },
                        [this, gapMs] { replugAt(plat::clock().now(), gapMs); });
      };
      start();
      if (step.slept) replugAt(moments->unplugAt(*step.slept, startUs), gapMs);
      switch (step.loop) {
        case LoopStep::None:
          break;
        case LoopStep::InsideTheWaitBeforeStreaming:
          whenStatus(u"Connecting ...");
          break;
        case LoopStep::RightAfterConnected:
          whenStatus(u"Connected");
          break;
        case LoopStep::DuringTheSerialPrompt:
          // The prompt of the sensor that goes stays unanswered; every later one is answered.
          trigger.emplace([this] { return session_.findDialog(CSerialNumInputDlg::IDD) != nullptr; },
                          [&, gapMs] {
                            replugAt(plat::clock().now(), gapMs);
                            trigger.emplace(
                                [this] { return session_.findDialog(CSerialNumInputDlg::IDD) == nullptr; },
                                [&] { answerEveryPrompt(); });
                          });
          break;
      }

      ASSERT_TRUE(wait(
          [&] {
            return pluggedBack() && testWindow() &&
                   testWindow()->GetViewMode() == CAllLineViewDlg::kModeLines &&
                   sensors_.back()->streamMode() == 1;
          },
          40000));
      pass(5000);
      sim::Sensor& again = *sensors_.back();
      EXPECT_EQ(test_support::HostOpens(again), 1);
      ASSERT_NE(viewer()->Device(), nullptr);
      ASSERT_NE(testWindow(), nullptr);
      EXPECT_EQ(testWindow()->Device(), viewer()->Device());
      EXPECT_EQ(status(), u"Connected");
    }
}

// A storm of replugs through the programs' own plug, as SIGUSR1 toggles it, starting while the
// viewer connects and ending plugged in: the viewer ends with the test window open on the sensor
// plugged in last, which it opened once.
TEST_F(CcmViewerRoad, AStormOfReplugsWhileConnectingEndsWithOneTestWindow) {
  attach(8);
  SimulatedSensorPlug plug(sensors_.back());
  ToggleOnSignal(plug);
  start();
  pass(1000);
  for (int i = 0; i < 20; ++i) {
    std::raise(SIGUSR1);
    pass(static_cast<DWORD>(i * 137 % 301));
    std::raise(SIGUSR1);
  }
  ASSERT_TRUE(wait(
      [&] {
        return plug.plugged() && testWindow() && testWindow()->GetViewMode() == CAllLineViewDlg::kModeLines &&
               plug.sensor()->streamMode() == 1;
      },
      60000));
  pass(5000);
  EXPECT_EQ(test_support::HostOpens(*plug.sensor()), 1);
  ASSERT_NE(testWindow(), nullptr);
  EXPECT_EQ(testWindow()->Device(), viewer()->Device());
  EXPECT_EQ(status(), u"Connected");
  sensors_.push_back(plug.sensor());
}

}  // namespace
