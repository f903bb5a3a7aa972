// With a window manager, a window of another program that the user activates over ours stays in
// front while our program streams: our windows come to the front only when the user or the
// program activates one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "support/program_process.h"
#include "support/x_display.h"

// Xlib's macros (None, Bool, Status ...) stay below everything else.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
using test_support::ProgramProcess;
using test_support::XDisplay;
using test_support::XWindowInfo;

// A plain window of another client: an engineer's procedure or terminal.
class OtherClientWindow {
 public:
  OtherClientWindow(const XDisplay& display, int x, int y, int width, int height)
      : connection_(XOpenDisplay(display.name().c_str())) {
    if (!connection_) return;
    const int screen = DefaultScreen(connection_);
    window_ = XCreateSimpleWindow(connection_, RootWindow(connection_, screen), x, y, width, height, 0,
                                  BlackPixel(connection_, screen), WhitePixel(connection_, screen));
    XStoreName(connection_, window_, "Procedure");
    XClassHint hint{const_cast<char*>("procedure"), const_cast<char*>("Procedure")};
    XSetClassHint(connection_, window_, &hint);
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = x;
    size.y = y;
    size.width = width;
    size.height = height;
    XSetWMNormalHints(connection_, window_, &size);
    XMapWindow(connection_, window_);
    XFlush(connection_);
  }
  ~OtherClientWindow() {
    if (connection_) XCloseDisplay(connection_);
  }
  bool opened() const { return connection_ != nullptr; }
  unsigned long id() const { return window_; }

 private:
  Display* connection_;
  ::Window window_ = 0;
};

// Activates the other client's window over a program that streams, and watches the stacking for
// five seconds: the other window stays above every window of the program.
void ExpectOtherWindowStaysInFront(const XDisplay& display, ProgramProcess& program) {
  OtherClientWindow other(display, 80, 60, 900, 600);
  ASSERT_TRUE(other.opened());
  const auto shown = display.waitForWindow([&](const XWindowInfo& w) { return w.id == other.id(); }, 10s);
  ASSERT_TRUE(shown);
  display.activate(*shown);
  std::this_thread::sleep_for(500ms);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  int looks = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<unsigned long> stacking = display.stacking();  // bottom to top
    const auto otherAt = std::find(stacking.begin(), stacking.end(), other.id());
    ASSERT_NE(otherAt, stacking.end());
    for (const XWindowInfo& w : display.clientWindows()) {
      if (w.pid != program.pid()) continue;
      const auto ourAt = std::find(stacking.begin(), stacking.end(), w.id);
      EXPECT_LT(ourAt, otherAt) << "\"" << w.title << "\" came over the other window after " << looks * 100
                                << " ms";
    }
    if (::testing::Test::HasFailure()) break;
    ++looks;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(program.running()) << program.output();
  EXPECT_GE(looks, 10);
}

TEST(DesktopStacking, AnotherClientsWindowStaysInFrontOfTheStreamingWizard) {
  const XDisplay display({.width = 1366, .height = 768, .windowManager = true});
  for (const char* manage : {"", "ExpertMode=1\r\n"}) {
    SCOPED_TRACE(*manage ? "windowed" : "kiosk");
    ProgramProcess tovanel(display, "Tovanel", {}, {{"SENSOR_SIM", "8"}},
                           {{"Tovanel.ini", std::string("[MANAGE]\r\n") + manage}});
    const auto wizard = display.waitForWindow(
        [&](const XWindowInfo& w) { return w.pid == tovanel.pid() && w.title.find("Sensor Tuning Wizard") == 0; },
        20s);
    ASSERT_TRUE(wizard) << tovanel.output();
    std::this_thread::sleep_for(3s);  // connected: the wave views stream
    ExpectOtherWindowStaysInFront(display, tovanel);
  }
}

TEST(DesktopStacking, AnotherClientsWindowStaysInFrontOfTheStreamingMonitor) {
  const XDisplay display({.width = 1366, .height = 768, .windowManager = true});
  ProgramProcess halvex(display, "Halvex", {}, {{"SENSOR_SIM", "8"}});
  const auto monitor = display.waitForWindow(
      [&](const XWindowInfo& w) { return w.pid == halvex.pid() && w.title == "Halvex"; }, 20s);
  ASSERT_TRUE(monitor) << halvex.output();
  // "Connect" at the monitor's top right: the sensor-adjust, waveform and parameter windows open.
  std::this_thread::sleep_for(1s);
  display.click(monitor->x + 374, monitor->y + 46);
  ASSERT_TRUE(display.waitForWindow(
      [&](const XWindowInfo& w) { return w.pid == halvex.pid() && w.title.find("Sensor Waveforms") == 0; }, 20s))
      << halvex.output();
  std::this_thread::sleep_for(2s);
  ExpectOtherWindowStaysInFront(display, halvex);
}

}  // namespace
