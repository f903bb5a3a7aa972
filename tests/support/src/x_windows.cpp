// XDisplay's view of the windows on the display: which there are, where, in which order, which
// has the focus.

#include <thread>

#include "x_display_state.h"

namespace test_support {
namespace {

std::vector<::Window> childrenOf(Display* display, ::Window window) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  std::vector<::Window> result;
  // XQueryTree lists children in stacking order, bottom first; when the query fails, the result is
  // an empty list.
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return result;
  if (children) {
    result.assign(children, children + count);
    XFree(children);
  }
  return result;
}

bool hasProperty(const XDisplayState& state, ::Window window, const char* name) {
  // A missing property has format 0, so a property that is set but empty still counts as present.
  return readProperty(state.display, window, state.atom(name)).format != 0;
}

// The client a window manager keeps in a frame carries WM_STATE; frames nest it a level or two deep.
::Window clientBelow(const XDisplayState& state, ::Window window, int depth) {
  // Searches depth-first, children in stacking order, and returns the first window carrying
  // WM_STATE at most `depth` levels below `window`.
  if (hasProperty(state, window, "WM_STATE")) return window;
  if (depth == 0) return 0;
  for (::Window child : childrenOf(state.display, window))
    if (::Window client = clientBelow(state, child, depth - 1)) return client;
  return 0;
}

::Window clientOf(const XDisplayState& state, ::Window topLevel) {
  if (::Window client = clientBelow(state, topLevel, 3)) return client;
  // Without a window manager nothing sets WM_STATE, so a top-level window with WM_CLASS counts as
  // its own client.
  return hasProperty(state, topLevel, "WM_CLASS") ? topLevel : 0;
}

std::string titleOf(const XDisplayState& state, ::Window window) {
  // The UTF-8 _NET_WM_NAME is preferred; otherwise WM_NAME is returned as raw bytes, which is
  // empty if that property is also missing.
  const XProperty utf8 = readProperty(state.display, window, state.atom("_NET_WM_NAME"));
  if (utf8.format == 8) return {utf8.bytes.begin(), utf8.bytes.end()};
  const XProperty plain = readProperty(state.display, window, XA_WM_NAME);
  return {plain.bytes.begin(), plain.bytes.end()};
}

std::optional<XWindowInfo> describe(const XDisplayState& state, ::Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(state.display, window, &attributes)) return std::nullopt;
  XWindowInfo info;
  info.id = window;
  info.title = titleOf(state, window);
  ::Window child = 0;
  // Translates the window's origin into root coordinates, so x and y are screen positions even for
  // a window inside a frame.
  if (!XTranslateCoordinates(state.display, window, state.root, 0, 0, &info.x, &info.y, &child))
    return std::nullopt;
  info.width = attributes.width;
  info.height = attributes.height;
  info.viewable = attributes.map_state == IsViewable;
  const XProperty pid = readProperty(state.display, window, state.atom("_NET_WM_PID"));
  // When the window has no _NET_WM_PID, pid keeps the default from XWindowInfo.
  if (!pid.items.empty()) info.pid = static_cast<int>(pid.items[0]);
  // WM_CLASS holds two strings, the instance and then the class.
  const XProperty windowClass = readProperty(state.display, window, XA_WM_CLASS);
  // For example, the bytes "app\0App\0" give windowClass "App"; a value that contains no NUL
  // leaves windowClass unset.
  const std::string both(windowClass.bytes.begin(), windowClass.bytes.end());
  const auto split = both.find('\0');
  if (split != std::string::npos)
    info.windowClass = both.substr(split + 1, both.find('\0', split + 1) - split - 1);
  return info;
}

template <typename Condition>
bool pollUntil(Condition condition, std::chrono::milliseconds timeout) {
  // Checks at once and then every 20 ms, so even a zero timeout checks once.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

// Collects the viewable clients found under the root's viewable top-level windows, in the root's
// stacking order with the bottom first.
std::vector<XWindowInfo> XDisplay::clientWindows() const {
  const XDisplayState& state = *state_;
  std::vector<XWindowInfo> result;
  // The window manager's own check window is mapped off the screen; it is nobody's client.
  const XProperty check = readProperty(state.display, state.root, state.atom("_NET_SUPPORTING_WM_CHECK"));
  for (::Window topLevel : childrenOf(state.display, state.root)) {
    if (!check.items.empty() && topLevel == check.items[0]) continue;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(state.display, topLevel, &attributes) || attributes.map_state != IsViewable)
      continue;
    const ::Window client = clientOf(state, topLevel);
    if (!client) continue;
    if (auto info = describe(state, client); info && info->viewable) result.push_back(*info);
  }
  return result;
}

std::optional<XWindowInfo> XDisplay::waitForWindow(const std::function<bool(const XWindowInfo&)>& match,
                                                   std::chrono::milliseconds timeout) const {
  std::optional<XWindowInfo> found;
  pollUntil(
      [&] {
        // Because the scan runs bottom first, the last match wins, which makes it the topmost
        // matching window.
        for (const XWindowInfo& window : clientWindows())
          if (match(window)) found = window;
        return found.has_value();
      },
      timeout);
  return found;
}

std::optional<XWindowInfo> XDisplay::waitForTitle(std::string_view titlePart,
                                                  std::chrono::milliseconds timeout) const {
  return waitForWindow([&](const XWindowInfo& w) { return w.title.find(titlePart) != std::string::npos; },
                       timeout);
}

bool XDisplay::waitForNoWindow(const std::function<bool(const XWindowInfo&)>& match,
                               std::chrono::milliseconds timeout) const {
  // Returns true as soon as one full scan finds no matching window.
  return pollUntil(
      [&] {
        for (const XWindowInfo& window : clientWindows())
          if (match(window)) return false;
        return true;
      },
      timeout);
}

unsigned long XDisplay::focusedWindow() const {
  const XDisplayState& state = *state_;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(state.display, &focus, &revert);
  // The focus may sit on a child of the client (Qt's focus proxy) or on a frame: walk up to the
  // root's child, then down to its client.
  ::Window topLevel = focus;
  // A focus of None (0) or PointerRoot (1) skips the loop, and the method returns 0 for it, as it
  // does for any failed query.
  while (topLevel > PointerRoot) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(state.display, topLevel, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    // Stops at the root's child; clientOf then finds the client inside that frame, or returns 0.
    if (parent == state.root) return clientOf(state, topLevel);
    topLevel = parent;
  }
  return 0;
}

std::vector<unsigned long> XDisplay::stacking() const {
  const XDisplayState& state = *state_;
  // With a window manager, _NET_CLIENT_LIST_STACKING lists client ids from bottom to top. Without
  // one, the order of the root's children as collected by clientWindows is used instead.
  if (state.windowManager) {
    const XProperty list = readProperty(state.display, state.root, state.atom("_NET_CLIENT_LIST_STACKING"));
    return list.items;
  }
  std::vector<unsigned long> result;
  for (const XWindowInfo& window : clientWindows()) result.push_back(window.id);
  return result;
}

}  // namespace test_support
