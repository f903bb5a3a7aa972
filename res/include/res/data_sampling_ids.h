#pragma once

// The data-sampling window (CDataSamplingDlg).
namespace res::data_sampling {
enum : int {
  kTemplate = 153,
  kList = 1123,
  kButtonCapture = 1124,
  kButtonClearAll = 1125,
  kButtonSave = 1126,
  kButtonViewSize = 1127,  // "Switching View size", without an action
  kStatusLine = 1128,
  kCountLabel = 1129,
  kButtonCancelLast = 1130,
};
}  // namespace res::data_sampling
