/*
 * Runs the calibration screen's instruction panel, a child dialog whose look follows a panel state
 * and whose answers go back to the screen window as posted command messages. SetState hides every
 * control, then places, labels and shows the ones the state's layout lists, draws a three-pixel
 * frame and resizes the panel. While sampling, the screen feeds it coordinates and a countdown. A
 * 200 ms timer hides the readout once m_readoutTimeout passes without a new point. Buttons and
 * polled keys each post a command and hide the panel, and OnCtlColor paints controls from brushes
 * kept by SetUpControls and SetState.
 */
#include "tuning/cal_inst_child_dlg.h"

#include <algorithm>
#include <array>

#include "app/control_font.h"
#include "cal_inst_layouts.h"
#include "device/result_codes.h"
#include "win/controls.h"
#include "win/gdi.h"
#include "win/window.h"

using namespace res::cal_inst;

namespace {

// Thickness in pixels of each frame strip. The frame is drawn only when both panel sides are
// larger than this.
constexpr int kFrameWidth = 3;
// Pixels kept between the panel and the point it is placed near.
constexpr int kPlaceGap = 30;

constexpr COLORREF kKeyText = RGB(112, 0, 194);
constexpr COLORREF kWarningText = RGB(255, 100, 150);

// The set of controls HideAll hides. Any control a layout shows must be here, or it would stay
// visible from an earlier state.
constexpr std::array<int, 19> kControls = {kTitle,     kFirstLine,   kSecondLine,  kCoordLabel,  kCountdown,
                                           kKeyLine1,  kKeyLine2,    kKeyLine3,    kReadout,     kDetail,
                                           kSeparator, kFrameTop,    kFrameBottom, kFrameLeft,   kFrameRight,
                                           kIndicator, kApplyButton, kRetryButton, kCancelButton};

bool KeyDown(int vk) {
  // The high bit reports whether the key is down at the moment of the call, not a press event. A
  // held key therefore acts on every poll.
  return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}
bool Sampling(CCalInstChildDlg::PanelState state) {
  return state == CCalInstChildDlg::kPanelSamplingBasic || state == CCalInstChildDlg::kPanelSamplingPrecise;
}

}  // namespace

// Keeps the window that commands are posted to and the picture control the panel centres in. The
// window itself is made by Create.
CCalInstChildDlg::CCalInstChildDlg(CWnd* screen, CWnd* screenPicture, UINT commandMessage)
    : CDialog(kTemplateId, screen),
      m_screen(screen),
      m_picture(screenPicture),
      m_commandMessage(commandMessage) {}

CCalInstChildDlg::~CCalInstChildDlg() {
  DestroyWindow();
}

BOOL CCalInstChildDlg::Create(CWnd* parent) {
  return CDialog::Create(kTemplateId, parent);
}

BOOL CCalInstChildDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Hidden bypasses the same-state check in SetState, so this call always runs and the panel
  // starts with every control hidden.
  SetState(kPanelHidden);
  SetUpControls();
  // Each button posts its command and hides the panel, matching the keys PollKeys handles in the
  // apply states.
  MapCommand(kApplyButton, BN_CLICKED, [this] {
    Post(kApply);
    SetState(kPanelHidden);
  });
  MapCommand(kRetryButton, BN_CLICKED, [this] {
    Post(kDiscardAndRestart);
    SetState(kPanelHidden);
  });
  MapCommand(kCancelButton, BN_CLICKED, [this] {
    Post(kDiscardAndClose);
    SetState(kPanelHidden);
  });
  return TRUE;
}

void CCalInstChildDlg::SetBrush(CBrush& brush, COLORREF colour) {
  // Deleting first lets the same CBrush be rebuilt in a new colour on every state change.
  brush.DeleteObject();
  brush.CreateSolidBrush(colour);
}

