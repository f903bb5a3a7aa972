/*
 * Binds CWnd objects to windows in the platform window tree, and gives windows that have no object
 * a lasting wrapper. hook attaches an object by storing it in the tree node and swapping the
 * node's proc for one that routes through dispatch. The previous proc is kept as super_ for
 * DefWindowProc, and Detach and the destructor put it back. FromHandle first looks for the
 * attached object, then for an existing or new wrapper in a map that a destroy observer clears.
 * dispatch tracks nesting depth and a shared alive flag, so an object deleted during its own
 * handler is freed only after the outermost call returns.
 */
#include "win/cwnd.h"

#include <map>

#include "plat/message_queue.h"
#include "plat/window_tree.h"
#include "win/dialog.h"
#include "win/message_box.h"
#include "win/window_dc.h"

namespace {

// Wrappers made by FromHandle for windows no object is attached to; they live as long as the
// window.
std::map<HWND, std::unique_ptr<CWnd>>& wrappers() {
  // Never destroyed: a wrapper must not outlive the tree, nor destroy a window it does not own.
  static auto& map = *new std::map<HWND, std::unique_ptr<CWnd>>;
  // The static initializer runs once, so the observer is registered on the first call only and
  // covers every wrapper made afterwards.
  static const int observer = plat::addDestroyObserver([](HWND hwnd) {
    auto it = map.find(hwnd);
    if (it == map.end()) return;
    // Clearing the handle before erasing means the wrapper's destructor finds m_hWnd null and does
    // not call DestroyWindow on a window that is already going away.
    it->second->m_hWnd = nullptr;
    map.erase(it);
  });
  (void)observer;
  return map;
}

// Menu wrappers made by CMenu::FromHandle are kept here by handle; this file never erases an
// entry.
std::map<HMENU, std::unique_ptr<CMenu>>& menus() {
  static auto& map = *new std::map<HMENU, std::unique_ptr<CMenu>>;
  return map;
}

// The walk of PreTranslateMessage from the target up through its parents and owners, as the
// MFC message pump does it.
bool walkPreTranslate(MSG& msg) {
  // Walks from the message's target up the GetParent chain; the first object whose
  // PreTranslateMessage returns true ends the walk with true.
  for (HWND h = msg.hwnd; h; h = ::GetParent(h)) {
    if (CWnd* w = CWnd::FromHandlePermanent(h)) {
      if (w->PreTranslateMessage(&msg)) return true;
    } else if (const plat::Window* node = plat::findWindow(h); node && node->className == u"#32770" &&
                                                               msg.message >= WM_KEYFIRST &&
                                                               msg.message <= WM_KEYLAST) {
      // The layer's own dialogs (message boxes, file dialogs) have no object but take their keys.
      if (IsDialogMessageW(h, &msg)) return true;
    }
  }
  // Reached when no window in the chain consumed the message, including when msg.hwnd is null.
  return false;
}

}  // namespace

// The static guard installs the hook once, however many CWnd objects are constructed; the default
// constructor calls this.
void plat::installPreTranslateWalk() {
  static const bool installed = [] {
    plat::setPreTranslateHook(walkPreTranslate);
    return true;
  }();
  (void)installed;
}

// Null gives null; otherwise every call for the same handle returns the same CMenu, created on the
// first request with only m_hMenu set.
CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  auto& slot = menus()[menu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = menu;
  }
  return slot.get();
}

// dispatch copies the alive_ pointer before calling handlers, so it can tell afterwards whether
// the object was deleted.
CWnd::CWnd() : alive_(std::make_shared<bool>(true)) {
  plat::installPreTranslateWalk();
}

// Used by the four marker objects below: the handle is a z-order constant, and this constructor
// does not install the pre-translate walk.
CWnd::CWnd(HWND special) : m_hWnd(special), alive_(std::make_shared<bool>(true)) {}

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::~CWnd() {
  *alive_ = false;
  // Clearing alive_ first lets any dispatch frame still on the stack see the object is gone. The
  // proc is restored only if this object is still the one attached, so destroy messages go to the
  // saved previous proc rather than to an object being destroyed.
  if (m_hWnd && plat::isWindow(m_hWnd)) {
    const HWND hwnd = m_hWnd;
    plat::Window* w = plat::findWindow(hwnd);
    if (w && w->object == this) {
      // The window outlives nothing of its object: its messages now get the default only.
      w->object = nullptr;
      w->proc = super_;
    }
    m_hWnd = nullptr;
    ::DestroyWindow(hwnd);
  }
}

