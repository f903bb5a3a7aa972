#pragma once

// The zoomable image child of the all-lines test window (CAllLineViewChildDlg).
namespace res::all_line_view_child {
enum : int {
  kTemplate = 179,
  kPlaceholder = 1031,
  kColored = 1186,
  k64Color = 1187,
  kZoomText = 1223,
  kNavigator = 1224,    // the overview frame of the whole image
  kVisiblePart = 1225,  // the part of the image in view, inside the navigator
};
}  // namespace res::all_line_view_child
