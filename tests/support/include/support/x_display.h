#pragma once

// An X display of its own for a test that runs one of our real programs: Xvfb on a free display
// number, optionally with the openbox window manager, with the windows on it listed, captured and
// driven through XTest as a person's hand would. Everything it started ends with it.
#include <QImage>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct XDisplayOptions {
  int width = 1920, height = 1080;
  bool windowManager = false;  // start openbox on it and wait until it manages windows
};

struct XWindowInfo {
  unsigned long id = 0;  // the X window id of the top-level client window
  std::string title;     // _NET_WM_NAME (UTF-8) or WM_NAME
  int x = 0, y = 0, width = 0,
      height = 0;           // geometry in root coordinates (of the client window, frame excluded)
  bool viewable = false;    // map state IsViewable
  int pid = 0;              // _NET_WM_PID or 0
  std::string windowClass;  // the class part of WM_CLASS ("Halvex")
};

struct XDisplayState;  // the server's side, kept in tests/support/src away from Xlib's macros

class XDisplay {
 public:
  // Throws std::runtime_error when Xvfb (or openbox) is missing or does not come up.
  explicit XDisplay(XDisplayOptions options = {});
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  const std::string& name() const;  // ":57"
  int width() const;
  int height() const;
  bool hasWindowManager() const;
  // The session's runtime folder (XDG_RUNTIME_DIR of the programs started on this display): their
  // named objects, such as the one that keeps a second program from starting, live there and so
  // are shared by this display's programs only.
  const std::filesystem::path& runtimeFolder() const;

  // Viewable top-level client windows, bottom to top: with a window manager the clients inside its
  // frames, without one the root's children that name their class (override-redirect ones too).
  std::vector<XWindowInfo> clientWindows() const;
  std::optional<XWindowInfo> waitForWindow(const std::function<bool(const XWindowInfo&)>& match,
                                           std::chrono::milliseconds timeout) const;
  std::optional<XWindowInfo> waitForTitle(std::string_view titlePart,
                                          std::chrono::milliseconds timeout) const;
  // Waits until no viewable client window matches; false on time-out.
  bool waitForNoWindow(const std::function<bool(const XWindowInfo&)>& match,
                       std::chrono::milliseconds timeout) const;
  // The window that has the keyboard focus (its top-level client), or 0.
  unsigned long focusedWindow() const;
  // _NET_CLIENT_LIST_STACKING with a window manager, else the client windows' XQueryTree order;
  // bottom to top.
  std::vector<unsigned long> stacking() const;

  QImage capture() const;                           // the whole root window
  QImage capture(const XWindowInfo& window) const;  // the window's rectangle of the root
  // Captures the window's rectangle until the picture matches (a program paints a moment after its
  // window appears); the last capture that matched, or nullopt on time-out.
  std::optional<QImage> waitForCapture(const XWindowInfo& window,
                                       const std::function<bool(const QImage&)>& match,
                                       std::chrono::milliseconds timeout) const;
  // Into TEST_ARTIFACT_FOLDER (made when missing); throws std::runtime_error when it cannot write.
  void savePng(const QImage& image, const std::string& fileName) const;

  // Input through XTest, as a person's hand: positions in root coordinates. Key names are X keysym
  // names ("Escape", "Shift_L", "Return", "a"); a capital needs Shift_L held, as on a keyboard.
  void mouseMove(int x, int y) const;
  void mouseDown(int button = 1) const;
  void mouseUp(int button = 1) const;
  void click(int x, int y) const;
  void keyDown(const char* keysym) const;
  void keyUp(const char* keysym) const;
  void tapKey(const char* keysym, std::chrono::milliseconds held = std::chrono::milliseconds(30)) const;
  // As a window manager's click would: a _NET_ACTIVE_WINDOW request from a pager (source 2) with a
  // window manager, else XRaiseWindow and XSetInputFocus.
  void activate(const XWindowInfo& window) const;
  void sync() const;  // XSync

 private:
  std::unique_ptr<XDisplayState> state_;
};

}  // namespace test_support
