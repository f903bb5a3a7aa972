/*
 * Checks that every build-time switch constant takes the value listed for the current build
 * variant, one expectation per switch. The expected values are written out by hand rather than
 * derived from the definitions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "variant/build_variant.h"

namespace {

// Every switch follows from the one build-time choice; this table is written from the list of
// differences between the two programs, independently of the definitions.
TEST(BuildSwitches, FollowTheProgramsVariant) {
  const bool wizard = kBuildVariant == BuildVariant::TuningWizard;
  EXPECT_EQ(std::u16string(kSettingsFileName), wizard ? u"\\Tovanel.ini" : u"\\Halvex.ini");
  EXPECT_EQ(kRequireSettingsFile, wizard);
  EXPECT_EQ(kBroadcasterLocking, wizard);
  EXPECT_EQ(kFirstWindowIsWizard, wizard);
  EXPECT_EQ(kHasPcCalcEnable, wizard);
  EXPECT_EQ(kQuadCalcForModel8, !wizard);
  EXPECT_EQ(kUseCalibAngleSetting, wizard);
  EXPECT_EQ(kReadPreciseGridSetting, !wizard);
  EXPECT_EQ(kCalibHoldMs, wizard ? 1100 : 1500);
  EXPECT_EQ(kBeepOnCalibPoint, wizard);
  EXPECT_EQ(kLinePlotUnitHeight, wizard ? 84 : 93);
  EXPECT_EQ(kSamplingEnabled, wizard);
  EXPECT_EQ(kHideCalibrationButtons, !wizard);
  EXPECT_EQ(kAutoOpenWaveView, !wizard);
  EXPECT_EQ(kXyPlotOpensQuadView, !wizard);
  EXPECT_EQ(kConnectAlwaysOpensAdjust, !wizard);
  // The model list is copied into a vector so that order matters: the monitor build lists 4, 6, 8,
  // 5 in that order, and the wizard build lists model 8 alone.
  const std::vector<int> models(kWizardModelList.begin(), kWizardModelList.end());
  const std::vector<int> wizardModels{8};
  const std::vector<int> monitorModels{4, 6, 8, 5};
  EXPECT_EQ(models, wizard ? wizardModels : monitorModels);
  EXPECT_EQ(kReadQrnOverrides, !wizard);
  EXPECT_EQ(kLoadSettingsAsParamFile, wizard);
  EXPECT_EQ(kWizardStatusShowsCalibration, !wizard);
  // Panel count, height type and message font size form one setting per build: 4, 3 and 10 in the
  // wizard build; 2, 0 and 11 in the monitor build.
  EXPECT_EQ(kWizardPanelCount.panelCount, wizard ? 4 : 2);
  EXPECT_EQ(kWizardPanelCount.heightType, wizard ? 3 : 0);
  EXPECT_EQ(kWizardPanelCount.messageFontPoints, wizard ? 10 : 11);
  EXPECT_EQ(std::u16string(kLevelAdjustFailText),
            wizard ? u"FAILED to adjust offset values." : u"FAILED to adjust offset and gain values.");
  EXPECT_EQ(kOffsetAdjustBias, wizard ? 16 : 12);
  // Phase two of the integration adjuster reads 4 lines per value in the wizard build and 1 in the
  // monitor build; only the monitor skips a start past the maximum.
  EXPECT_EQ(kIntegPhase2Readings.readingsPerStep, wizard ? 4 : 1);
  EXPECT_EQ(kIntegPhase2Readings.skipWhenPastMax, !wizard);
  EXPECT_EQ(kScopeDataWaitMs, wizard ? 10000 : 7000);
}

}  // namespace