void CCalInstChildDlg::SetUpControls() {
  SetBrush(m_backBrush, RGB(255, 255, 255));
  // The font is sized from the first control in the list. If that control is missing, the whole
  // group keeps its font, and no control gets the font while it has no handle.
  const auto sized = [this](CFont& font, int points, std::initializer_list<int> ids) {
    CWnd* first = GetDlgItem(*ids.begin());
    if (!first) return;
    SetControlPointSize(*first, font, points, points);
    for (int id : ids)
      if (CWnd* control = GetDlgItem(id); control && font.m_hObject) control->SetFont(&font);
  };
  sized(m_font12, 12, {kTitle});
  sized(m_font11, 11, {kCoordLabel, kReadout});
  sized(m_font9, 9, {kDetail});
  sized(m_font10, 10, {kFirstLine, kSecondLine, kCountdown, kKeyLine1, kKeyLine2, kKeyLine3});
  SetBrush(m_frameTopLeft, RGB(230, 220, 250));
  SetBrush(m_frameBottomRight, RGB(200, 190, 200));
  SetBrush(m_stableBrush, RGB(153, 102, 255));
  SetBrush(m_unstableBrush, RGB(249, 180, 202));
  for (auto [button, id] :
       {std::pair{&m_apply, kApplyButton}, {&m_retry, kRetryButton}, {&m_cancel, kCancelButton}}) {
    button->Attach(id, this);
    button->SetTextColor(kKeyText);
    button->SetDisabledTextColor(RGB(224, 230, 255));
    button->SetFaceColor(RGB(255, 255, 255));
  }
}