// Returns the object attached through hook, or null when the handle is unknown or nothing is
// attached; it never creates a wrapper.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  plat::Window* w = plat::findWindow(hwnd);
  return w ? static_cast<CWnd*>(w->object) : nullptr;
}

// Lookup order: attached object, then an existing or new wrapper. Dead handles give null; the
// desktop window is accepted even when isWindow rejects it.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* w = FromHandlePermanent(hwnd)) return w;
  if (!plat::isWindow(hwnd) && hwnd != plat::desktopWindow()) return nullptr;
  // operator[] inserts an empty slot on the first lookup of a handle, which the next lines fill;
  // the map owns the wrapper until the destroy observer erases it.
  auto& slot = wrappers()[hwnd];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = hwnd;
  }
  return slot.get();
}

CWnd* CWnd::GetDesktopWindow() {
  return FromHandle(::GetDesktopWindow());
}
CWnd* CWnd::GetForegroundWindow() {
  return FromHandle(::GetForegroundWindow());
}
CWnd* CWnd::GetActiveWindow() {
  return FromHandle(::GetActiveWindow());
}
CWnd* CWnd::GetFocus() {
  return FromHandle(::GetFocus());
}

// Fails if this object already holds a window or the handle is dead. It only records the handle:
// the node's proc and object are untouched, so messages do not reach this object and
// FromHandlePermanent does not find it.
BOOL CWnd::Attach(HWND hwnd) {
  if (m_hWnd || !plat::isWindow(hwnd)) return FALSE;
  m_hWnd = hwnd;
  return TRUE;
}

// Restores the previous proc only if this object is the one attached; after a plain Attach it just
// clears m_hWnd. Returns the old handle, possibly null.
HWND CWnd::Detach() {
  const HWND hwnd = m_hWnd;
  if (plat::Window* w = plat::findWindow(hwnd); w && w->object == this) {
    w->object = nullptr;
    w->proc = super_;
  }
  m_hWnd = nullptr;
  return hwnd;
}

// The handle must be in the tree, because w is used without a check. The lambda captures this as a
// raw pointer, so the node's proc has to be restored (Detach, destructor) before the object goes;
// super_ keeps the previous proc for DefWindowProc.
void CWnd::hook(HWND hwnd) {
  plat::Window* w = plat::findWindow(hwnd);
  m_hWnd = hwnd;
  w->object = this;
  super_ = w->proc;
  w->proc = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) { return dispatch(this, h, m, wp, lp); };
}

// Refused when the handle is unknown, when this object already has a window, or when another
// object is attached.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  plat::Window* w = plat::findWindow(hwnd);
  if (!w || m_hWnd || w->object) return FALSE;
  // A wrapper made earlier by FromHandle gives way to the real object.
  if (auto it = wrappers().find(hwnd); it != wrappers().end()) {
    // Clearing the wrapper's handle first keeps its destructor from destroying the window being
    // subclassed.
    it->second->m_hWnd = nullptr;
    wrappers().erase(it);
  }
  hook(hwnd);
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  return Detach();
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* context) {
  // WS_CHILD is forced on, so Create always asks for a child window.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
  // Refused while this object still holds a window.
  if (m_hWnd) return FALSE;
  plat::CreateParams p;
  p.className = className ? className : u"";
  p.text = windowName ? windowName : u"";
  p.style = style;
  p.exStyle = exStyle;
  p.rect = rect;
  p.parent = parent ? parent->m_hWnd : nullptr;
  p.id = static_cast<int>(id);
  p.createParam = reinterpret_cast<LPARAM>(param);
  // createWindow receives this callback to hook this object to the new handle, so the window's
  // messages reach dispatch.
  p.attach = [this](HWND hwnd) { hook(hwnd); };
  return plat::createWindow(std::move(p)) ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
  return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // The HWND_* values travel as fake object pointers, as in MFC (&CWnd::wndTopMost ...).
  const HWND after = insertAfter ? insertAfter->m_hWnd : HWND_TOP;
  // A null insertAfter means HWND_TOP.
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

void CWnd::ScreenToClient(LPRECT r) const {
  // Both corners are mapped separately and written back into r, which must not be null.
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ::ScreenToClient(m_hWnd, &a);
  ::ScreenToClient(m_hWnd, &b);
  *r = {a.x, a.y, b.x, b.y};
}

void CWnd::ClientToScreen(LPRECT r) const {
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ::ClientToScreen(m_hWnd, &a);
  ::ClientToScreen(m_hWnd, &b);
  *r = {a.x, a.y, b.x, b.y};
}

// The second parameter is ignored, and the menu flag is always FALSE.
void CWnd::CalcWindowRect(LPRECT clientRect, UINT) {
  ::AdjustWindowRectEx(clientRect, GetStyle(), FALSE, GetExStyle());
}

void CWnd::GetWindowText(CString& text) const {
  // Allocates the length plus one for the terminator, then trims to the count actually copied.
  // Example: length 5 gives a buffer of 6; if 5 characters come back the string is resized to 5,
  // and if the call returns 0 the string is empty.
  const int n = GetWindowTextLength();
  std::u16string buffer(static_cast<std::size_t>(n) + 1, u'\0');
  const int got = ::GetWindowTextW(m_hWnd, buffer.data(), n + 1);
  buffer.resize(static_cast<std::size_t>(got));
  text = CString(std::move(buffer));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  const DWORD old = GetStyle();
  // Example: old 0x0F with remove 0x03 and add 0x10 gives 0x1C.
  const DWORD style = (old & ~remove) | add;
  // Nothing is written when the style would not change. Nonzero flags send a SetWindowPos that
  // keeps size, position and z-order.
  if (style == old) return FALSE;
  ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  const DWORD old = GetExStyle();
  // Works like ModifyStyle, on the extended style.
  const DWORD style = (old & ~remove) | add;
  if (style == old) return FALSE;
  ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(style));
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
  return TRUE;
}

