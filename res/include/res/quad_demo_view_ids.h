#pragma once

// The quad data view (CQuadDemoViewDlg); its plot is the canvas of xy_plot_child_ids.h.
namespace res::quad_demo_view {
enum : int {
  kTemplate = 205,
  kModeRaw = 1027,
  kModeShadow = 1028,
  k2D = 1030,
  kLedOff = 1031,
};
}  // namespace res::quad_demo_view
