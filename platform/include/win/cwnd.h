#pragma once

// CWnd: the MFC-style object over a window handle. Handlers are virtual OnXxx members as in MFC;
// the message map is a per-object table filled in constructors (MapCommand, MapNotify,
// MapMessage) in place of the MFC macros. Every handler that is not overridden does the default
// processing of its message, as MFC's do.
#include <functional>
#include <memory>
#include <vector>

#include "win/cstring.h"
#include "win/gdi_classes.h"
#include "win/window.h"

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCTW*;

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
using LPNMHDR = NMHDR*;

// Tool tips: the window that enabled them is asked for a control's text when the mouse rests on
// the control (idFrom is the control's handle, uFlags has TTF_IDISHWND). A text set in szText or
// lpszText is shown by the cursor; no text shows nothing.
constexpr UINT TTN_FIRST = static_cast<UINT>(-520);
constexpr UINT TTN_NEEDTEXTW = TTN_FIRST - 10;
constexpr UINT TTN_NEEDTEXT = TTN_NEEDTEXTW;
constexpr UINT TTF_IDISHWND = 0x1;
struct NMTTDISPINFOW {
  NMHDR hdr;
  LPWSTR lpszText;
  WCHAR szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
using NMTTDISPINFO = NMTTDISPINFOW;

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x1;
constexpr UINT ODA_SELECT = 0x2;
constexpr UINT ODA_FOCUS = 0x4;
constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_DISABLED = 0x4;
constexpr UINT ODS_FOCUS = 0x10;

constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// A menu; only the window's system menu is used.
class CMenu {
 public:
  HMENU m_hMenu = nullptr;
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCWSTR text = nullptr) {
    return ::AppendMenuW(m_hMenu, flags, id, text);
  }
  operator HMENU() const { return m_hMenu; }
  static CMenu* FromHandle(HMENU menu);
};

class CWnd {
 public:
  HWND m_hWnd = nullptr;

  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // The object attached to the handle, or a wrapper that lives as long as the window.
  static CWnd* FromHandle(HWND hwnd);
  // Only an attached object (a created or subclassed window), else null.
  static CWnd* FromHandlePermanent(HWND hwnd);
  static CWnd* GetDesktopWindow();
  static CWnd* GetForegroundWindow();
  static CWnd* GetActiveWindow();
  static CWnd* GetFocus();

  // The z-order places SetWindowPos takes, as MFC spells them (&CWnd::wndTopMost).
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return GetSafeHwnd(); }

  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Routes the window's messages through this object; the control keeps its own behaviour as
  // the default processing.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // Not virtual: the classes below give their own Create of other arguments, which would hide it.
  BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();

  // State.
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, w, h, repaint);
  }
  void MoveWindow(LPCRECT r, BOOL repaint = TRUE) {
    MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
  }
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
  void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
  void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
  void ScreenToClient(LPRECT r) const;
  void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
  void ClientToScreen(LPRECT r) const;
  void CalcWindowRect(LPRECT clientRect, UINT adjustType = 0);
  void SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
  int GetWindowText(LPWSTR buffer, int max) const { return ::GetWindowTextW(m_hWnd, buffer, max); }
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  BOOL SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags) {
    return ::SetLayeredWindowAttributes(m_hWnd, key, alpha, flags);
  }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  CWnd* GetDlgItem(int id) const;
  CWnd* GetParent() const;
  CWnd* GetOwner() const { return GetParent(); }
  CWnd* GetTopLevelParent() const;
  void SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first, int last, int check);
  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  CMenu* GetSystemMenu(BOOL revert) const;

  // Painting.
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
  void ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr, UINT flags = 0);
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);

  // Messages and timers.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
  }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendDlgItemMessageW(m_hWnd, id, message, wParam, lParam);
  }
  int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = 0);

  // Focus and activation.
  CWnd* SetFocus();
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  CWnd* SetActiveWindow();
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
  void CenterWindow(CWnd* alternateOwner = nullptr);
  void SetCapture() { ::SetCapture(m_hWnd); }

  // Routing.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A control's chance to handle the notifications it sent to its parent (MFC reflection).
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void PostNcDestroy() {}
  // Default processing of the message being handled.
  LRESULT Default();

  // The message map: handlers per message, per command id and code, per notification.
  void MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);
  void MapCommand(UINT id, UINT code, std::function<void()> handler);
  void MapCommandRange(UINT firstId, UINT lastId, UINT code, std::function<void(UINT id)> handler);
  void MapNotify(UINT id, UINT code, std::function<void(NMHDR*, LRESULT*)> handler);

  // Handlers.
  virtual int OnCreate(LPCREATESTRUCT create);
  virtual void OnDestroy();
  virtual void OnNcDestroy();
  virtual void OnClose();
  virtual void OnTimer(UINT_PTR id);
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnSysCommand(UINT id, LPARAM lParam);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
  virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  virtual BOOL OnDeviceChange(UINT event, DWORD_PTR data);
  // The sender is the control that scrolled (an up-down control here: the layer has no scroll
  // bar controls), given as the window it is.
  virtual void OnHScroll(UINT code, UINT pos, CWnd* sender);
  virtual void OnVScroll(UINT code, UINT pos, CWnd* sender);
  virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

  // The hourglass while a long step runs; calls nest.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  // Tool tips for the window's child controls (TTN_NEEDTEXTW above); PreTranslateMessage feeds
  // the mouse to FilterToolTipMessage, which never takes a message away.
  BOOL EnableToolTips(BOOL enable = TRUE);
  void FilterToolTipMessage(MSG* msg);

  // How many of this object's handlers are running (nested loops make this more than one).
  int HandlersRunning() const { return dispatchDepth_; }

 protected:
  // Only for the z-order places above: an object naming one of the special handles.
  explicit CWnd(HWND special);
  // Dispatches a message to the OnXxx handlers and the message map; false when nothing took it.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Installs this object as the window procedure of `hwnd`, keeping `super` as the default.
  void hook(HWND hwnd);

 private:
  friend void deleteWindowObjectImpl(CWnd*);
  static LRESULT dispatch(CWnd* self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  struct Current {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  struct CommandEntry {
    UINT first, last, code;
    std::function<void(UINT)> handler;
  };
  struct NotifyEntry {
    UINT id, code;
    std::function<void(NMHDR*, LRESULT*)> handler;
  };
  std::vector<std::pair<UINT, std::function<LRESULT(WPARAM, LPARAM)>>> messageMap_;
  std::vector<CommandEntry> commandMap_;
  std::vector<NotifyEntry> notifyMap_;
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> super_;
  std::vector<Current> current_;
  int dispatchDepth_ = 0;
  bool deletePending_ = false;
  std::shared_ptr<bool> alive_;
};

// Shows the wait cursor for its lifetime.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();
};

namespace plat {
// Makes every loop run PreTranslateMessage along the target's parents and owners (and give the
// layer's own dialogs their keys). Window objects and dialog windows install it when made.
void installPreTranslateWalk();

// Deletes a window object now, or, when one of its handlers is still running (it is waiting in
// a nested loop: a message box, DoModal, a pumped wait), hides its window at once and deletes
// the object when the last of those handlers returns. Owners delete the windows they own
// through this.
void deleteWindowObject(CWnd* window);
}  // namespace plat
