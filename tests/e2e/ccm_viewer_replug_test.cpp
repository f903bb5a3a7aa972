// The camera-module viewer and a module whose plug is pulled and put back a moment later (the
// programs' own plug): whatever the gap, the viewer ends connected to it, once, with the test
// window open on it again.
#include "ccm_viewer_fixture.h"

namespace {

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

}  // namespace
