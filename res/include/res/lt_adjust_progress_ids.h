#pragma once

// The light-line initialisation progress (CLtAdjustProgressDlg).
namespace res::lt_adjust_progress {
enum : int {
  kTemplate = 169,
  kCloseButton = 1004,
  kBar = 1180,
  kStatusText = 1181,
};
}  // namespace res::lt_adjust_progress
