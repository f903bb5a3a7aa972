// XDisplay's life: Xvfb and the window manager started, waited for and ended.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "x_display_state.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;
// Used by the display-number read, the connection loop and the window-manager wait, and each of
// those waits gets its own 20 seconds.
constexpr std::chrono::seconds kStartTimeout(20);

// Windows may vanish while a test looks at them (a program closing one); Xlib's default handler
// would end the test for that, so failed requests only come back empty.
int ignoreError(Display*, XErrorEvent*) {
  return 0;
}

std::string logOf(const std::filesystem::path& file) {
  // A missing log gives an empty string, so the error messages can still be built.
  return readBytes(file).value_or("");
}

// Xvfb writes the display number it chose to the -displayfd descriptor once it accepts clients.
std::string readDisplayNumber(int fd, ChildProcess& server, const std::filesystem::path& log) {
  // Reads one byte at a time until a newline, end-of-file, the server's exit or the deadline; for
  // example, "7\n" yields "7".
  std::string number;
  const auto deadline = Clock::now() + kStartTimeout;
  while (Clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    // The 100 ms poll lets the loop notice the deadline or a dead server even when Xvfb writes
    // nothing.
    if (poll(&ready, 1, 100) < 0 && errno != EINTR) break;
    if (ready.revents & (POLLIN | POLLHUP)) {
      char c;
      const ssize_t got = read(fd, &c, 1);
      if (got == 1 && c != '\n') number += c;
      // got == 0 means every write end is closed; since the parent has already closed its own,
      // this happens only after Xvfb has exited.
      if ((got == 1 && c == '\n') || got == 0) break;
    }
    if (!server.running()) break;
  }
  if (number.empty())
    throw std::runtime_error("XDisplay: Xvfb did not report a display (is xvfb installed? scripts/setup):\n" +
                             logOf(log));
  return number;
}

// A window manager is running when the root names a check window that names itself.
bool windowManagerRuns(const XDisplayState& state) {
  // After a manager exits, a leftover root property fails the second check, because the window it
  // names no longer reports itself.
  const Atom check = state.atom("_NET_SUPPORTING_WM_CHECK");
  const XProperty onRoot = readProperty(state.display, state.root, check);
  if (onRoot.items.empty()) return false;
  const XProperty onChild = readProperty(state.display, onRoot.items[0], check);
  return !onChild.items.empty() && onChild.items[0] == onRoot.items[0];
}

// Openbox's defaults, without the user's own settings: new windows take the focus, the focus does
// not follow the mouse, one desktop.
constexpr const char* kOpenboxSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
</openbox_config>
)";

void startWindowManager(XDisplayState& state) {
  const auto settings = state.folder.path() / "openbox.xml";
  writeBytes(settings, kOpenboxSettings);
  // The inherited DISPLAY and config variables are removed before the new values are appended, so
  // each name appears once.
  std::vector<std::string> environment =
      environmentWithout({"DISPLAY", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"});
  environment.push_back("DISPLAY=" + state.name);
  environment.push_back("XDG_CONFIG_HOME=" + state.folder.path().string());
  const auto log = state.folder.path() / "openbox.log";
  state.windowManager.emplace(ChildStart{{"openbox", "--sm-disable", "--config-file", settings.string()},
                                         environment,
                                         state.folder.path(),
                                         log});
  // Polls every 20 ms, and throws with openbox's log if openbox exits or the timeout passes before
  // the check window appears.
  const auto deadline = Clock::now() + kStartTimeout;
  while (!windowManagerRuns(state)) {
    if (!state.windowManager->running() || Clock::now() >= deadline)
      throw std::runtime_error("XDisplay: openbox did not start managing windows:\n" + logOf(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

XProperty readProperty(Display* display, ::Window window, Atom property) {
  XProperty result;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Reads at most 2^20 32-bit units starting at offset 0; a failed call returns an XProperty with
  // format 0, which callers treat as a missing property.
  if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &result.type,
                         &result.format, &count, &after, &data) != Success)
    return {};
  if (data && result.format == 8) result.bytes.assign(data, data + count);
  if (data && result.format == 16) {
    const auto* shorts = reinterpret_cast<const unsigned short*>(data);
    result.items.assign(shorts, shorts + count);
  }
  if (data && result.format == 32) {
    // Xlib hands back format-32 data as C longs, so the items are read as unsigned long and not as
    // 32-bit values.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    result.items.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return result;
}

// The steps run in order: the runtime folder, the error handler, Xvfb and its display number, the
// connection, and last the window manager, whose start check needs the connection.
XDisplay::XDisplay(XDisplayOptions options) : state_(std::make_unique<XDisplayState>()) {
  XDisplayState& state = *state_;
  state.options = options;
  state.runtimeFolder = state.folder.path() / "runtime";
  std::filesystem::create_directory(state.runtimeFolder);
  // owner_all leaves the folder at mode 0700, the mode the XDG runtime directory rules require.
  std::filesystem::permissions(state.runtimeFolder, std::filesystem::perms::owner_all);
  // The error handler is process-wide and is installed before any connection exists, so it covers
  // every request the tests make.
  XSetErrorHandler(ignoreError);

  int numberPipe[2];
  // Both ends are close-on-exec; the write end is passed to Xvfb as the inherited descriptor, so
  // it is the only one Xvfb keeps.
  if (pipe2(numberPipe, O_CLOEXEC) != 0) throw std::runtime_error("XDisplay: pipe failed");
  const auto log = state.folder.path() / "xvfb.log";
  // A 1280 by 800 screen, for example, gives "1280x800x24", a depth of 24 bits.
  const std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
  try {
    // -displayfd makes Xvfb choose a free display number itself, and -noreset keeps the server
    // from resetting when its last client disconnects.
    state.server.emplace(ChildStart{{"Xvfb", "-displayfd", std::to_string(numberPipe[1]), "-screen", "0",
                                     screen, "-nolisten", "tcp", "-noreset"},
                                    environmentWithout({}),
                                    state.folder.path(),
                                    log,
                                    numberPipe[1]});
  } catch (...) {
    close(numberPipe[0]);
    close(numberPipe[1]);
    throw;
  }
  // The parent closes its write end so the read sees end-of-file if Xvfb dies without writing a
  // number.
  close(numberPipe[1]);
  std::string number;
  try {
    number = readDisplayNumber(numberPipe[0], *state.server, log);
  } catch (...) {
    close(numberPipe[0]);
    throw;
  }
  close(numberPipe[0]);
  // A reported number of "7" gives the name ":7".
  state.name = ":" + number;

  const auto deadline = Clock::now() + kStartTimeout;
  // The connection is retried every 20 ms until the deadline, even after Xvfb has reported its
  // number.
  while (!(state.display = XOpenDisplay(state.name.c_str()))) {
    if (Clock::now() >= deadline) throw std::runtime_error("XDisplay: cannot connect to " + state.name);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  state.root = DefaultRootWindow(state.display);
  if (options.windowManager) startWindowManager(state);
}

XDisplay::~XDisplay() = default;

const std::string& XDisplay::name() const {
  return state_->name;
}

int XDisplay::width() const {
  return state_->options.width;
}

int XDisplay::height() const {
  return state_->options.height;
}

const std::filesystem::path& XDisplay::runtimeFolder() const {
  return state_->runtimeFolder;
}

bool XDisplay::hasWindowManager() const {
  return state_->options.windowManager;
}

void XDisplay::sync() const {
  XSync(state_->display, False);
}

}  // namespace test_support
