// XDisplay's hand: the pointer and the keyboard driven through XTest, and a window activated as
// a person would.

#include <stdexcept>
#include <thread>

#include "x_display_state.h"

namespace test_support {
namespace {

KeyCode keyCode(Display* display, const char* keysym) {
  const KeySym symbol = XStringToKeysym(keysym);
  // Keysym names are those XStringToKeysym accepts, such as "Return" or "a". An unknown name, or
  // one missing from the server's keymap, throws instead of sending key code 0.
  const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
  if (code == 0) throw std::invalid_argument(std::string("XDisplay: no key for keysym ") + keysym);
  return code;
}

}  // namespace

void XDisplay::mouseMove(int x, int y) const {
  // Screen -1 means the pointer's current screen, and x and y are root coordinates.
  XTestFakeMotionEvent(state_->display, -1, x, y, CurrentTime);
  // Each fake event is synced so the server has processed it before the test continues.
  sync();
}

void XDisplay::mouseDown(int button) const {
  XTestFakeButtonEvent(state_->display, static_cast<unsigned>(button), True, CurrentTime);
  sync();
}

void XDisplay::mouseUp(int button) const {
  XTestFakeButtonEvent(state_->display, static_cast<unsigned>(button), False, CurrentTime);
  sync();
}

void XDisplay::click(int x, int y) const {
  // Button 1 goes down and then up at the same spot, each event synced separately.
  mouseMove(x, y);
  mouseDown(1);
  mouseUp(1);
}

void XDisplay::keyDown(const char* keysym) const {
  XTestFakeKeyEvent(state_->display, keyCode(state_->display, keysym), True, CurrentTime);
  sync();
}

void XDisplay::keyUp(const char* keysym) const {
  XTestFakeKeyEvent(state_->display, keyCode(state_->display, keysym), False, CurrentTime);
  sync();
}

void XDisplay::tapKey(const char* keysym, std::chrono::milliseconds held) const {
  keyDown(keysym);
  std::this_thread::sleep_for(held);
  keyUp(keysym);
}

void XDisplay::activate(const XWindowInfo& window) const {
  const XDisplayState& state = *state_;
  // With no window manager, the window is raised and focused directly. With one, a raise request
  // would be redirected to the manager, so the manager is asked through _NET_ACTIVE_WINDOW
  // instead.
  if (!state.windowManager) {
    XRaiseWindow(state.display, window.id);
    XSetInputFocus(state.display, window.id, RevertToParent, CurrentTime);
    sync();
    return;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.id;
  event.xclient.message_type = state.atom("_NET_ACTIVE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // the request comes from a pager, that is from the user
  event.xclient.data.l[1] = CurrentTime;
  // The message goes to the root with both substructure masks so that the window manager receives
  // it.
  XSendEvent(state.display, state.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  sync();
}

}  // namespace test_support
