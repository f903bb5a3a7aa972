/*
 * Answers whether a key is held down on the X server while none of the program's windows has the
 * focus. unfocusedKeyDown turns the virtual key into X key symbols and gets a display from
 * xDisplay. It then reads the server's whole keymap with XQueryKeymap and tests the bit of each
 * symbol's keycode. xDisplay uses Qt's own Xlib connection on the xcb platform, and otherwise
 * opens one of its own once and keeps it.
 */
#include "x_keyboard.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>
#include <vector>

#include "win/messages.h"

// Xlib's macros (None, Bool, KeyPress) clash with Qt's names: included after Qt.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace plat {
namespace {

// The X key symbols that stand for a virtual key.
std::vector<KeySym> symbolsOf(int vk) {
  // Letter virtual keys are capitals, and each maps to the lowercase symbol: 'C' gives XK_a + 2.
  if (vk >= 'A' && vk <= 'Z') return {static_cast<KeySym>(XK_a + (vk - 'A'))};
  if (vk >= '0' && vk <= '9') return {static_cast<KeySym>(XK_0 + (vk - '0'))};
  // The range covers F1 through F12, so VK_F1 + 3 gives XK_F1 + 3, which is F4.
  if (vk >= VK_F1 && vk <= VK_F1 + 11) return {static_cast<KeySym>(XK_F1 + (vk - VK_F1))};
  switch (vk) {
    case VK_SHIFT:
      return {XK_Shift_L, XK_Shift_R};
    case VK_CONTROL:
      return {XK_Control_L, XK_Control_R};
    case VK_MENU:
      return {XK_Alt_L, XK_Alt_R};
    case VK_LSHIFT:
      return {XK_Shift_L};
    case VK_RSHIFT:
      return {XK_Shift_R};
    case VK_LCONTROL:
      return {XK_Control_L};
    case VK_RCONTROL:
      return {XK_Control_R};
    case VK_ESCAPE:
      return {XK_Escape};
    case VK_RETURN:
      return {XK_Return, XK_KP_Enter};
    case VK_DELETE:
      return {XK_Delete};
    case VK_SPACE:
      return {XK_space};
    case VK_TAB:
      return {XK_Tab};
    case VK_BACK:
      return {XK_BackSpace};
    default:
      return {};
  }
}

// Qt's own connection when it has an Xlib one, else one of ours, opened once.
Display* xDisplay() {
  auto* app = qGuiApp;
  if (!app || QGuiApplication::platformName() != QStringLiteral("xcb")) return nullptr;
  if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->display())
    return x11->display();
  // This static is opened on the first call only. If it is null, unfocusedKeyDown returns nothing.
  static Display* own = XOpenDisplay(nullptr);
  return own;
}

}  // namespace

std::optional<bool> unfocusedKeyDown(int virtualKey) {
  Display* display = xDisplay();
  if (!display || QGuiApplication::focusWindow()) return std::nullopt;
  const std::vector<KeySym> symbols = symbolsOf(virtualKey);
  if (symbols.empty()) return std::nullopt;
  char keymap[32] = {};
  XQueryKeymap(display, keymap);
  for (KeySym symbol : symbols) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    // keymap holds 256 bits, one per keycode, so code 37 tests bit 5 of byte 4. Keycode 0 means no
    // key carries the symbol.
    if (code != 0 && (keymap[code / 8] & (1 << (code % 8)))) return true;
  }
  return false;
}

}  // namespace plat
