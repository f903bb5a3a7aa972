#pragma once

// A broadcaster behind a hidden window, so that an event can arrive as a message
// (WM_BROADCAST_EVENT: wParam the event number, lParam the BroadcastEvent*) and be broadcast on
// the window's own subscriber list. The programs keep their one broadcaster without a window.
#include "device/events.h"
#include "win/dialog.h"
#include "win/messages.h"

constexpr UINT WM_BROADCAST_EVENT = WM_APP + 101;

class CBroadCastDlg : public CDialog, public CBroadCaster {
 public:
  static constexpr UINT IDD = 173;

  CBroadCastDlg() = default;
  ~CBroadCastDlg() override;

  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
