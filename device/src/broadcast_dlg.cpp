/*
 * A hidden dialog that serves as a window target for WM_BROADCAST_EVENT messages, handing each
 * one's wParam code and lParam event pointer to Broadcast.
 */
#include "device/broadcast_dlg.h"

CBroadCastDlg::~CBroadCastDlg() {
  DestroyWindow();
}

BOOL CBroadCastDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

BOOL CBroadCastDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Hides the window as soon as it is created, so it never appears.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW);
  return TRUE;
}

LRESULT CBroadCastDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BROADCAST_EVENT) {
    Broadcast(static_cast<int>(wParam), reinterpret_cast<BroadcastEvent*>(lParam));
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
