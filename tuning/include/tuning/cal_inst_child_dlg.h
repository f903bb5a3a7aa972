#pragma once

// The calibration screen's instruction and status panel. It lays itself out for each state the
// screen gives it (PanelState), shows the coordinate readout and the countdown, and turns keys
// (polled by the screen's key timer) and its buttons into commands it posts to the screen.
#include <cstdint>
#include <iosfwd>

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
  // What the panel shows. Any other number hides it, as kPanelHidden does.
  enum PanelState : std::int32_t {
    kPanelHidden = 0,
    kPanelSamplingBasic = 1,    // a mark to touch: the readout and the countdown
    kPanelSamplingPrecise = 2,  // the same with the precise calibration's title
    kPanelReleaseBasic = 3,     // the touch taken, waiting for the finger to leave
    kPanelReleasePrecise = 4,
    kPanelExitQuestion = 5,  // "Are you sure to exit ?" (the screen never asks it)
    kPanelApplyKeys = 6,     // the apply question with its key lines (the screen never asks it)
    kPanelApplyButtons = 7,  // the apply question with three buttons
    kPanelPointError = 8,    // measured points too far from their marks: the detail lists them
    kPanelCalcError = 9,     // the calculation failed otherwise: the detail says why
  };

  CCalInstChildDlg(CWnd* screen, CWnd* screenPicture, UINT commandMessage);
  ~CCalInstChildDlg() override;

  BOOL Create(CWnd* parent);
  PanelState State() const { return m_state; }
  // The same non-hidden state again changes nothing (the texts stay as they are).
  void SetState(PanelState state);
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
  PanelState m_state = kPanelHidden;
  UINT m_readoutTimeout = kReadoutTimeoutMs;
  CStopWatch m_readoutWatch;
  CBrush m_backBrush, m_accentBrush, m_frameTopLeft, m_frameBottomRight, m_stableBrush, m_unstableBrush;
  CFont m_font12, m_font11, m_font10, m_font9;
  COLORREF m_readoutBack = RGB(224, 230, 255);
  CMyColorButton m_apply, m_retry, m_cancel;
  int m_stable = 0;
};

// The enumerator's name ("kPanelApplyButtons"); "?" for a number that is none of them.
const char* CalInstPanelStateName(CCalInstChildDlg::PanelState state);
// GoogleTest's printer: the name and the number.
void PrintTo(CCalInstChildDlg::PanelState state, std::ostream* out);
