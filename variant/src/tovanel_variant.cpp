/*
 * Sets every switch of the TuningWizard variant, the counterpart of the Monitor definitions with
 * the same names. Here ReadAdjustSettings skips the QRN overrides and loads the settings file as a
 * parameter file at each connect.
 */
#include "variant/build_variant.h"

namespace {
constexpr int kModels[] = {8};
}

const BuildVariant kBuildVariant = BuildVariant::TuningWizard;

const char16_t* const kSettingsFileName = u"\\Tovanel.ini";
const bool kRequireSettingsFile = true;
const bool kBroadcasterLocking = true;
const bool kFirstWindowIsWizard = true;
const bool kHasPcCalcEnable = true;
const bool kQuadCalcForModel8 = false;
const bool kUseCalibAngleSetting = true;
const bool kReadPreciseGridSetting = false;
const int kCalibHoldMs = 1100;
const bool kBeepOnCalibPoint = true;
const int kLinePlotUnitHeight = 84;
const bool kSamplingEnabled = true;
const bool kHideCalibrationButtons = false;
const bool kAutoOpenWaveView = false;
const bool kXyPlotOpensQuadView = false;
const bool kConnectAlwaysOpensAdjust = false;
const std::span<const int> kWizardModelList{kModels};
const bool kReadQrnOverrides = false;
const bool kLoadSettingsAsParamFile = true;
const bool kWizardStatusShowsCalibration = false;
const WizardPanelLayout kWizardPanelCount{4, 3, 10};
const char16_t* const kLevelAdjustFailText = u"FAILED to adjust offset values.";
const int kOffsetAdjustBias = 16;
// Phase 2 judges the smallest of four readings per step and does not skip when the value is past
// the maximum.
const IntegPhase2Rule kIntegPhase2Readings{4, false};
const int kScopeDataWaitMs = 10000;
