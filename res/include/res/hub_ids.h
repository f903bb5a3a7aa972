#pragma once

// The hidden hub (CMainDlg): a popup without controls.
namespace res::hub {
enum : int {
  kTemplate = 104,
};
}  // namespace res::hub
