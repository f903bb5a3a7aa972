#pragma once

// The calibration screen's mark window (CCalTouchPointChildDlg).
namespace res::cal_touch_point {
enum : int {
  kTemplate = 152,
  kPicture = 1031,  // the mark is drawn on it
};
}  // namespace res::cal_touch_point
