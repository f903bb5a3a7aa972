/*
 * Sets every switch of the Monitor variant. The TuningWizard file defines the same names, so a
 * program links one of the two. Here ReadAdjustSettings reads the three QRN override keys and does
 * not load the settings file as a parameter file.
 */
#include "variant/build_variant.h"

namespace {
constexpr int kModels[] = {4, 6, 8, 5};
}

const BuildVariant kBuildVariant = BuildVariant::Monitor;

const char16_t* const kSettingsFileName = u"\\Halvex.ini";
const bool kRequireSettingsFile = false;
const bool kBroadcasterLocking = false;
const bool kFirstWindowIsWizard = false;
const bool kHasPcCalcEnable = false;
const bool kQuadCalcForModel8 = true;
const bool kUseCalibAngleSetting = false;
const bool kReadPreciseGridSetting = true;
const int kCalibHoldMs = 1500;
const bool kBeepOnCalibPoint = false;
const int kLinePlotUnitHeight = 93;
const bool kSamplingEnabled = false;
const bool kHideCalibrationButtons = true;
const bool kAutoOpenWaveView = true;
const bool kXyPlotOpensQuadView = true;
const bool kConnectAlwaysOpensAdjust = true;
const std::span<const int> kWizardModelList{kModels};
const bool kReadQrnOverrides = true;
const bool kLoadSettingsAsParamFile = false;
const bool kWizardStatusShowsCalibration = true;
const WizardPanelLayout kWizardPanelCount{2, 0, 11};
const char16_t* const kLevelAdjustFailText = u"FAILED to adjust offset and gain values.";
const int kOffsetAdjustBias = 12;
// Phase 2 judges one reading per step and returns 0 at once when the value is already past the
// maximum.
const IntegPhase2Rule kIntegPhase2Readings{1, true};
const int kScopeDataWaitMs = 7000;
