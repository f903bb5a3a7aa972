#pragma once

// A camera's wave-view set (CWaveViewSetChildDlg): an empty child that holds a line panel and an
// area panel.
namespace res::wave_view_set {
enum : int {
  kTemplate = 198,
};
}  // namespace res::wave_view_set
