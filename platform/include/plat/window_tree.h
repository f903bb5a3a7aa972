#pragma once

// The window tree of the UI thread: every HWND names one Window node here. A child lives in
// its parent's client area and in its parent's z-order; a top-level window lives on the
// desktop in the global z-order (topmost windows first) and may have an owner. The tree keeps
// state only; messages go through the window procedure each node carries.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/types.h"

namespace plat {

using WindowProcedure = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct Window {
  HWND handle = nullptr;
  std::u16string className;
  std::u16string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  HWND parent = nullptr;       // children only
  HWND owner = nullptr;        // top-level windows only
  std::vector<HWND> children;  // z-order, topmost child first
  RECT rect{};                 // children: in the parent's client coordinates; top-level: screen coordinates
  WindowProcedure proc;
  HFONT font = nullptr;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  BYTE alpha = 255;  // WS_EX_LAYERED constant alpha
  bool minimized = false;
  HWND lastFocus = nullptr;  // top-level windows: the child that had the focus last
  bool paintPending = false;
  RECT invalid{};  // client coordinates, meaningful while paintPending
  bool eraseBackground = false;
  bool destroying = false;
  // Set when the window was hidden by a call rather than created hidden; a modal loop keeps
  // such a dialog hidden.
  bool hiddenByCall = false;
  std::intptr_t userData = 0;  // GWLP_USERDATA
  void* object = nullptr;      // the CWnd attached to the handle, if any
  // The retained raster and any per-window state other parts of the layer hang on the node.
  std::shared_ptr<void> raster;
  std::shared_ptr<void> controlState;
};

struct CreateParams {
  std::u16string className;
  std::u16string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};            // window rectangle, as in Window::rect
  HWND parent = nullptr;  // parent of a WS_CHILD window, owner of a top-level one
  int id = 0;
  WindowProcedure proc;
  // Called with the new handle before WM_CREATE, so that an object can attach to it.
  std::function<void(HWND)> attach;
  LPARAM createParam = 0;
};

// The built-in behaviour of a window class: the controls ("Button", "Edit", ...) and the dialog
// class "#32770"; other names get the default window procedure.
WindowProcedure classProcedure(std::u16string_view className);

// Creates the node, sends WM_CREATE (a -1 answer destroys it again and gives null), WM_SIZE and
// WM_MOVE, and shows it when WS_VISIBLE is set.
HWND createWindow(CreateParams params);
// Destroys the window, its owned windows and its children (children first get WM_DESTROY
// after their parent, as in Win32), kills its timers and drops its queued messages.
bool destroyWindow(HWND hwnd);

Window* findWindow(HWND hwnd);
bool isWindow(HWND hwnd);
HWND desktopWindow();
// Top-level windows in z-order, front first.
std::vector<HWND> topLevelWindows();
// Every live window, top-level windows in z-order each followed by its descendants.
std::vector<HWND> allWindows();
HWND topLevelOf(HWND hwnd);
bool isChildStyle(const Window& w);
// The window itself and all its ancestors are visible.
bool isReallyVisible(HWND hwnd);
// The window and every ancestor are enabled.
bool isReallyEnabled(HWND hwnd);

// The control's group among its siblings: from the nearest WS_GROUP control at or before it up to
// the next WS_GROUP control, in z-order (the order a dialog's controls were made).
std::vector<HWND> groupOf(HWND control);

// Frame thickness for a style pair (caption, borders, client edge), the same numbers that
// AdjustWindowRectEx and GetSystemMetrics report.
RECT frameInsets(DWORD style, DWORD exStyle);
RECT windowRectOnScreen(HWND hwnd);
RECT clientRectOnScreen(HWND hwnd);
POINT clientOrigin(HWND hwnd);

// State changes with their Win32 messages.
bool setWindowRect(HWND hwnd, const RECT& rect, bool repaint);
bool showWindow(HWND hwnd, bool show);
bool enableWindow(HWND hwnd, bool enable);
void setWindowText(HWND hwnd, std::u16string text);  // stores only (no message)
// Stores the style bits other than WS_VISIBLE and WS_DISABLED, which go through showWindow and
// enableWindow so that their messages are sent.
void setWindowStyle(HWND hwnd, DWORD style);
void invalidate(HWND hwnd, const RECT* clientRect, bool erase);
void validate(HWND hwnd);
// The visible windows that wait for their WM_PAINT, in the order of allWindows(). A loop looks at
// this very often, so it is worked out again only after something that can change it.
const std::vector<HWND>& visibleWindowsAwaitingPaint();
// Z-order: insertAfter is HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or a sibling.
void setZOrder(HWND hwnd, HWND insertAfter);

// Focus, activation and the foreground window.
HWND focusWindow();
HWND setFocus(HWND hwnd);
HWND activeWindow();
HWND setActiveWindow(HWND hwnd);
// Observers of foreground changes (the testkit records them).
void setForegroundObserver(std::function<void(HWND)> observer);

// Mouse capture.
HWND captureWindow();
HWND setCapture(HWND hwnd);
void releaseCapture();

// The window at a screen point that takes mouse input: visible, enabled top-level windows in
// z-order, then their deepest visible child at the point. Disabled children and statics without
// SS_NOTIFY let the click through to their parent.
HWND windowFromPoint(POINT screen);
// The same within one visible top-level window, whatever lies over it: the window a click on its
// Qt window reaches. Null when the point is outside it.
HWND windowFromPointIn(HWND top, POINT screen);

// Called whenever a window is destroyed (after WM_NCDESTROY); the queue, the presenter and the
// testkit forget what they hold for it.
int addDestroyObserver(std::function<void(HWND)> observer);
void removeDestroyObserver(int id);

// Called when a top-level window was created, shown, hidden, moved or changed its z-order or
// style; the presenter follows these.
void setTopLevelObserver(std::function<void(HWND)> observer);

}  // namespace plat
