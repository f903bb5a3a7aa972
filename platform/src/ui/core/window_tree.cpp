/*
 * Keeps every window in one tree that is never destroyed: a map from handle to Window, a
 * front-first order of top-level windows, each window's children list, and the single focus,
 * active and capture windows. createWindow and destroyWindow add and remove nodes and send the
 * lifecycle messages. The show, enable, move and z-order calls change state, send messages and
 * look the handle up again after sends, because a handler may destroy the window. invalidate
 * records paint work, which visibleWindowsAwaitingPaint returns in tree order, cached until a
 * version counter moves. Observers hear of destruction, top-level changes and activation.
 */
#include "plat/window_tree.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "plat/message_queue.h"
#include "win/window.h"

namespace plat {
namespace {

// Frame metrics of the layer's window frame (also reported by GetSystemMetrics).
constexpr LONG kCaption = 22;
constexpr LONG kFixedFrame = 3;
constexpr LONG kSizingFrame = 4;
constexpr LONG kBorder = 1;
// Added on top of the frame for WS_EX_CLIENTEDGE, while WS_EX_STATICEDGE adds kBorder instead.
constexpr LONG kClientEdge = 2;

struct Tree {
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevel;  // z-order, front first
  // Handles count up by 4 and are never handed out twice, so a handle kept after its window is
  // destroyed stays unknown.
  std::uintptr_t nextHandle = 0x10000;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  // Set while setFocus activates the focus target's top level, so setActiveWindow does not pick a
  // focus window of its own.
  bool settingFocus = false;
  std::function<void(HWND)> foregroundObserver;
  std::function<void(HWND)> topLevelObserver;
  // Kept in a map keyed by rising id, so observers run in registration order.
  std::map<int, std::function<void(HWND)>> destroyObservers;
  int nextObserver = 1;
  Window desktop;
  // The windows whose paintPending is set, so that a loop's look for paint work need not walk
  // every window; whether one of them is visible is worked out again only after a change of
  // that set or of a window's visibility, style or place in the tree.
  std::unordered_set<HWND> awaitingPaint;
  // Bumped on any change that can alter which waiting windows are visible or their order; the
  // cache is valid only while paintCheckedVersion equals it.
  std::uint64_t paintStateVersion = 0;
  // Starts different from paintStateVersion, so the first query always rebuilds the list.
  std::uint64_t paintCheckedVersion = ~std::uint64_t{0};
  // awaitingPaint filtered to really visible windows, in allWindows order.
  std::vector<HWND> visibleAwaitingPaint;
};

Tree& tree() {
  // Never destroyed: window objects destroyed at exit may still ask for their windows.
  static Tree& t = *new Tree;
  return t;
}

void paintStateChanged() {
  ++tree().paintStateVersion;
}

// A window's paint falls due. A hidden one leaves the visible list as it is; a visible one while
// none waits makes the list at once; otherwise the list is worked out again for its order.
void awaitPaint(HWND hwnd) {
  auto& t = tree();
  // insert().second is false when the window already waits, so a repeated invalidate changes
  // nothing here.
  if (!t.awaitingPaint.insert(hwnd).second || !isReallyVisible(hwnd)) return;
  // When the cache is current and empty, a one-entry list is already in order, so it stays valid
  // without a rebuild.
  if (t.paintCheckedVersion == t.paintStateVersion && t.visibleAwaitingPaint.empty()) {
    t.visibleAwaitingPaint.push_back(hwnd);
  } else {
    paintStateChanged();
  }
}

// A window's paint is done: the visible list stays in order without it.
void paintDone(HWND hwnd) {
  auto& t = tree();
  if (t.awaitingPaint.erase(hwnd) != 0) std::erase(t.visibleAwaitingPaint, hwnd);
}

bool isTopmost(const Window& w) {
  return (w.exStyle & WS_EX_TOPMOST) != 0;
}

void notifyTopLevel(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (w && !isChildStyle(*w) && tree().topLevelObserver) tree().topLevelObserver(hwnd);
}

// Keeps the topmost band in front of the others when a window is placed.
void placeTopLevel(HWND hwnd, bool front) {
  auto& order = tree().topLevel;
  std::erase(order, hwnd);
  const bool topmost = isTopmost(*findWindow(hwnd));
  // firstNormal marks the end of the topmost band, found after the window is removed. For example,
  // in [T1,T2,N1,N2] a topmost window sent to the front goes before T1 and one sent back goes
  // before N1. A normal window goes before N1 when sent to the front and after N2 when sent back.
  auto firstNormal =
      std::find_if(order.begin(), order.end(), [](HWND h) { return !isTopmost(*findWindow(h)); });
  if (topmost) {
    order.insert(front ? order.begin() : firstNormal, hwnd);
  } else {
    order.insert(front ? firstNormal : order.end(), hwnd);
  }
  paintStateChanged();  // the order of allWindows() changed
}

LRESULT send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageW(hwnd, message, wParam, lParam);
}

// Depth-first preorder: each window, then each child subtree front first. This is the order
// allWindows reports and paint follows.
void collect(HWND hwnd, std::vector<HWND>& out) {
  out.push_back(hwnd);
  for (HWND child : findWindow(hwnd)->children) collect(child, out);
}

}  // namespace

