#pragma once

// The 2D line image window (C2DImgViewDlg): the images of cameras L and R one above the other,
// the small C and D images below them.
namespace res::img_view_2d {
enum : int {
  kTemplate = 103,
  kSegmentOutput = 3,
  kResetView = 4,
  kScrollL = 5,
  kScrollR = 6,
  kRImage = 1000,
  kLImage = 1001,
  kCImage = 1002,
  kRLabel = 1003,
  kLLabel = 1004,
  kCLabel = 1005,
  kDLabel = 1006,
  kDImage = 1007,
  kAdjTest2 = 1193,
  kLRangeLeft = 1212,
  kLRangeRight = 1213,
  kRRangeLeft = 1214,
  kRRangeRight = 1215,
  kCapture = 1216,
};
}  // namespace res::img_view_2d
