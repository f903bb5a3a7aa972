/*
 * Turns queued mouse messages into pointer events for one installed callback. setPointerObserver
 * stores or clears that callback, and observePointer maps a message to a left-button action, then
 * passes it on with the message's screen point; other messages are dropped.
 */
#include "plat/pointer_observer.h"

#include <optional>
#include <utility>

#include "win/messages.h"

namespace plat {
namespace {

std::function<void(const PointerEvent&)>& observer() {
  static std::function<void(const PointerEvent&)> installed;
  return installed;
}

std::optional<PointerAction> actionOf(const MSG& msg) {
  switch (msg.message) {
    case WM_LBUTTONDOWN:
    // A double-click counts as a plain press.
    case WM_LBUTTONDBLCLK:
      return PointerAction::LeftDown;
    case WM_LBUTTONUP:
      return PointerAction::LeftUp;
    case WM_MOUSEMOVE:
      // A move counts as a drag only while wParam carries MK_LBUTTON.
      return (msg.wParam & MK_LBUTTON) ? PointerAction::LeftDrag : PointerAction::Hover;
    default:
      return std::nullopt;
  }
}

}  // namespace

void setPointerObserver(std::function<void(const PointerEvent&)> next) {
  observer() = std::move(next);
}

void observePointer(const MSG& msg) {
  if (!observer()) return;
  const std::optional<PointerAction> action = actionOf(msg);
  if (!action) return;
  observer()({*action, static_cast<int>(msg.pt.x), static_cast<int>(msg.pt.y)});
}

}  // namespace plat