bool isChildStyle(const Window& w) {
  return (w.style & WS_CHILD) != 0;
}

Window* findWindow(HWND hwnd) {
  auto& t = tree();
  auto it = t.windows.find(hwnd);
  return it == t.windows.end() ? nullptr : it->second.get();
}

bool isWindow(HWND hwnd) {
  const Window* w = findWindow(hwnd);
  return w != nullptr;
}

HWND desktopWindow() {
  // Below the range that window handles are counted from, so no window can be given it.
  static const HWND desktop = reinterpret_cast<HWND>(std::uintptr_t{0xFFFC});
  return desktop;
}

// Returns a copy, so callers may create or destroy windows while walking it.
std::vector<HWND> topLevelWindows() {
  return tree().topLevel;
}

std::vector<HWND> allWindows() {
  std::vector<HWND> out;
  for (HWND top : tree().topLevel) collect(top, out);
  return out;
}

// Climbs while the window is WS_CHILD and has a parent, so an owned popup is its own top level. An
// unknown handle gives null.
HWND topLevelOf(HWND hwnd) {
  Window* w = findWindow(hwnd);
  while (w && isChildStyle(*w) && w->parent) w = findWindow(w->parent);
  return w ? w->handle : nullptr;
}

// Checks WS_VISIBLE on the window and each WS_CHILD ancestor up to the first top-level; the last
// lookup makes an unknown handle false.
bool isReallyVisible(HWND hwnd) {
  for (Window* w = findWindow(hwnd); w; w = isChildStyle(*w) ? findWindow(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return false;
  }
  return findWindow(hwnd) != nullptr;
}

// The same walk for WS_DISABLED: a disabled window anywhere up to the top level makes this one
// disabled.
bool isReallyEnabled(HWND hwnd) {
  for (Window* w = findWindow(hwnd); w; w = isChildStyle(*w) ? findWindow(w->parent) : nullptr) {
    if (w->style & WS_DISABLED) return false;
  }
  return findWindow(hwnd) != nullptr;
}

// Goes back from the control to the nearest sibling with WS_GROUP, or to the first child, then
// forward until the next WS_GROUP. For example, in [A(G),B,C(G),D], groupOf(B) is [A,B] and
// groupOf(D) is [C,D]. A top-level window gives an empty group.
std::vector<HWND> groupOf(HWND control) {
  const Window* w = findWindow(control);
  const Window* parent = w && isChildStyle(*w) ? findWindow(w->parent) : nullptr;
  if (!parent) return {};
  const auto& kids = parent->children;
  auto first = std::find(kids.begin(), kids.end(), control);
  while (first != kids.begin() && !(findWindow(*first)->style & WS_GROUP)) --first;
  std::vector<HWND> group{*first};
  for (auto it = first + 1; it != kids.end() && !(findWindow(*it)->style & WS_GROUP); ++it)
    group.push_back(*it);
  return group;
}

// One edge width for all four sides, chosen in order: sizing frame, then dialog frame, then
// border. Client and static edges add to it, and a full WS_CAPTION adds kCaption to the top only.
// For example, WS_CAPTION|WS_THICKFRAME with WS_EX_CLIENTEDGE gives {6,28,6,6}.
RECT frameInsets(DWORD style, DWORD exStyle) {
  LONG edge = 0;
  if (style & WS_THICKFRAME) {
    edge = kSizingFrame;
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    edge = kFixedFrame;
  } else if (style & WS_BORDER) {
    edge = kBorder;
  }
  if (exStyle & WS_EX_CLIENTEDGE) edge += kClientEdge;
  if (exStyle & WS_EX_STATICEDGE) edge += kBorder;
  // The equality test requires both bits of WS_CAPTION, so a lone WS_BORDER or WS_DLGFRAME gets no
  // caption.
  const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? kCaption : 0;
  return {edge, edge + caption, edge, edge};
}

// clientOrigin and windowRectOnScreen call each other up the parent chain, and each level adds its
// parent's client origin.
POINT clientOrigin(HWND hwnd) {
  const RECT r = windowRectOnScreen(hwnd);
  const Window* w = findWindow(hwnd);
  if (!w) return {0, 0};
  const RECT in = frameInsets(w->style, w->exStyle);
  return {r.left + in.left, r.top + in.top};
}

// A child's rect is stored relative to its parent's client area, while top-level rects are already
// in screen coordinates. For example, child {10,10,60,30} under a top level at (100,100) with
// insets {4,26,4,4} sits at {114,136,164,156}.
RECT windowRectOnScreen(HWND hwnd) {
  const Window* w = findWindow(hwnd);
  if (!w) return {};
  RECT r = w->rect;
  if (isChildStyle(*w) && w->parent) {
    const POINT o = clientOrigin(w->parent);
    r.left += o.x;
    r.right += o.x;
    r.top += o.y;
    r.bottom += o.y;
  }
  return r;
}

RECT clientRectOnScreen(HWND hwnd) {
  const Window* w = findWindow(hwnd);
  if (!w) return {};
  const RECT r = windowRectOnScreen(hwnd);
  const RECT in = frameInsets(w->style, w->exStyle);
  RECT c{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
  // Clamped so a window smaller than its frame gets an empty rect, not an inverted one.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

HWND createWindow(CreateParams params) {
  startQueue();
  auto& t = tree();
  auto node = std::make_unique<Window>();
  Window* w = node.get();
  w->handle = reinterpret_cast<HWND>(t.nextHandle);
  t.nextHandle += 4;
  w->className = std::move(params.className);
  w->text = std::move(params.text);
  const bool visible = (params.style & WS_VISIBLE) != 0;
  // WS_VISIBLE is held back so WM_CREATE and the first size messages reach a hidden window;
  // showWindow applies it at the end with WM_SHOWWINDOW and a paint.
  w->style = params.style & ~WS_VISIBLE;
  w->exStyle = params.exStyle;
  w->rect = params.rect;
  // An explicit procedure wins over the class procedure.
  w->proc = params.proc ? std::move(params.proc) : classProcedure(w->className);
  if (isChildStyle(*w)) {
    w->parent = params.parent;
    w->id = params.id;
  } else {
    // For a non-child window, the parent argument names its owner, raised to that window's top
    // level.
    w->owner = params.parent ? topLevelOf(params.parent) : nullptr;
  }
  const HWND hwnd = w->handle;
  t.windows.emplace(hwnd, std::move(node));
  if (isChildStyle(*w)) {
    Window* parent = findWindow(w->parent);
    // A child with an unknown parent is removed again, and creation fails before any message is
    // sent.
    if (!parent) {
      t.windows.erase(hwnd);
      return nullptr;
    }
    parent->children.push_back(hwnd);  // new children go to the bottom of the z-order
  } else {
    placeTopLevel(hwnd, true);
  }
  // attach runs before WM_CREATE, so whatever it binds to the handle is in place when that message
  // arrives.
  if (params.attach) params.attach(hwnd);
  // A return of -1 from WM_CREATE destroys the window, with WM_DESTROY and WM_NCDESTROY, and
  // creation fails.
  if (send(hwnd, WM_CREATE, 0, params.createParam) == -1) {
    destroyWindow(hwnd);
    return nullptr;
  }
  // The WM_CREATE handler may have destroyed the window itself; w must not be used past this check
  // if so.
  if (!isWindow(hwnd)) return nullptr;
  const RECT in = frameInsets(w->style, w->exStyle);
  const RECT& r = w->rect;
  // Client width and height are packed in 16 bits each; for example, a 300x200 window with insets
  // {4,26,4,4} sends 292x170.
  send(hwnd, WM_SIZE, SIZE_RESTORED,
       MAKELPARAM(static_cast<WORD>(r.right - r.left - in.left - in.right),
                  static_cast<WORD>(r.bottom - r.top - in.top - in.bottom)));
  send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(r.left + in.left), static_cast<WORD>(r.top + in.top)));
  notifyTopLevel(hwnd);
  if (visible && isWindow(hwnd)) {
    showWindow(hwnd, true);
    // A top-level window created visible becomes the active one, as Win32 shows it.
    if (!isChildStyle(*w) && isWindow(hwnd)) setActiveWindow(hwnd);
  }
  // Null if any handler during showing or activation destroyed the window.
  return isWindow(hwnd) ? hwnd : nullptr;
}

bool destroyWindow(HWND hwnd) {
  auto& t = tree();
  Window* w = findWindow(hwnd);
  // Returns false only for an unknown handle. A window already being destroyed returns true at
  // once, so nested calls for it do nothing.
  if (!w || w->destroying) return w != nullptr;
  w->destroying = true;
  // Owned top-level windows go first, as in Win32.
  for (HWND other : std::vector<HWND>(t.topLevel)) {
    Window* o = findWindow(other);
    if (o && o->owner == hwnd) destroyWindow(other);
  }
  if (!isChildStyle(*w) && (w->style & WS_VISIBLE)) showWindow(hwnd, false);
  send(hwnd, WM_DESTROY);
  w = findWindow(hwnd);
  // Children are destroyed after the parent's WM_DESTROY, so the parent's handler still sees them.
  for (HWND child : std::vector<HWND>(w->children)) destroyWindow(child);
  w = findWindow(hwnd);
  killTimersOf(hwnd);
  dropMessagesFor(hwnd);
  // Focus, capture and activation are cleared without sending WM_KILLFOCUS or WM_CAPTURECHANGED.
  if (t.focus == hwnd) t.focus = nullptr;
  if (t.capture == hwnd) t.capture = nullptr;
  const bool wasActive = t.active == hwnd;
  if (wasActive) t.active = nullptr;
  send(hwnd, WM_NCDESTROY);
  w = findWindow(hwnd);
  if (isChildStyle(*w)) {
    if (Window* parent = findWindow(w->parent)) std::erase(parent->children, hwnd);
  } else {
    std::erase(t.topLevel, hwnd);
  }
  // owner and top are copied before erase frees the Window.
  const HWND owner = w->owner;
  const bool top = !isChildStyle(*w);
  t.awaitingPaint.erase(hwnd);
  // Forces the visible paint list to be rebuilt without this window.
  paintStateChanged();
  t.windows.erase(hwnd);
  // Runs over a copy of the map, so an observer may add or remove observers; by now
  // findWindow(hwnd) is null.
  for (auto& [id, observer] : std::map(t.destroyObservers)) observer(hwnd);
  if (top && t.topLevelObserver) t.topLevelObserver(hwnd);
  // The owner (or the next visible window) becomes active, as Win32 does when an owned
  // window closes.
  if (wasActive) {
    // A visible owner comes first; otherwise the frontmost top-level window that is visible and
    // enabled takes over.
    HWND next = owner && isReallyVisible(owner) ? owner : nullptr;
    if (!next) {
      for (HWND h : t.topLevel)
        if (isReallyVisible(h) && isReallyEnabled(h)) {
          next = h;
          break;
        }
    }
    if (next) setActiveWindow(next);
  }
  return true;
}

// The new rect is stored first, so WM_MOVE and WM_SIZE handlers read the new geometry. A size
// change always repaints the window, and any move or resize of a window with a parent also
// repaints that parent.
bool setWindowRect(HWND hwnd, const RECT& rect, bool repaint) {
  Window* w = findWindow(hwnd);
  if (!w) return false;
  const RECT old = w->rect;
  w->rect = rect;
  // For example, {0,0,100,50} to {10,0,110,50} counts as moved but not sized, so only WM_MOVE is
  // sent.
  const bool sized = (old.right - old.left) != (rect.right - rect.left) ||
                     (old.bottom - old.top) != (rect.bottom - rect.top);
  const bool moved = old.left != rect.left || old.top != rect.top;
  if (moved || sized) {
    const RECT in = frameInsets(w->style, w->exStyle);
    if (moved)
      send(hwnd, WM_MOVE, 0,
           MAKELPARAM(static_cast<WORD>(rect.left + in.left), static_cast<WORD>(rect.top + in.top)));
    if (sized && isWindow(hwnd))
      send(hwnd, WM_SIZE, SIZE_RESTORED,
           MAKELPARAM(static_cast<WORD>(rect.right - rect.left - in.left - in.right),
                      static_cast<WORD>(rect.bottom - rect.top - in.top - in.bottom)));
  }
  // A handler may have destroyed the window; this still counts as success.
  if (!isWindow(hwnd)) return true;
  if (repaint || sized) invalidate(hwnd, nullptr, true);
  if (w->parent && (moved || sized)) invalidate(w->parent, nullptr, true);
  notifyTopLevel(hwnd);
  return true;
}

// Returns the previous visibility and sends nothing when it does not change. Hiding sets
// hiddenByCall even on a window that is already hidden.
bool showWindow(HWND hwnd, bool show) {
  Window* w = findWindow(hwnd);
  if (!w) return false;
  const bool was = (w->style & WS_VISIBLE) != 0;
  if (!show) w->hiddenByCall = true;
  if (was == show) return was;
  // Sent before the style bit changes, so the handler sees the old state; the window may be gone
  // afterwards.
  send(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  w = findWindow(hwnd);
  if (!w) return was;
  if (show) {
    w->style |= WS_VISIBLE;
    paintStateChanged();
    w->hiddenByCall = false;
    // The whole window is invalidated, which also queues its children unless it has
    // WS_CLIPCHILDREN.
    invalidate(hwnd, nullptr, true);
  } else {
    w->style &= ~WS_VISIBLE;
    paintStateChanged();
    w->hiddenByCall = true;
    auto& t = tree();
    // Focus inside a hidden window moves away, as it can no longer take keys.
    for (HWND f = t.focus; f;
         f = findWindow(f) && isChildStyle(*findWindow(f)) ? findWindow(f)->parent : nullptr) {
      if (f == hwnd) {
        t.focus = nullptr;
        break;
      }
    }
    // The hidden child leaves an area its parent must repaint.
    if (w->parent) invalidate(w->parent, nullptr, true);
  }
  notifyTopLevel(hwnd);
  return was;
}

// Returns whether the window was disabled before. The bit changes before WM_ENABLE is sent, and
// disabling drops focus or capture only when this very window holds it.
bool enableWindow(HWND hwnd, bool enable) {
  Window* w = findWindow(hwnd);
  if (!w) return false;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // For example, enabling an enabled window returns false and sends nothing.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    if (tree().focus == hwnd) tree().focus = nullptr;
    if (tree().capture == hwnd) tree().capture = nullptr;
  }
  send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  if (isWindow(hwnd)) invalidate(hwnd, nullptr, true);
  return wasDisabled;
}

void setWindowStyle(HWND hwnd, DWORD style) {
  if (Window* w = findWindow(hwnd)) {
    // Replaces every bit except WS_VISIBLE and WS_DISABLED, which keep their old values; those two
    // change only through showWindow and enableWindow.
    w->style = (style & ~(WS_VISIBLE | WS_DISABLED)) | (w->style & (WS_VISIBLE | WS_DISABLED));
    paintStateChanged();  // WS_CHILD decides whose visibility counts
  }
}

void setWindowText(HWND hwnd, std::u16string text) {
  if (Window* w = findWindow(hwnd)) {
    w->text = std::move(text);
    invalidate(hwnd, nullptr, true);
    notifyTopLevel(hwnd);
  }
}

// rect is in client coordinates and is clipped to the client area. A null rect on an empty client
// area still marks the paint pending, while an explicit rect that clips to nothing is dropped.
void invalidate(HWND hwnd, const RECT* rect, bool erase) {
  Window* w = findWindow(hwnd);
  if (!w) return;
  const RECT in = frameInsets(w->style, w->exStyle);
  const RECT client{0, 0, std::max<LONG>(0, w->rect.right - w->rect.left - in.left - in.right),
                    std::max<LONG>(0, w->rect.bottom - w->rect.top - in.top - in.bottom)};
  RECT r = rect ? *rect : client;
  r.left = std::max(r.left, client.left);
  r.top = std::max(r.top, client.top);
  r.right = std::min(r.right, client.right);
  r.bottom = std::min(r.bottom, client.bottom);
  if (r.right <= r.left || r.bottom <= r.top) {
    if (!rect) {
      w->paintPending = true;  // a zero-sized window still gets its paint
      awaitPaint(hwnd);
    }
    return;
  }
  // Pending areas merge into one bounding rect; for example, {0,0,10,10} plus {20,5,30,15} gives
  // {0,0,30,15}.
  if (w->paintPending) {
    w->invalid = {std::min(w->invalid.left, r.left), std::min(w->invalid.top, r.top),
                  std::max(w->invalid.right, r.right), std::max(w->invalid.bottom, r.bottom)};
  } else {
    w->invalid = r;
  }
  w->paintPending = true;
  awaitPaint(hwnd);
  // Erase requests are sticky until validate clears them.
  w->eraseBackground = w->eraseBackground || erase;
  // As in Win32, the children under the area repaint too unless the parent clips them.
  if (w->style & WS_CLIPCHILDREN) return;
  for (HWND child : std::vector<HWND>(w->children)) {
    const Window* c = findWindow(child);
    if (!c) continue;
    const RECT cin = frameInsets(c->style, c->exStyle);
    // dx and dy are the child's client origin in the parent's client coordinates. The overlap with
    // the child's rect is shifted by them and clipped again inside the nested call. For example, r
    // {0,0,100,100} and a child at {10,10,60,40} with no insets give {0,0,50,30}.
    const LONG dx = c->rect.left + cin.left, dy = c->rect.top + cin.top;
    const RECT local{std::max(r.left, c->rect.left) - dx, std::max(r.top, c->rect.top) - dy,
                     std::min(r.right, c->rect.right) - dx, std::min(r.bottom, c->rect.bottom) - dy};
    if (local.right > local.left && local.bottom > local.top) invalidate(child, &local, erase);
  }
}

// Rebuilds only when the version has moved since the last check. It returns the cache itself, so
// awaitPaint and paintDone change what the caller's reference holds.
const std::vector<HWND>& visibleWindowsAwaitingPaint() {
  auto& t = tree();
  if (t.paintCheckedVersion != t.paintStateVersion) {
    auto& list = t.visibleAwaitingPaint;
    list.clear();
    for (HWND h : t.awaitingPaint)
      if (isReallyVisible(h)) list.push_back(h);
    // Sorting walks every window through allWindows, so it is skipped for zero or one entries.
    if (list.size() > 1) {
      std::vector<HWND> ordered;
      for (HWND h : allWindows())
        if (std::find(list.begin(), list.end(), h) != list.end()) ordered.push_back(h);
      list = std::move(ordered);
    }
    t.paintCheckedVersion = t.paintStateVersion;
  }
  return t.visibleAwaitingPaint;
}

// Clears the pending flag, the erase request and the invalid rect; paintDone removes the window
// from the visible list without forcing a rebuild.
void validate(HWND hwnd) {
  if (Window* w = findWindow(hwnd)) {
    paintDone(hwnd);
    w->paintPending = false;
    w->eraseBackground = false;
    w->invalid = {};
  }
}

// For a child, HWND_BOTTOM appends it, HWND_TOP and both topmost markers put it first, and any
// other handle places it after that sibling, or last if the sibling is not found. For a top-level
// window, HWND_TOPMOST and HWND_NOTOPMOST set or clear WS_EX_TOPMOST and bring it to the front of
// its band, and HWND_BOTTOM also clears topmost.
void setZOrder(HWND hwnd, HWND insertAfter) {
  Window* w = findWindow(hwnd);
  if (!w) return;
  if (isChildStyle(*w)) {
    Window* parent = findWindow(w->parent);
    auto& order = parent->children;
    std::erase(order, hwnd);
    if (insertAfter == HWND_BOTTOM) {
      order.push_back(hwnd);
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
      order.insert(order.begin(), hwnd);
    } else {
      auto it = std::find(order.begin(), order.end(), insertAfter);
      order.insert(it == order.end() ? order.end() : it + 1, hwnd);
    }
    paintStateChanged();  // the order of allWindows() changed
    invalidate(w->parent, nullptr, true);
    return;
  }
  if (insertAfter == HWND_TOPMOST) {
    w->exStyle |= WS_EX_TOPMOST;
    placeTopLevel(hwnd, true);
  } else if (insertAfter == HWND_NOTOPMOST) {
    w->exStyle &= ~WS_EX_TOPMOST;
    placeTopLevel(hwnd, true);
  } else if (insertAfter == HWND_BOTTOM) {
    w->exStyle &= ~WS_EX_TOPMOST;
    placeTopLevel(hwnd, false);
  } else if (insertAfter == HWND_TOP) {
    placeTopLevel(hwnd, true);
  } else {
    // Placing a window after a named one does not consult the topmost band.
    auto& order = tree().topLevel;
    std::erase(order, hwnd);
    auto it = std::find(order.begin(), order.end(), insertAfter);
    order.insert(it == order.end() ? order.end() : it + 1, hwnd);
  }
  notifyTopLevel(hwnd);
}

HWND focusWindow() {
  return tree().focus;
}

// Null clears focus, an unknown handle returns null and changes nothing, and focusing the same
// window again sends nothing. A window in an inactive top level activates that top level first and
// is recorded there as lastFocus.
HWND setFocus(HWND hwnd) {
  auto& t = tree();
  const HWND old = t.focus;
  if (hwnd && !isWindow(hwnd)) return nullptr;
  if (old == hwnd) return old;
  if (hwnd) {
    const HWND top = topLevelOf(hwnd);
    if (top != t.active) {
      t.settingFocus = true;
      setActiveWindow(top);
      t.settingFocus = false;
    }
    findWindow(top)->lastFocus = hwnd;
  }
  // Focus is stored before WM_KILLFOCUS, so the losing window's handler already sees the new
  // focus. WM_SETFOCUS is skipped if that handler moved focus elsewhere.
  t.focus = hwnd;
  if (old && isWindow(old)) send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd));
  if (hwnd && isWindow(hwnd) && t.focus == hwnd) send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old));
  return old;
}

