#pragma once

// The build-time choice between the two programs and every switch derived from it. Shared code
// is compiled once and reads the switches through these declarations; each program links the
// definitions of its own variant (variant_tovanel or variant_halvex), so nothing selects a
// variant at run time.
#include <span>

enum class BuildVariant { TuningWizard, Monitor };

// The wizard's wave panels: how many, the panels' height type, the message font in points.
struct WizardPanelLayout {
  int panelCount;
  int heightType;
  int messageFontPoints;
};

// How the second phase of the integration adjustment judges a step.
struct IntegPhase2Rule {
  int readingsPerStep;   // the smallest of this many readings is judged
  bool skipWhenPastMax;  // result 0 at once when the value already exceeds the maximum
};

extern const BuildVariant kBuildVariant;

extern const char16_t* const kSettingsFileName;  // joined to the program folder, leading "\"
extern const bool kRequireSettingsFile;
extern const bool kBroadcasterLocking;
extern const bool kFirstWindowIsWizard;
extern const bool kHasPcCalcEnable;
extern const bool kQuadCalcForModel8;
extern const bool kUseCalibAngleSetting;
extern const bool kReadPreciseGridSetting;
extern const int kCalibHoldMs;
extern const bool kBeepOnCalibPoint;
extern const int kLinePlotUnitHeight;
extern const bool kSamplingEnabled;
extern const bool kHideCalibrationButtons;
extern const bool kAutoOpenWaveView;
extern const bool kXyPlotOpensQuadView;
extern const bool kConnectAlwaysOpensAdjust;
extern const std::span<const int> kWizardModelList;
extern const bool kReadQrnOverrides;
extern const bool kLoadSettingsAsParamFile;
extern const bool kWizardStatusShowsCalibration;
extern const WizardPanelLayout kWizardPanelCount;
extern const char16_t* const kLevelAdjustFailText;
extern const int kOffsetAdjustBias;  // subtracted from 4 x mean in the offset correction term
extern const IntegPhase2Rule kIntegPhase2Readings;
extern const int kScopeDataWaitMs;
