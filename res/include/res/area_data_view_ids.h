#pragma once

// One camera's area panel of the waveform windows (CAreaDataViewChildDlg).
namespace res::area_data_view {
enum : int {
  kTemplate = 134,
  kImage = 1031,  // the 2D rows are stretched onto it
};
}  // namespace res::area_data_view