void CCalInstChildDlg::ShowItem(int id, bool show) {
  if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CCalInstChildDlg::HideAll() {
  for (int id : kControls) ShowItem(id, false);
}

void CCalInstChildDlg::SetState(PanelState state) {
  // A repeat of the current state does nothing, except kPanelHidden, which always runs again so
  // that a hide can be forced.
  if (state != kPanelHidden && state == m_state) return;
  m_state = state;
  HideAll();
  const std::optional<CalInstLayout> layout = CalInstLayoutFor(state);
  // No layout, for hidden or an unknown state, hides the whole panel window.
  if (!layout) {
    ShowWindow(SW_HIDE);
    Invalidate();
    return;
  }
  SetBrush(m_backBrush, layout->background);
  // Layouts without an accent keep the accent brush left by an earlier state.
  if (layout->accent) SetBrush(m_accentBrush, *layout->accent);
  // OnCtlColor uses this as the opaque background colour of the readout and countdown.
  m_readoutBack = layout->background;
  for (const CalInstItem& item : layout->items) {
    CWnd* control = GetDlgItem(item.id);
    if (!control) continue;
    control->MoveWindow(item.x, item.y, item.w, item.h);
    // A textId of 0 leaves the control's text as it is, such as text set by ShowReadout or
    // SetDetailText.
    if (item.textId) {
      CString text;
      text.LoadString(item.textId);
      control->SetWindowText(text);
    }
    // Items with show false stay hidden after HideAll until ShowReadout, ShowCountdown or
    // SetDetailText shows them.
    if (item.show) control->ShowWindow(SW_SHOW);
  }
  const int w = layout->size.cx, h = layout->size.cy;
  // Example: a 340×206 layout gets top (0, 0, 340, 3), left (0, 0, 3, 206), bottom (0, 203, 340,
  // 3) and right (337, 0, 3, 206).
  if (w > kFrameWidth && h > kFrameWidth) {
    const struct {
      int id, x, y, w, h;
    } strips[] = {{kFrameTop, 0, 0, w, kFrameWidth},
                  {kFrameLeft, 0, 0, kFrameWidth, h},
                  {kFrameBottom, 0, h - kFrameWidth, w, kFrameWidth},
                  {kFrameRight, w - kFrameWidth, 0, kFrameWidth, h}};
    for (const auto& s : strips)
      if (CWnd* strip = GetDlgItem(s.id)) {
        strip->MoveWindow(s.x, s.y, s.w, s.h);
        strip->ShowWindow(SW_SHOW);
      }
    // The panel is resized and shown only inside this branch, so a layout of 3 pixels or less
    // keeps its old size.
    SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
  }
  Invalidate();
}

void CCalInstChildDlg::PlaceNear(int x, int y) {
  if (m_state == kPanelHidden) return;
  CRect r;
  GetWindowRect(&r);
  // Prefers above-left of the point. An axis that would go negative flips to the other side.
  // Example: point (100, 500), panel 340×206 gives left 100−340−30 = −270, which becomes 130, and
  // top 500−206−30 = 264.
  int left = x - r.Width() - kPlaceGap;
  int top = y - r.Height() - kPlaceGap;
  if (left < 0) left = x + kPlaceGap;
  if (top < 0) top = y + kPlaceGap;
  SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Invalidate();
}

void CCalInstChildDlg::CenterInScreen() {
  if (m_state == kPanelHidden || !m_picture) return;
  CRect panel, area;
  GetWindowRect(&panel);
  m_picture->GetClientRect(&area);
  // Half the spare room on each axis, clamped to 0 when the panel is larger than the picture.
  const int left = std::max(0, (area.Width() - panel.Width()) >> 1);
  const int top = std::max(0, (area.Height() - panel.Height()) >> 1);
  SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CCalInstChildDlg::ShowReadout(const POINTDEV* point, int stable) {
  // Ignored outside the sampling states. A null point hides the readout and countdown instead.
  if (!Sampling(m_state)) return;
  if (!point) {
    HideReadout();
    return;
  }
  // Restarting the timer and stopwatch on each point keeps the readout up for as long as points
  // keep coming.
  KillTimer(kReadoutTimer);
  m_stable = stable;
  CString text;
  // CString::Format with a number loads the format from string resource 164.
  text.Format(164u, static_cast<int>(point->x), static_cast<unsigned>(point->y));
  SetDlgItemText(kReadout, text);
  ShowItem(kReadout, true);
  ShowItem(kIndicator, true);
  // The indicator is redrawn so that OnCtlColor picks the stable or unstable brush for the new
  // m_stable.
  if (CWnd* indicator = GetDlgItem(kIndicator)) indicator->Invalidate();
  m_readoutWatch.Restart();
  SetTimer(kReadoutTimer, 200, nullptr);
}

void CCalInstChildDlg::OnTimer(UINT_PTR id) {
  // Timers other than the readout timer go to the base class.
  if (id != kReadoutTimer) return CDialog::OnTimer(id);
  // Checked every 200 ms, so the hide can come up to one tick after m_readoutTimeout has passed.
  if (m_readoutWatch.HasElapsed(m_readoutTimeout)) {
    KillTimer(kReadoutTimer);
    HideReadout();
  }
}

void CCalInstChildDlg::HideReadout() {
  ShowItem(kReadout, false);
  ShowItem(kIndicator, false);
  ShowItem(kCountdown, false);
}

void CCalInstChildDlg::ShowCountdown(int ms) {
  if (!Sampling(m_state)) return;
  // Zero or a negative time hides the countdown.
  if (ms <= 0) {
    HideCountdown();
    return;
  }
  CString text;
  // Milliseconds become seconds for string resource 181. Example: 1500 gives 1.5.
  text.Format(181u, static_cast<double>(static_cast<float>(ms) / 1000.0f));
  SetDlgItemText(kCountdown, text);
  ShowItem(kCountdown, true);
}

void CCalInstChildDlg::HideCountdown() {
  ShowItem(kCountdown, false);
}

void CCalInstChildDlg::SetDetailText(const CString* text) {
  // Only the two error states have a detail box, and a null text is ignored.
  if ((m_state != kPanelPointError && m_state != kPanelCalcError) || !text) return;
  SetDlgItemText(kDetail, *text);
  ShowItem(kDetail, true);
}

void CCalInstChildDlg::Post(Command command) {
  // The command goes in wParam with lParam 0. Without a screen window nothing is sent.
  if (m_screen) m_screen->PostMessage(m_commandMessage, command, 0);
}

void CCalInstChildDlg::PollKeys() {
  switch (m_state) {
    case kPanelSamplingBasic:
    case kPanelSamplingPrecise:
    case kPanelReleaseBasic:
    case kPanelReleasePrecise:
      if (KeyDown(VK_ESCAPE)) {
        Post(kCancel);
        SetState(kPanelHidden);
      } else if (KeyDown(VK_DELETE)) {
        Post(kUndo);
      }
      break;
    case kPanelExitQuestion:
      // Y confirms the exit only while N is not also held. N alone does nothing.
      if (KeyDown('Y') && !KeyDown('N')) {
        Post(kCancel);
        SetState(kPanelHidden);
      }
      break;
    case kPanelApplyKeys:
    case kPanelApplyButtons:
      // When several keys are held, Y wins over R and R wins over Escape. With none of them held,
      // the break leaves the panel up.
      if (KeyDown('Y'))
        Post(kApply);
      else if (KeyDown('R'))
        Post(kDiscardAndRestart);
      else if (KeyDown(VK_ESCAPE))
        Post(kDiscardAndClose);
      else
        break;
      SetState(kPanelHidden);
      break;
    case kPanelPointError:
    case kPanelCalcError:
      // R restarts and Escape cancels. Any other key keeps the error panel showing.
      if (KeyDown('R'))
        Post(kRestart);
      else if (KeyDown(VK_ESCAPE))
        Post(kCancel);
      else
        break;
      SetState(kPanelHidden);
      break;
    case kPanelHidden:
    default:
      break;
  }
}

HBRUSH CCalInstChildDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The dialog background, or a call without a control, gets the panel's background brush.
  if (ctlColor == CTLCOLOR_DLG || !wnd) return static_cast<HBRUSH>(m_backBrush.m_hObject);
  const int id = wnd->GetDlgCtrlID();
  switch (id) {
    case kTitle:
      dc->SetTextColor(RGB(255, 255, 255));
      dc->SetBkMode(TRANSPARENT);
      return static_cast<HBRUSH>(m_accentBrush.m_hObject);
    case kCountdown:
    case kReadout:
      // The countdown always gets the opaque layout background. The readout gets it only while
      // sampling, and otherwise falls to the transparent default below.
      if (id == kCountdown || Sampling(m_state)) {
        dc->SetBkMode(OPAQUE);
        dc->SetBkColor(m_readoutBack);
        // Every layout gives the readout the panel's background colour.
        return static_cast<HBRUSH>(m_backBrush.m_hObject);
      }
      break;
    case kFrameTop:
    case kFrameLeft:
      return static_cast<HBRUSH>(m_frameTopLeft.m_hObject);
    case kFrameBottom:
    case kFrameRight:
      return static_cast<HBRUSH>(m_frameBottomRight.m_hObject);
    case kIndicator:
      // Any non-zero m_stable picks the stable colour.
      return static_cast<HBRUSH>((m_stable ? m_stableBrush : m_unstableBrush).m_hObject);
    case kFirstLine:
      // The first line shows in the warning colour only while sampling.
      if (Sampling(m_state)) dc->SetTextColor(kWarningText);
      break;
    default:
      // Every id from kKeyLine1 to kKeyLine3 inclusive gets the key colour.
      if (id >= kKeyLine1 && id <= kKeyLine3) dc->SetTextColor(kKeyText);
      break;
  }
  // Transparent on the panel: the layer paints a static on the brush it is given, so the
  // panel's own background brush stands for the hollow one.
  dc->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(m_backBrush.m_hObject);
}

const char* CalInstPanelStateName(CCalInstChildDlg::PanelState state) {
  switch (state) {
    case CCalInstChildDlg::kPanelHidden:
      return "kPanelHidden";
    case CCalInstChildDlg::kPanelSamplingBasic:
      return "kPanelSamplingBasic";
    case CCalInstChildDlg::kPanelSamplingPrecise:
      return "kPanelSamplingPrecise";
    case CCalInstChildDlg::kPanelReleaseBasic:
      return "kPanelReleaseBasic";
    case CCalInstChildDlg::kPanelReleasePrecise:
      return "kPanelReleasePrecise";
    case CCalInstChildDlg::kPanelExitQuestion:
      return "kPanelExitQuestion";
    case CCalInstChildDlg::kPanelApplyKeys:
      return "kPanelApplyKeys";
    case CCalInstChildDlg::kPanelApplyButtons:
      return "kPanelApplyButtons";
    case CCalInstChildDlg::kPanelPointError:
      return "kPanelPointError";
    case CCalInstChildDlg::kPanelCalcError:
      return "kPanelCalcError";
  }
  // Reached only for a number that no case names.
  return "?";
}

void PrintTo(CCalInstChildDlg::PanelState state, std::ostream* out) {
  PrintResultCode(CalInstPanelStateName(state), state, out);
}