HWND activeWindow() {
  return tree().active;
}

// Any window activates its top level, which is raised to the front of its band. The old window
// gets WA_INACTIVE and the new one WA_ACTIVE, and the foreground observer is told, with null as
// well.
HWND setActiveWindow(HWND hwnd) {
  auto& t = tree();
  const HWND old = t.active;
  if (hwnd && !isWindow(hwnd)) return nullptr;
  hwnd = hwnd ? topLevelOf(hwnd) : nullptr;
  if (old == hwnd) return old;
  t.active = hwnd;
  if (hwnd) placeTopLevel(hwnd, true);
  if (old && isWindow(old)) send(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
  if (hwnd && isWindow(hwnd)) {
    send(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    notifyTopLevel(hwnd);
  }
  if (t.foregroundObserver) t.foregroundObserver(hwnd);
  // The keyboard follows the activation: back to the control that had it in this window.
  if (hwnd && !t.settingFocus && isWindow(hwnd) && (!t.focus || topLevelOf(t.focus) != hwnd)) {
    const HWND last = findWindow(hwnd)->lastFocus;
    const bool usable =
        last && isWindow(last) && topLevelOf(last) == hwnd && isReallyVisible(last) && isReallyEnabled(last);
    setFocus(usable ? last : hwnd);
  }
  return old;
}

void setForegroundObserver(std::function<void(HWND)> observer) {
  tree().foregroundObserver = std::move(observer);
}

HWND captureWindow() {
  return tree().capture;
}

// Any handle that isWindow rejects, null included, clears capture without a message; the previous
// holder is returned.
HWND setCapture(HWND hwnd) {
  const HWND old = tree().capture;
  tree().capture = isWindow(hwnd) ? hwnd : nullptr;
  return old;
}

void releaseCapture() {
  const HWND old = tree().capture;
  tree().capture = nullptr;
  if (old && isWindow(old)) send(old, WM_CAPTURECHANGED, 0, 0);
}

namespace {

// False for windows that let clicks fall through to whatever is under them: hidden, disabled or
// transparent ones, Static controls without kSsNotify, and Button group boxes.
bool takesMouse(const Window& w) {
  if (!(w.style & WS_VISIBLE) || (w.style & WS_DISABLED)) return false;
  if (w.exStyle & WS_EX_TRANSPARENT) return false;
  constexpr DWORD kSsNotify = 0x100;
  constexpr DWORD kBsTypeMask = 0xF;
  constexpr DWORD kBsGroupBox = 0x7;
  if (w.className == u"Static" && !(w.style & kSsNotify)) return false;
  if (w.className == u"Button" && (w.style & kBsTypeMask) == kBsGroupBox) return false;
  return true;
}

// Children are tried front first. A hit descends to the deepest child under the point that takes
// the mouse, and a subtree with no such window passes the point on to the next sibling behind it.
HWND childAt(HWND parent, POINT screen) {
  Window* p = findWindow(parent);
  for (HWND child : p->children) {
    Window* c = findWindow(child);
    // A hidden child hides its whole subtree from hit-testing.
    if (!(c->style & WS_VISIBLE)) continue;
    const RECT r = windowRectOnScreen(child);
    if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) continue;
    HWND deeper = childAt(child, screen);
    if (deeper) return deeper;
    if (takesMouse(*c)) return child;
  }
  return nullptr;
}

}  // namespace

// Top-level windows are tried front first, and the first visible one whose rect holds the point
// answers.
HWND windowFromPoint(POINT screen) {
  for (HWND top : tree().topLevel) {
    if (const HWND hit = windowFromPointIn(top, screen)) return hit;
  }
  return nullptr;
}

HWND windowFromPointIn(HWND top, POINT screen) {
  Window* w = findWindow(top);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  // Top-level rects are already in screen coordinates, so no offset is added.
  const RECT r = w->rect;
  if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) return nullptr;
  if (w->style & WS_DISABLED) return top;  // the caller drops input for disabled windows
  HWND child = childAt(top, screen);
  return child ? child : top;
}

// Ids start at 1 and only count up; the id is the key for removeDestroyObserver.
int addDestroyObserver(std::function<void(HWND)> observer) {
  const int id = tree().nextObserver++;
  tree().destroyObservers.emplace(id, std::move(observer));
  return id;
}

void removeDestroyObserver(int id) {
  tree().destroyObservers.erase(id);
}

void setTopLevelObserver(std::function<void(HWND)> observer) {
  tree().topLevelObserver = std::move(observer);
}

}  // namespace plat
