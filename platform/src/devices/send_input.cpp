#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <deque>
#include <mutex>

#include "plat/sent_input.h"
#include "win/errors.h"

namespace {

// The X display is opened on the first input and kept; without one, input is only recorded.
class XTestOutput {
 public:
  ~XTestOutput() {
    if (display_) XCloseDisplay(display_);
  }

  void send(const MOUSEINPUT& mouse) {
    Display* display = this->display();
    if (!display) return;
    if (mouse.dwFlags & MOUSEEVENTF_MOVE) {
      if (mouse.dwFlags & MOUSEEVENTF_ABSOLUTE) {
        const int screen = DefaultScreen(display);
        XTestFakeMotionEvent(display, screen, scale(mouse.dx, DisplayWidth(display, screen)),
                             scale(mouse.dy, DisplayHeight(display, screen)), CurrentTime);
      } else {
        XTestFakeRelativeMotionEvent(display, mouse.dx, mouse.dy, CurrentTime);
      }
    }
    if (mouse.dwFlags & MOUSEEVENTF_LEFTDOWN) XTestFakeButtonEvent(display, 1, True, CurrentTime);
    if (mouse.dwFlags & MOUSEEVENTF_LEFTUP) XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
  }

 private:
  Display* display() {
    if (!tried_) {
      tried_ = true;
      int event = 0, error = 0, major = 0, minor = 0;
      if (std::getenv("DISPLAY")) display_ = XOpenDisplay(nullptr);
      if (display_ && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
      }
    }
    return display_;
  }

  // Absolute input spans 0 to 65535 over the primary screen.
  static int scale(LONG normalised, int pixels) {
    const long long clamped = normalised < 0 ? 0 : normalised > 65535 ? 65535 : normalised;
    return static_cast<int>(clamped * pixels / 65536);
  }

  Display* display_ = nullptr;
  bool tried_ = false;
};

// A program with mouse output on sends an input per frame for hours; the record keeps the latest.
constexpr std::size_t kLogLimit = 100000;

struct InputState {
  std::mutex mutex;
  std::deque<plat::SentInput> log;
  XTestOutput output;
};

InputState& state() {
  static InputState instance;
  return instance;
}

}  // namespace

UINT SendInput(UINT inputCount, LPINPUT inputs, int cbSize) {
  if (cbSize != static_cast<int>(sizeof(INPUT)) || (inputCount > 0 && !inputs)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // On the virtual clock (tests) there is no real pointer to move.
  const bool real = plat::clock().mode() == plat::ClockMode::Real;
  UINT taken = 0;
  for (UINT i = 0; i < inputCount && inputs[i].type == INPUT_MOUSE; ++i, ++taken) {
    if (s.log.size() == kLogLimit) s.log.pop_front();
    s.log.push_back({inputs[i].mi, plat::clock().now()});
    if (real) s.output.send(inputs[i].mi);
  }
  return taken;
}

namespace plat {

std::vector<SentInput> sentInputs() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return {s.log.begin(), s.log.end()};
}

void clearSentInputs() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.log.clear();
}

}  // namespace plat
