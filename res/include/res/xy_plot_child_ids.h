#pragma once

// The plot canvas of the X-Y plot (CXYPlotChildDlg), which the quad data view's touch plot
// (CQuadPlotChildDlg) uses as well.
namespace res::xy_plot_child {
enum : int {
  kTemplate = 171,
  kCanvas = 1187,  // the frame both plots draw on
};
}  // namespace res::xy_plot_child
