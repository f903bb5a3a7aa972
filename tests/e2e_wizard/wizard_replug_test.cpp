// The wizard and a sensor whose plug is pulled and put back a moment later (the programs' own
// plug, as SIGUSR1 toggles it): whatever the gap, the wizard ends connected to the sensor, once.
#include "wizard_road_fixture.h"

namespace {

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

}  // namespace
