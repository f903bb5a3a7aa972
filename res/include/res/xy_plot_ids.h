#pragma once

// The X-Y plot (CXYPlotDlg): the scale box over the canvas of xy_plot_child_ids.h.
namespace res::xy_plot {
enum : int {
  kTemplate = 170,
  kScale = 1188,
};
}  // namespace res::xy_plot
