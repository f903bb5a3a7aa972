#pragma once

// The Capture parameter page (CCapParamChildDlg); title and configuration box in
// param_page_ids.h.
namespace res::cap_param {
enum : int {
  kTemplate = 178,
  kGainEdit = 1008,
  kGainSpin = 1009,
  kOffsetEdit = 1010,
  kOffsetSpin = 1011,
  kGainLabel = 1012,
  kOffsetLabel = 1013,
  kIntegrationEdit = 1014,
  kIntegrationSpin = 1015,
  kIntegrationLabel = 1016,
  kVsmootherEdit = 1017,
  kVsmootherSpin = 1018,
  kVsmootherLabel = 1019,
  kLedOffBox = 1020,  // hidden on every model
  kHorizontalInvert = 1021,
  kVerticalInvert = 1022,
  kApply = 1023,
};
}  // namespace res::cap_param
