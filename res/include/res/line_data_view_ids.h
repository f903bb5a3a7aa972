#pragma once

// One camera's line panel of the waveform windows (CLineDataViewChildDlg).
namespace res::line_data_view {
enum : int {
  kTemplate = 131,
  kPlot = 1024,
  kThermCalc = 1205,
  kThermResult = 1206,
  kThermApply = 1207,
};
}  // namespace res::line_data_view
