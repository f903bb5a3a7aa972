/*
 * Builds dialogs from registered templates and runs them as modal or modeless windows.
 * createDialogWindow makes a "#32770" window, creates each template control with the GUI font,
 * sends WM_INITDIALOG and only then shows the window. CDialog::DoModal disables the top-level
 * owner, builds the dialog through createFromTemplate and runs runModalLoop until EndDialog stores
 * a result other than -1 or the window is gone, then re-enables the owner and destroys the dialog.
 * Key messages reach IsDialogMessageW through PreTranslateMessage, and OK or Cancel clicks reach
 * OnOK and OnCancel through OnCommand.
 */
#include "win/dialog.h"

#include "plat/key_state.h"
#include "plat/message_queue.h"
#include "plat/raster_dc.h"
#include "plat/window_tree.h"
#include "win/controls.h"
#include "win/message_box.h"

namespace {

// Custom controls, and any value outside the listed kinds, use the template's own className.
std::u16string controlClassName(const plat::DialogControl& c) {
  switch (c.kind) {
    case plat::ControlClass::Button:
      return u"Button";
    case plat::ControlClass::Static:
      return u"Static";
    case plat::ControlClass::Edit:
      return u"Edit";
    case plat::ControlClass::ListBox:
      return u"ListBox";
    case plat::ControlClass::ComboBox:
      return u"ComboBox";
    case plat::ControlClass::UpDown:
      return u"msctls_updown32";
    case plat::ControlClass::Tab:
      return u"SysTabControl32";
    case plat::ControlClass::Progress:
      return u"msctls_progress32";
    case plat::ControlClass::Custom:
      return c.className;
  }
  return c.className;
}

RECT placeTopLevel(SIZE client, DWORD style, DWORD exStyle, HWND owner) {
  RECT r{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  RECT area;
  if (owner && IsWindowVisible(owner)) {
    GetWindowRect(owner, &area);
  } else {
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &info);
    area = info.rcWork;
  }
  const LONG x = std::max(area.left, (area.left + area.right - w) / 2);
  const LONG y = std::max(area.top, (area.top + area.bottom - h) / 2);
  return {x, y, x + w, y + h};
}

// The dialog class: WM_CLOSE is Cancel, and the default button id is kept.
LRESULT dialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  plat::Window* w = plat::findWindow(hwnd);
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;  // the first control takes the focus
    case WM_CLOSE:
      // Closing becomes an IDCANCEL click on the command path; the button handle is null when the
      // dialog has no IDCANCEL control.
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
      return 0;
    case DM_GETDEFID: {
      // The first button whose low four style bits are BS_DEFPUSHBUTTON gives the id; with none,
      // IDOK is reported.
      for (HWND child : w->children) {
        const plat::Window* c = plat::findWindow(child);
        if (c->className == u"Button" && (c->style & 0xF) == BS_DEFPUSHBUTTON)
          return MAKELONG(static_cast<WORD>(c->id), DC_HASDEFID);
      }
      return MAKELONG(IDOK, DC_HASDEFID);
    }
    case DM_SETDEFID:
      // Only a plain push button with id wParam is promoted, and every default push button with
      // another id is turned back into a plain one.
      for (HWND child : w->children) {
        plat::Window* c = plat::findWindow(child);
        if (c->className != u"Button") continue;
        const DWORD type = c->style & 0xF;
        if (c->id == static_cast<int>(wParam) && type == BS_PUSHBUTTON) {
          SendMessageW(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        } else if (c->id != static_cast<int>(wParam) && type == BS_DEFPUSHBUTTON) {
          SendMessageW(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
      }
      return TRUE;
    case WM_ERASEBKGND: {
      // A WM_CTLCOLORDLG handler may choose the brush; when none is returned, the button-face
      // colour is used.
      HBRUSH brush = reinterpret_cast<HBRUSH>(
          SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace plat {

WindowProcedure dialogClassProcedure() {
  return dialogClassProc;
}

// Returns null when the window cannot be made or is destroyed while its controls are created or
// during WM_INITDIALOG. Sizes are pixels when dialog.pixels is set, otherwise dialog units.
HWND createDialogWindow(const DialogTemplate& dialog, HWND parent, std::function<void(HWND)> attach,
                        LPARAM initParam) {
  installPreTranslateWalk();
  const SIZE client = dialog.pixels ? dialog.size : dialogUnitsToPixels(dialog.size);
  // WS_VISIBLE is removed so the window stays hidden while controls are added and WM_INITDIALOG
  // runs.
  DWORD style = dialog.style & ~WS_VISIBLE;
  if (!parent) style &= ~WS_CHILD;  // without a parent the dialog is a top-level window
  CreateParams p;
  p.className = u"#32770";
  p.text = dialog.caption;
  p.style = style;
  // A dialog made to sit in another (DS_CONTROL) lets the keyboard walk into its controls.
  p.exStyle = dialog.exStyle |
              ((style & (WS_CHILD | DS_CONTROL)) == (WS_CHILD | DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
  p.parent = parent;
  // A child dialog sits at 0,0 in its parent, sized to its frame; a top-level one is placed
  // relative to the parent's top-level window.
  if (style & WS_CHILD) {
    RECT r{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&r, style, FALSE, dialog.exStyle);
    p.rect = {0, 0, r.right - r.left, r.bottom - r.top};
  } else {
    p.rect = placeTopLevel(client, style, dialog.exStyle, parent ? topLevelOf(parent) : nullptr);
  }
  p.attach = std::move(attach);
  const HWND hwnd = createWindow(std::move(p));
  if (!hwnd) return nullptr;
  const HFONT font = defaultGuiFont();
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Controls are made in template order; one that fails to create is skipped and the rest are
  // still made.
  for (const DialogControl& c : dialog.controls) {
    CreateParams cp;
    cp.className = controlClassName(c);
    cp.text = c.text;
    cp.style = c.style | WS_CHILD;
    cp.exStyle = c.exStyle;
    cp.rect = dialog.pixels ? c.rect : dialogUnitsToPixels(c.rect);
    cp.parent = hwnd;
    cp.id = c.id;
    const HWND control = createWindow(std::move(cp));
    if (!control) continue;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Only combo and list boxes take the items, added in order.
    for (const auto& item : c.items) {
      if (c.kind == ControlClass::ComboBox)
        SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
      if (c.kind == ControlClass::ListBox)
        SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
  }
  // Creating a control can run code that destroys the dialog, so the handle is checked again.
  if (!isWindow(hwnd)) return nullptr;
  const auto stops = tabStops(hwnd);
  // The first tab stop goes in wParam; a nonzero return, as CDialog::OnInitDialog gives, focuses
  // it and selects an edit's text.
  const HWND focus = stops.empty() ? nullptr : stops.front();
  if (SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam) && focus &&
      isWindow(focus))
    focusAndSelect(focus);
  if (!isWindow(hwnd)) return nullptr;
  // Modal dialogs have WS_VISIBLE cleared and are shown by DoModal instead.
  if ((dialog.style & WS_VISIBLE) && !findWindow(hwnd)->hiddenByCall) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

}  // namespace plat

// Only a window with a permanent CDialog object is ended; any other handle gives FALSE.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  if (auto* d = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(dialog))) {
    d->EndDialog(static_cast<int>(result));
    return TRUE;
  }
  return FALSE;
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_lpszTemplateName(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

// Fails when no template has the id or this object already has a window. Modal dialogs lose
// WS_VISIBLE and WS_CHILD so they are top-level and hidden until DoModal shows them.
BOOL CDialog::createFromTemplate(HWND parent) {
  const plat::DialogTemplate* t = plat::findDialogTemplate(static_cast<int>(m_lpszTemplateName));
  if (!t || m_hWnd) return FALSE;
  plat::DialogTemplate dialog = *t;
  if (m_modal) dialog.style &= ~(WS_VISIBLE | WS_CHILD);
  return plat::createDialogWindow(dialog, parent, [this](HWND hwnd) { hook(hwnd); }) ? TRUE : FALSE;
}

// The stored parent changes only when a new one is given; -1 means EndDialog has not been called.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_lpszTemplateName = templateId;
  if (parent) m_pParentWnd = parent;
  m_modal = false;
  m_nModalResult = -1;
  return createFromTemplate(parent ? parent->m_hWnd : nullptr);
}

INT_PTR CDialog::DoModal() {
  // The owner is disabled only if it was enabled, so an already disabled owner is not enabled
  // afterwards.
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
  owner = owner ? plat::topLevelOf(owner) : nullptr;
  const bool disableOwner = owner && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  m_modal = true;
  m_nModalResult = -1;
  // Failure returns -1, the same value as a dialog that never ended.
  if (!createFromTemplate(owner)) {
    if (disableOwner) ::EnableWindow(owner, TRUE);
    m_modal = false;
    return -1;
  }
  const HWND hwnd = m_hWnd;
  // If OnInitDialog already called EndDialog, the dialog is never shown and the loop exits at
  // once.
  if (m_nModalResult == -1 && !plat::findWindow(hwnd)->hiddenByCall) ShowWindow(SW_SHOW);
  plat::runModalLoop([&] { return m_nModalResult != -1 || !plat::isWindow(hwnd); });
  // The owner is re-enabled before the dialog is destroyed, so the activation has an enabled
  // window to return to.
  if (disableOwner && plat::isWindow(owner)) {
    ::EnableWindow(owner, TRUE);
    if (::IsWindowVisible(owner)) ::SetActiveWindow(owner);
  }
  if (plat::isWindow(hwnd)) ::DestroyWindow(hwnd);
  m_modal = false;
  // -1 when the window went away or the loop met WM_QUIT before EndDialog, as in MFC.
  return m_nModalResult;
}

// The stored result is what ends DoModal's loop; a modal window is destroyed by DoModal, not here.
void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  // A modeless dialog only hides, as Win32's EndDialog does for it.
  if (!m_modal && m_hWnd) ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When UpdateData(TRUE) fails, the dialog stays open and no result is stored.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // The base class's result is ignored.
  CWnd::PreTranslateMessage(msg);
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  // A child dialog built as a control (DS_CONTROL) leaves the keys to the dialog around it.
  if ((GetStyle() & (WS_CHILD | DS_CONTROL)) == (WS_CHILD | DS_CONTROL)) return FALSE;
  return IsDialogMessageW(m_hWnd, msg);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Handlers reached through the base class come first; only unhandled BN_CLICKED for IDOK or
  // IDCANCEL fall back.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      OnCancel();
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (CWnd::OnWndMsg(message, wParam, lParam, result)) return TRUE;
  // OnInitDialog's return value decides whether createDialogWindow sets the focus.
  if (message != WM_INITDIALOG) return FALSE;
  *result = OnInitDialog();
  return TRUE;
}

void CDialog::NextDlgCtrl() const {
  // A synthetic Tab key-down, addressed to the focused window or the dialog, runs the usual
  // tab-stop walk.
  MSG m{::GetFocus() ? ::GetFocus() : m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  IsDialogMessageW(m_hWnd, &m);
}

void CDialog::PrevDlgCtrl() const {
  // The tab walk reads Shift to go backwards, so Shift is forced down for the call and its old
  // state is restored.
  const bool shift = plat::keyDown(VK_SHIFT);
  plat::setKeyDown(VK_SHIFT, true);
  NextDlgCtrl();
  plat::setKeyDown(VK_SHIFT, shift);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control) ::SetFocus(control->m_hWnd);
}
