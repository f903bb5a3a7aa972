// Tab controls: one row of tabs above a display area. When the tabs do not fit, a pair of arrows
// (an up-down child, as Win32 makes it) at the row's right end scrolls them; the arrow keys move
// the selection and a click gives the control the focus.
#include <algorithm>
#include <string>
#include <vector>

#include "control_support.h"
#include "plat/control_actions.h"
#include "win/dialog.h"

namespace plat {
namespace {

struct TabState {
  std::vector<std::u16string> items;
  int selected = -1;
  int firstShown = 0;     // tabs before it are scrolled away to the left
  HWND arrows = nullptr;  // the scroll arrows, shown while the tabs overflow
};

// Tab headers take one row of this height above the display area (TCM_ADJUSTRECT).
constexpr int kTabRowHeight = 21;
// One arrow of the scroll pair, as wide as a scroll bar's arrow.
constexpr int kArrowWidth = 17;
constexpr int kArrowsId = 1;

// The tabs as the painter lays them out (also for hit testing a click).
ControlLook tabLook(HWND hwnd) {
  const auto& s = controlState<TabState>(hwnd);
  ControlLook look;
  look.kind = ControlKind::TabControl;
  look.items = s.items;
  look.selected = s.selected;
  look.topIndex = s.firstShown;
  look.font = findWindow(hwnd)->font;
  return look;
}

QRect clientArea(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  return QRect(0, 0, client.right, client.bottom);
}

// Where the row of tabs ends on the right: before the arrows while they show.
int rowRoom(HWND hwnd) {
  const auto& s = controlState<TabState>(hwnd);
  const int width = clientArea(hwnd).width();
  return s.arrows && (findWindow(s.arrows)->style & WS_VISIBLE) ? width - 2 * kArrowWidth : width;
}

// The first tab from which every later tab fits in the room: as far as the arrows scroll.
int lastFirstShown(HWND hwnd, int room) {
  ControlLook look = tabLook(hwnd);
  look.topIndex = 0;
  const int n = static_cast<int>(look.items.size());
  if (n == 0) return 0;
  const QRect area = clientArea(hwnd);
  const int end = tabRect(area, look, n - 1).right() + 1;
  int first = n - 1;
  while (first > 0 && end - tabRect(area, look, first - 1).left() + 2 <= room) --first;
  return first;
}

void syncArrows(HWND hwnd) {
  auto& s = controlState<TabState>(hwnd);
  if (!s.arrows) return;
  SendMessageW(s.arrows, UDM_SETRANGE32, 0, lastFirstShown(hwnd, rowRoom(hwnd)));
  SendMessageW(s.arrows, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(s.firstShown), 0));
}

// Shows the arrows while the tabs overflow the control, and keeps the scroll within reach.
void layoutTabs(HWND hwnd) {
  auto& s = controlState<TabState>(hwnd);
  const QRect area = clientArea(hwnd);
  ControlLook look = tabLook(hwnd);
  look.topIndex = 0;
  const int n = static_cast<int>(s.items.size());
  const bool overflow = n > 0 && tabRect(area, look, n - 1).right() + 1 > area.width();
  if (!overflow) {
    s.firstShown = 0;
    if (s.arrows) ShowWindow(s.arrows, SW_HIDE);
  } else {
    const int row = tabRect(area, look, 0).height();
    const int x = area.width() - 2 * kArrowWidth;
    if (!s.arrows) {
      s.arrows = CreateWindowExW(
          0, u"msctls_updown32", u"", WS_CHILD | UDS_HORZ, x, 0, 2 * kArrowWidth, row - 2, hwnd,
          reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kArrowsId)), nullptr, nullptr);
    } else {
      MoveWindow(s.arrows, x, 0, 2 * kArrowWidth, row - 2, TRUE);
    }
    ShowWindow(s.arrows, SW_SHOWNA);
    s.firstShown = std::min(s.firstShown, lastFirstShown(hwnd, rowRoom(hwnd)));
    syncArrows(hwnd);
  }
  invalidate(hwnd, nullptr, true);
}

// Scrolls the row just far enough that the tab is whole in view.
void scrollIntoView(HWND hwnd, int index) {
  auto& s = controlState<TabState>(hwnd);
  if (index < 0 || index >= static_cast<int>(s.items.size())) return;
  const QRect area = clientArea(hwnd);
  const int room = rowRoom(hwnd);
  if (index < s.firstShown) s.firstShown = index;
  while (s.firstShown < index && tabRect(area, tabLook(hwnd), index).right() + 1 > room) ++s.firstShown;
  syncArrows(hwnd);
  invalidate(hwnd, nullptr, true);
}

