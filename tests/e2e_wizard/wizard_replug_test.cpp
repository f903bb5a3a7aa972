// The wizard and a sensor whose plug is pulled and put back a moment later (the programs' own
// plug, as SIGUSR1 toggles it): whatever the gap, the wizard ends connected to the sensor, once.
#include <optional>
#include <string>

#include "support/connect_moments.h"
#include "wizard_road_fixture.h"

namespace {

using e2e::ActWhen;
using e2e::WizardRoad;
namespace wiz = res::tuning_wiz;

TEST_F(WizardRoad, AQuickReplugConnectsTheSensorAgainOnceWhateverTheGap) {
  for (const test_support::ReplugGap& gap : test_support::ReplugGaps(CTuningWizDlg::kDeleteMs)) {
    SCOPED_TRACE(gap.name());
    restart();
    events_.events.clear();
    attach(8);
    startConnected();
    sim::Sensor& again = replug(gap);

    ASSERT_TRUE(
        wait([&] { return wizard()->WaveView(1) != nullptr && events_.count(EBC_DEV_CLOSING) > 0; }, 30000));
    pass(5000);
    EXPECT_EQ(test_support::HostOpens(again), 1);
    EXPECT_EQ(events_.count(EBC_DEV_CLOSING), 1);
    ASSERT_NE(wizard()->Device(), nullptr);
    EXPECT_EQ(again.streamMode(), 1);
    EXPECT_TRUE(enabled(wiz::kAdjustSignalLevel));
    EXPECT_FALSE(visible(wiz::kStatusLabel));
  }
}

// The plug pulled at each step of the wizard's connect and put back after a gap: the wizard ends
// connected to the sensor plugged in again, which it opened once.
TEST_F(WizardRoad, AReplugWhileConnectingEndsConnectedOnceWhateverTheStepAndGap) {
  attach(8);
  const plat::Clock::Micros firstStart = plat::clock().now();
  startConnected();
  const auto moments = test_support::FindConnectMoments(*sensors_.back(), firstStart);
  ASSERT_TRUE(moments);

  using test_support::SleptStep;
  // Right after the connect the wizard's panels show and the test acts.
  for (const std::optional<SleptStep> slept :
       {std::optional(SleptStep::BeforeTheOpen), std::optional(SleptStep::InsideTheOpen),
        std::optional(SleptStep::InsideTheSwitch), std::optional<SleptStep>()})
    for (DWORD gapMs : {0, 300, 1000, 3000}) {
      SCOPED_TRACE(std::string(slept ? test_support::SleptStepName(*slept) : "right after the connect") +
                   ", plugged in again " + std::to_string(gapMs) + " ms later");
      restart();
      attach(8);
      const plat::Clock::Micros startUs = plat::clock().now();
      std::optional<ActWhen> trigger;
      start();
      if (slept)
        replugAt(moments->unplugAt(*slept, startUs), gapMs);
      else
        trigger.emplace([this] { return wizard()->WaveView(1) != nullptr; },
                        [this, gapMs] { replugAt(plat::clock().now(), gapMs); });

      ASSERT_TRUE(wait(
          [&] {
            return pluggedBack() && wizard()->WaveView(1) != nullptr && sensors_.back()->streamMode() == 1;
          },
          40000));
      pass(5000);
      EXPECT_EQ(test_support::HostOpens(*sensors_.back()), 1);
      ASSERT_NE(wizard()->Device(), nullptr);
      EXPECT_TRUE(enabled(wiz::kAdjustSignalLevel));
      EXPECT_FALSE(visible(wiz::kStatusLabel));
    }
}

}  // namespace
