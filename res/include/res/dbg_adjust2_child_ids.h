#pragma once

// One camera's canvas of the row-profile adjust window (CDbgAdjust2ChildDlg).
namespace res::dbg_adjust2_child {
enum : int {
  kTemplate = 175,
  kCanvas = 1194,
};
}  // namespace res::dbg_adjust2_child
