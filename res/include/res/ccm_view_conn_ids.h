#pragma once

// The camera-module viewer's connect window (CcmViewConnDlg).
namespace res::ccm_view_conn {
enum : int {
  kTemplate = 196,
  kConnect = 1015,
  kStatus = 1242,
  kMessage = 1243,
};
}  // namespace res::ccm_view_conn