// These getters may return a FromHandle wrapper rather than an attached object; it lasts until the
// window is destroyed.
CWnd* CWnd::GetDlgItem(int id) const {
  return FromHandle(::GetDlgItem(m_hWnd, id));
}
CWnd* CWnd::GetParent() const {
  return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::GetTopLevelParent() const {
  return FromHandle(plat::topLevelOf(m_hWnd));
}

// A missing item empties text; the return value is the text length.
int CWnd::GetDlgItemText(int id, CString& text) const {
  if (CWnd* item = GetDlgItem(id)) {
    item->GetWindowText(text);
  } else {
    text.Empty();
  }
  return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  CString text;
  // Signed mode reinterprets the bits, so 0xFFFFFFFF is shown as -1.
  if (isSigned) {
    text.Format(u"%d", static_cast<int>(value));
  } else {
    text.Format(u"%u", value);
  }
  SetDlgItemText(id, text);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* ok, BOOL isSigned) const {
  CString text;
  GetDlgItemText(id, text);
  const std::u16string& s = text.str();
  // Accepts blanks around the number, a sign only when isSigned, and decimal digits; any other
  // character fails.
  std::size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  if (isSigned && i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  long long value = 0;
  bool digits = false;
  // Reading stops once value passes 0xFFFFFFFF, so the long long cannot overflow; any digits left
  // unread then make i short of the end and the check below fail.
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9' && value <= 0xFFFFFFFFll) {
    value = value * 10 + (s[i++] - u'0');
    digits = true;
  }
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  // Example: signed "-2147483648" reads 2147483648, which is within 0x7FFFFFFF+1 and is returned
  // as 0x80000000; unsigned "4294967296" exceeds 0xFFFFFFFF and fails. On failure *ok is FALSE and
  // 0 is returned.
  const bool good =
      digits && i == s.size() && value <= (isSigned ? 0x7FFFFFFFll + (negative ? 1 : 0) : 0xFFFFFFFFll);
  if (ok) *ok = good ? TRUE : FALSE;
  if (!good) return 0;
  return static_cast<UINT>(negative ? -value : value);
}

void CWnd::CheckDlgButton(int id, UINT check) {
  SendDlgItemMessage(id, 0x00F1 /*BM_SETCHECK*/, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  return static_cast<UINT>(::SendDlgItemMessageW(m_hWnd, id, 0x00F0 /*BM_GETCHECK*/, 0, 0));
}

void CWnd::CheckRadioButton(int first, int last, int check) {
  // Each id in the inclusive range gets 1 if it equals check and 0 otherwise; a check outside the
  // range clears them all.
  for (int id = first; id <= last; ++id) CheckDlgButton(id, id == check ? 1 : 0);
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL big) const {
  // Reads the icons from the tree node instead of sending a message; an unknown handle gives null.
  const plat::Window* w = plat::findWindow(m_hWnd);
  return w ? (big ? w->bigIcon : w->smallIcon) : nullptr;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const {
  return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}

// The region argument is ignored; only rect and flags reach the system call.
BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn*, UINT flags) {
  return ::RedrawWindow(m_hWnd, rect, nullptr, flags);
}

// Each call takes a DC from the system, which is handed back through ReleaseDC on the same window.
CDC* CWnd::GetDC() {
  return CDC::FromHandle(::GetDC(m_hWnd));
}
CDC* CWnd::GetWindowDC() {
  return CDC::FromHandle(::GetWindowDC(m_hWnd));
}
int CWnd::ReleaseDC(CDC* dc) {
  return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0;
}

CWnd* CWnd::SetFocus() {
  return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::SetActiveWindow() {
  return FromHandle(::SetActiveWindow(m_hWnd));
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  // Centering area: for a child, the parent's client rect, which matches MoveWindow's child
  // coordinates; otherwise the owner's window rect if it is visible, or the work area of the
  // window's monitor. Example: area 0..1000 and width 300 give left (0+1000-300)/2 = 350.
  RECT area;
  const HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetParent(m_hWnd);
  const bool child = (GetStyle() & WS_CHILD) != 0;
  if (child) {
    ::GetClientRect(::GetParent(m_hWnd), &area);
  } else if (owner && ::IsWindowVisible(owner)) {
    ::GetWindowRect(owner, &area);
  } else {
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &info);
    area = info.rcWork;
  }
  RECT r;
  ::GetWindowRect(m_hWnd, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  MoveWindow((area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2, w, h);
}

LRESULT CWnd::dispatch(CWnd* self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Depth counts nested dispatches on this object, and current_ stacks the message so Default can
  // replay it.
  const std::shared_ptr<bool> alive = self->alive_;
  ++self->dispatchDepth_;
  self->current_.push_back({message, wParam, lParam});
  const LRESULT result = self->WindowProc(message, wParam, lParam);
  if (!*alive) return result;  // the handler deleted its own object
  self->current_.pop_back();
  // On WM_NCDESTROY for its own window the object is detached, and PostNcDestroy runs with the
  // depth lowered. A deleteWindowObject call there with no outer frame therefore deletes at once;
  // with outer frames, deletion waits for the outermost frame.
  if (message == WM_NCDESTROY && self->m_hWnd == hwnd) {
    self->m_hWnd = nullptr;
    if (plat::Window* w = plat::findWindow(hwnd); w && w->object == self) w->object = nullptr;
    --self->dispatchDepth_;
    self->PostNcDestroy();
    if (!*alive) return result;
    ++self->dispatchDepth_;
  }
  if (--self->dispatchDepth_ == 0 && self->deletePending_) {
    // Once only: a destructor that destroys its window dispatches to the object again.
    self->deletePending_ = false;
    delete self;
  }
  return result;
}

LRESULT CWnd::Default() {
  // Outside any dispatch there is no message to replay, so it returns 0.
  if (current_.empty()) return 0;
  const Current c = current_.back();
  return DefWindowProc(c.message, c.wParam, c.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed window's saved previous proc takes priority over the system default.
  if (super_) return super_(m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // OnWndMsg returns FALSE when no handler took the message, which then gets the default.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::PreTranslateMessage(MSG* msg) {
  FilterToolTipMessage(msg);
  // Returning FALSE lets the walk continue to the parent.
  return FALSE;
}

void plat::deleteWindowObject(CWnd* window) {
  deleteWindowObjectImpl(window);
}

void deleteWindowObjectImpl(CWnd* window) {
  if (!window) return;
  // With no dispatch of this object on the stack the object is deleted at once; otherwise deletion
  // waits until dispatch unwinds to depth 0.
  if (window->dispatchDepth_ == 0) {
    delete window;
    return;
  }
  // A handler of this object waits in a nested loop: the object must outlive it. The window
  // disappears now; the object goes when that handler returns.
  window->deletePending_ = true;
  if (window->m_hWnd) ::ShowWindow(window->m_hWnd, SW_HIDE);
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
  return ::MessageBoxW(m_hWnd, text, caption, type);
}
