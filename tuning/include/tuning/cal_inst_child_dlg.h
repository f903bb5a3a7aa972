#pragma once

// The calibration screen's instruction and status panel. It lays itself out for each screen
// state (0 hidden; 1, 2 sampling; 3, 4 waiting for release; 5 exit question; 6, 7 apply question;
// 8, 9 errors), shows the coordinate readout and the countdown, and turns keys (polled by the
// screen's key timer) and its buttons into commands it posts to the screen.
#include "app/my_color_button.h"
#include "device/stop_watch.h"
#include "res/cal_inst_ids.h"
#include "tuning/point_dev.h"
#include "win/cstring.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"
#include "win/messages.h"

// wParam: one of CCalInstChildDlg::Command; lParam 0.
constexpr UINT WM_CAL_PANEL_COMMAND = WM_APP + 1001;

class CCalInstChildDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = res::cal_inst::kTemplate;
  static constexpr UINT_PTR kReadoutTimer = 1;
  static constexpr UINT kReadoutTimeoutMs = 1500;
  enum Command : WPARAM {
    kCancel = 1,
    kUndo = 2,
    kApply = 3,
    kRestart = 4,
    kDiscardAndRestart = 5,
    kDiscardAndClose = 6,
  };

  CCalInstChildDlg(CWnd* screen, CWnd* screenPicture, UINT commandMessage);
  ~CCalInstChildDlg() override;

  BOOL Create(CWnd* parent);
  int State() const { return m_state; }
  void SetState(int state);
  void PlaceNearPoint(POINT p) { PlaceNear(p.x, p.y); }
  void PlaceNear(int x, int y);
  void CenterInScreen();
  void ShowReadout(const POINTDEV* point, int stable);
  void ShowCountdown(int ms);
  void SetDetailText(const CString* text);
  void HideReadout();
  void HideCountdown();
  void HideAll();
  void PollKeys();

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnTimer(UINT_PTR id) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

 private:
  void SetUpControls();
  void Post(Command command);
  void ShowItem(int id, bool show);
  static void SetBrush(CBrush& brush, COLORREF colour);

  CWnd* m_screen;
  CWnd* m_picture;
  UINT m_commandMessage;
  int m_state = 0;
  UINT m_readoutTimeout = kReadoutTimeoutMs;
  CStopWatch m_readoutWatch;
  CBrush m_backBrush, m_accentBrush, m_frameTopLeft, m_frameBottomRight, m_stableBrush, m_unstableBrush;
  CFont m_font12, m_font11, m_font10, m_font9;
  COLORREF m_readoutBack = RGB(224, 230, 255);
  CMyColorButton m_apply, m_retry, m_cancel;
  int m_stable = 0;
};
