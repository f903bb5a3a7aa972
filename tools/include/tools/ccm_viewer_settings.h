#pragma once

// The camera-module viewer's section "CCM_VIEW" of the settings file: which camera the test
// window tests, what it applies to the sensor when it opens, and the limits of its checks. A key
// counts when its value is not empty; values that are not set are held as kCcmNotSet.
#include "device/dev_records.h"
#include "win/types.h"

class CTouchDevBase;

constexpr LPCWSTR kCcmViewSection = u"CCM_VIEW";
constexpr int kCcmNotSet = 12358;

enum CcmScopeState : int {
  kCcmScopeNotSet = 0,
  kCcmScopeValid = 1,
  kCcmScopeError = 2,
};

struct CcmViewerSettings {
  int camera = 1;
  int showHistogram = 0;
  int ledIntensity = kCcmNotSet;
  int gain = 21;
  int integWidth = kCcmNotSet;
  int vsmoother = kCcmNotSet;
  int scopeState = kCcmScopeNotSet;
  PeakRecord scope{};  // the candidate record; meaningful when the state is valid
  int offsetAdjustMin = -60;
  int invalidFringeX = 4;
  int invalidFringeY = 3;
  int evalLines = 10;
  int defectThresholdRate = 12;
};

// Reads the section for the test of a module on this device (its camera count, the tested
// camera's present peak record and the device's peak-record check). 0 when the file cannot be
// opened: nothing is read and `out` keeps the defaults; else 1.
int LoadCcmViewerSettings(LPCWSTR path, CTouchDevBase& device, CcmViewerSettings& out);

// "serialNumberInput": 0 when the file cannot be opened, else 1 with `flag` cleared and, when the
// key is present, set to its value.
int ReadCcmSerialPromptFlag(LPCWSTR path, int& flag);
