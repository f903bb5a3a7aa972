// Popup menus: a window of the menu class that draws its items, and the modal tracking that
// feeds it every loop's input until an item is picked or the menu is closed.
#include "plat/popup_menu.h"

#include <algorithm>

#include "control_support.h"
#include "plat/message_queue.h"
#include "win/window.h"

namespace plat {
namespace {

struct MenuState {
  ControlLook look;  // selected: the highlighted item
};

bool separator(const MenuItem& item) {
  return (item.flags & MF_SEPARATOR) != 0;
}
bool pickable(const MenuItem& item) {
  return !separator(item) && !(item.flags & (MF_GRAYED | MF_DISABLED));
}

WCHAR upper(WCHAR c) {
  return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - u'a' + u'A') : c;
}

LRESULT menuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return controlDefault(hwnd, message, wParam, lParam,
                        [](HWND h) { paintLook(h, controlState<MenuState>(h).look, 0); });
}

// One tracking: the menu window, its items and what the user did.
class Tracking {
 public:
  Tracking(HWND menu, const std::vector<MenuItem>& items) : menu_(menu), items_(items) {}

  bool done() const { return done_ || !isWindow(menu_); }
  UINT_PTR result() const { return result_; }

  void highlight(int item) {
    auto& look = controlState<MenuState>(menu_).look;
    if (look.selected == item) return;
    look.selected = item;
    invalidate(menu_, nullptr, false);
  }

  // The next pickable item from the highlighted one (from none: the first or the last), round
  // the ends; -1 when none can be picked.
  int step(int direction) const {
    const int n = static_cast<int>(items_.size());
    int at = controlState<MenuState>(menu_).look.selected;
    if (at < 0) at = direction > 0 ? -1 : n;
    for (int i = 0; i < n; ++i) {
      at = (at + direction + n) % n;
      if (pickable(items_[static_cast<size_t>(at)])) return at;
    }
    return -1;
  }

  // Every input message while the menu is up; all of it is the menu's.
  bool take(const MSG& msg) {
    switch (msg.message) {
      case WM_MOUSEMOVE:
        if (const int item = itemAt(msg.pt); item >= 0 || inside(msg.pt)) highlight(item);
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        if (!inside(msg.pt)) done_ = true;
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        if (const int item = itemAt(msg.pt); item >= 0) pick(item);
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        key(static_cast<int>(msg.wParam));
        break;
      default:
        break;
    }
    return true;
  }

 private:
  bool inside(POINT p) const {
    const RECT r = windowRectOnScreen(menu_);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  }

  int itemAt(POINT p) const {
    if (!inside(p)) return -1;
    const RECT r = windowRectOnScreen(menu_);
    const auto& look = controlState<MenuState>(menu_).look;
    const QRect area(0, 0, r.right - r.left, r.bottom - r.top);
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
      if (menuItemRect(area, look, i).contains(p.x - r.left, p.y - r.top))
        return pickable(items_[static_cast<size_t>(i)]) ? i : -1;
    return -1;
  }

  void pick(int item) {
    result_ = items_[static_cast<size_t>(item)].id;
    done_ = true;
  }

  void key(int vk) {
    switch (vk) {
      case VK_UP:
      case VK_DOWN:
        highlight(step(vk == VK_DOWN ? 1 : -1));
        return;
      case VK_RETURN: {
        const int at = controlState<MenuState>(menu_).look.selected;
        if (at >= 0) pick(at);
        return;
      }
      case VK_ESCAPE:
      case VK_MENU:
        done_ = true;
        return;
      default:
        break;
    }
    // A letter or digit picks the item it marks with "&".
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
      const std::u16string& text = items_[static_cast<size_t>(i)].text;
      const auto amp = text.find(u'&');
      if (amp != std::u16string::npos && amp + 1 < text.size() && upper(text[amp + 1]) == vk &&
          pickable(items_[static_cast<size_t>(i)])) {
        pick(i);
        return;
      }
    }
  }

  HWND menu_;
  const std::vector<MenuItem>& items_;
  UINT_PTR result_ = 0;
  bool done_ = false;
};

// Ends the grab however the tracking ends.
struct GrabScope {
  ~GrabScope() { setInputGrab({}); }
};

}  // namespace

UINT_PTR trackPopupMenu(const std::vector<MenuItem>& items, POINT at, HWND owner, bool keyboard) {
  if (items.empty()) return 0;
  ControlLook look;
  look.kind = ControlKind::PopupMenu;
  for (const MenuItem& item : items) {
    if (!separator(item) && !pickable(item))
      look.selectedItems.push_back(static_cast<int>(look.items.size()));
    look.items.push_back(separator(item) ? std::u16string() : item.text);
  }
  // The menu stays whole on the monitor it opens on.
  const QSize size = menuSize(look);
  MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
  GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &info);
  const LONG x = std::max(info.rcWork.left, std::min<LONG>(at.x, info.rcWork.right - size.width()));
  const LONG y = std::max(info.rcWork.top, std::min<LONG>(at.y, info.rcWork.bottom - size.height()));
  CreateParams p;
  p.className = u"#32768";
  p.style = WS_POPUP;
  p.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  p.parent = owner;
  p.rect = {x, y, x + size.width(), y + size.height()};
  p.proc = menuProc;
  const HWND menu = createWindow(std::move(p));
  if (!menu) return 0;
  controlState<MenuState>(menu).look = look;
  SetWindowPos(menu, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Tracking tracking(menu, items);
  if (keyboard) tracking.highlight(tracking.step(1));
  // An owner that goes away, hides or is disabled (a window deleted while this loop runs is
  // hidden at once) takes the menu with it, as Win32 cancels a menu then.
  const auto ownerGone = [owner] { return owner && (!isReallyVisible(owner) || !isReallyEnabled(owner)); };
  {
    GrabScope scope;
    setInputGrab([&tracking](const MSG& msg) { return tracking.take(msg); });
    runModalLoop([&] { return tracking.done() || ownerGone(); });
  }
  const bool cancelled = ownerGone();
  if (isWindow(menu)) destroyWindow(menu);
  return cancelled ? 0 : tracking.result();
}

void runSystemMenu(HWND hwnd, std::optional<POINT> at) {
  const HWND top = topLevelOf(hwnd);
  const Window* w = findWindow(top);
  if (!w || !(w->style & WS_SYSMENU)) return;
  std::vector<MenuItem> items{{MF_STRING, SC_CLOSE, u"&Close\tAlt+F4"}};
  if (const auto* added = systemMenuItems(reinterpret_cast<HMENU>(top)))
    items.insert(items.end(), added->begin(), added->end());
  const RECT in = frameInsets(w->style, w->exStyle);
  const POINT below{w->rect.left + in.left, w->rect.top + in.top};
  const UINT_PTR id = trackPopupMenu(items, at.value_or(below), top, !at);
  if (id && isWindow(top)) PostMessageW(top, WM_SYSCOMMAND, id, 0);
}

}  // namespace plat
