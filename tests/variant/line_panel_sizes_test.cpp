#include <gtest/gtest.h>

#include "app/line_data_view_child_dlg.h"
#include "variant/build_variant.h"

namespace {

// A height type and its panel height (the plot's height + 8): the tuning wizard's plots are shorter.
struct Sizes {
  int type, panel;
};

TEST(LinePanelSizes, FollowTheBuildsPlotUnit) {
  const bool wizard = kBuildVariant == BuildVariant::TuningWizard;
  EXPECT_EQ(kLinePlotUnitHeight, wizard ? 84 : 93);
  const Sizes wizardSizes[] = {{0, 176}, {1, 150}, {2, 138}, {3, 100}};
  const Sizes monitorSizes[] = {{0, 194}, {1, 166}, {2, 152}, {3, 110}};
  for (const Sizes& s : wizard ? wizardSizes : monitorSizes) {
    EXPECT_EQ(CLineDataViewChildDlg::CalcSize(0, s.type, 0), CSize(808, s.panel)) << s.type;
  }
  EXPECT_EQ(CLineDataViewChildDlg::CalcSize(0, 0, 1).cy, wizard ? 199 : 217);
  EXPECT_EQ(CLineDataViewChildDlg::CalcSize(1, 0, 1), CSize(404, wizard ? 50 : 55));
}

}  // namespace