int tabAt(HWND hwnd, POINT p) {
  const auto& s = controlState<TabState>(hwnd);
  const ControlLook look = tabLook(hwnd);
  const QRect area = clientArea(hwnd);
  if (p.x >= rowRoom(hwnd)) return -1;
  for (int i = s.firstShown; i < static_cast<int>(s.items.size()); ++i)
    if (tabRect(area, look, i).contains(p.x, p.y)) return i;
  return -1;
}

}  // namespace

void selectTabAsUser(HWND hwnd, int index) {
  auto& s = controlState<TabState>(hwnd);
  if (index < 0 || index >= static_cast<int>(s.items.size()) || index == s.selected || !isReallyEnabled(hwnd))
    return;
  if (notifyParentNmhdr(hwnd, TCN_SELCHANGING)) return;
  s.selected = index;
  scrollIntoView(hwnd, index);
  notifyParentNmhdr(hwnd, TCN_SELCHANGE);
}

LRESULT tabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = controlState<TabState>(hwnd);
  switch (message) {
    case TCM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      std::u16string text = item && (item->mask & TCIF_TEXT) && item->pszText ? item->pszText : u"";
      const auto index = std::min<std::size_t>(wParam, s.items.size());
      s.items.insert(s.items.begin() + static_cast<std::ptrdiff_t>(index), std::move(text));
      if (s.selected < 0)
        s.selected = 0;
      else if (static_cast<int>(index) <= s.selected && s.items.size() > 1)
        ++s.selected;
      layoutTabs(hwnd);
      return static_cast<LRESULT>(index);
    }
    case TCM_DELETEALLITEMS:
      s.items.clear();
      s.selected = -1;
      layoutTabs(hwnd);
      return TRUE;
    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(s.items.size());
    case TCM_GETCURSEL:
      return s.selected;
    case TCM_SETCURSEL: {
      const int old = s.selected;
      if (wParam >= s.items.size()) return -1;
      s.selected = static_cast<int>(wParam);
      scrollIntoView(hwnd, s.selected);
      return old;
    }
    case TCM_GETITEMRECT: {
      // Where the tab stands now, in client coordinates: left of the edge when scrolled away.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || wParam >= s.items.size()) return FALSE;
      const QRect q = tabRect(clientArea(hwnd), tabLook(hwnd), static_cast<int>(wParam));
      *r = {q.left(), q.top(), q.right() + 1, q.bottom() + 1};
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      // The display area lies below the row of tabs, inside a 2-pixel border (and back).
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      const int sign = wParam ? -1 : 1;
      r->left += sign * 4;
      r->right -= sign * 4;
      r->top += sign * (kTabRowHeight + 2);
      r->bottom -= sign * 4;
      return 0;
    }
    case WM_SIZE:
      layoutTabs(hwnd);
      return 0;
    case WM_SETFONT:
      DefWindowProcW(hwnd, message, wParam, lParam);
      layoutTabs(hwnd);
      return 0;
    case WM_HSCROLL:
      // The arrows scrolled the row.
      if (LOWORD(static_cast<DWORD_PTR>(wParam)) == SB_THUMBPOSITION) {
        s.firstShown = std::clamp<int>(static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam))), 0,
                                       lastFirstShown(hwnd, rowRoom(hwnd)));
        invalidate(hwnd, nullptr, true);
      }
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
        case VK_UP:
          selectTabAsUser(hwnd, s.selected - 1);
          return 0;
        case VK_RIGHT:
        case VK_DOWN:
          selectTabAsUser(hwnd, s.selected + 1);
          return 0;
        default:
          return DefWindowProcW(hwnd, message, wParam, lParam);
      }
    case WM_LBUTTONDOWN: {
      if (!(findWindow(hwnd)->style & TCS_FOCUSNEVER)) SetFocus(hwnd);
      if (!isWindow(hwnd)) return 0;
      const int tab = tabAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (tab >= 0) selectTabAsUser(hwnd, tab);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      invalidate(hwnd, nullptr, false);
      return 0;
    default:
      return controlDefault(hwnd, message, wParam, lParam, [](HWND h) { paintLook(h, tabLook(h), 0); });
  }
}

}  // namespace plat
