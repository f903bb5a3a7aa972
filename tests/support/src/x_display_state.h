#pragma once

// What the parts of XDisplay share: the processes it started and its own connection to the
// server. Xlib's names stay inside tests/support/src, away from the tests and our platform's;
// this is the one file that includes Xlib.
// clang-format off
#include <QImage>  // before Xlib, whose macros (Status, None, Bool) break Qt's headers
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/x_display.h"

namespace test_support {

struct XDisplayState {
  // The connection closes before the window manager and the server end (in that order).
  ~XDisplayState() {
    if (display) XCloseDisplay(display);
  }

  XDisplayOptions options;
  TempFolder folder;  // the server's and the window manager's logs, the window manager's settings
  std::filesystem::path runtimeFolder;  // inside `folder`
  std::optional<ChildProcess> server;
  std::optional<ChildProcess> windowManager;
  std::string name;
  Display* display = nullptr;
  ::Window root = 0;

  Atom atom(const char* name) const { return XInternAtom(display, name, False); }
};

// A window property's items: bytes for format 8, else one unsigned long per item (as Xlib gives
// them). Empty when the window or the property is missing.
struct XProperty {
  Atom type = 0;
  int format = 0;
  std::vector<unsigned char> bytes;
  std::vector<unsigned long> items;
};
XProperty readProperty(Display* display, ::Window window, Atom property);

}  // namespace test_support
