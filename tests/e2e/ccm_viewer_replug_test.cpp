// The camera-module viewer and a module whose plug is pulled and put back a moment later (the
// programs' own plug): whatever the gap, the viewer ends connected to it, once, with the test
// window open on it again.
#include "ccm_viewer_fixture.h"
#include "programs/sim_plug.h"
#include "support/quick_replug.h"

namespace {

using e2e::CcmViewerRoad;

TEST_F(CcmViewerRoad, AQuickReplugConnectsTheModuleAgainOnceWhateverTheGap) {
  for (const test_support::ReplugGap& gap : test_support::ReplugGaps(CcmViewConnDlg::kDeleteMs)) {
    SCOPED_TRACE(gap.name());
    restart();
    events_.events.clear();
    attach(8);
    startTesting();
    SimulatedSensorPlug plug(sensors_.back());
    plug.toggle();
    if (gap.fromClosing) ASSERT_TRUE(wait([&] { return events_.first(EBC_DEV_CLOSING) != nullptr; }, 5000));
    pass(gap.ms);
    plug.toggle();
    sim::Sensor& again = *plug.sensor();
    sensors_.push_back(plug.sensor());  // unplugged with the others at the end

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

}  // namespace
