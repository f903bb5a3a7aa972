// Buttons: push buttons, check boxes, radio buttons, group boxes and owner-draw buttons.
#include "control_support.h"
#include "plat/raster_dc.h"
#include "win/dialog.h"
#include "win/window_dc.h"

namespace plat {
namespace {

// Per-button state, created on first use by controlState. check holds 0, 1 or 2 (unchecked,
// checked, indeterminate), pushed is the pressed look while the mouse or Space holds the button,
// and bitmap keeps the handle BM_SETIMAGE gave.
struct ButtonState {
  int check = 0;
  bool pushed = false;
  HBITMAP bitmap = nullptr;
};

// The type is read from the live style on every call, so a change made by BM_SETSTYLE takes effect
// at once.
DWORD typeOf(HWND hwnd) {
  return findWindow(hwnd)->style & BS_TYPEMASK;
}

bool isRadio(DWORD type) {
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}
bool isCheck(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

// The other automatic radio buttons of the group: back to the group's first button (WS_GROUP)
// and forward to the next group.
void uncheckGroupSiblings(HWND hwnd) {
  // Only automatic radio buttons of the Button class are cleared; plain radio buttons, other
  // controls and hwnd itself keep their state.
  for (HWND other : groupOf(hwnd)) {
    const Window* c = findWindow(other);
    if (other != hwnd && c->className == u"Button" && (c->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// A click as the user makes it: automatic buttons change their state first, then the parent
// hears BN_CLICKED.
void click(HWND hwnd) {
  // State changes go through BM_SETCHECK to this same procedure, so the new value is stored and
  // repainted before the parent hears of the click.
  auto& s = controlState<ButtonState>(hwnd);
  switch (typeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
      SendMessageW(hwnd, BM_SETCHECK, s.check ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // A three-state box cycles 0 to 1 to 2, and then 2 wraps back to 0.
      SendMessageW(hwnd, BM_SETCHECK, static_cast<WPARAM>((s.check + 1) % 3), 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      // The button is checked first and its siblings cleared after, so no other auto radio in the
      // group is left checked.
      uncheckGroupSiblings(hwnd);
      break;
    default:
      break;
  }
  // Every type, push buttons included, reports BN_CLICKED.
  notifyParent(hwnd, BN_CLICKED);
}

void paint(HWND hwnd) {
  Window* w = findWindow(hwnd);
  auto& s = controlState<ButtonState>(hwnd);
  const DWORD type = typeOf(hwnd);
  if (type == BS_OWNERDRAW) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Owner-draw: the parent paints the whole client area into the paint DC, and the item state
    // carries pressed, disabled and focused.
    DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE, 0, hwnd, dc, {}, 0};
    GetClientRect(hwnd, &item.rcItem);
    if (s.pushed) item.itemState |= ODS_SELECTED;
    if (!isReallyEnabled(hwnd)) item.itemState |= ODS_DISABLED;
    if (focusWindow() == hwnd) item.itemState |= ODS_FOCUS;
    // Without a parent nothing is drawn, but BeginPaint and EndPaint still validate the area.
    if (w->parent)
      SendMessageW(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&item));
    EndPaint(hwnd, &ps);
    return;
  }
  ControlLook look;
  look.text = w->text;
  look.pressed = s.pushed;
  look.check = s.check;
  look.flat = (w->style & BS_FLAT) != 0;
  look.centerVertically = (w->style & BS_VCENTER) != 0;
  // BS_CENTER holds both the BS_LEFT and BS_RIGHT bits, so an exact match picks that side; both
  // bits or neither keep the look's default alignment.
  if ((w->style & BS_CENTER) == BS_LEFT) look.align = TextAlign::Left;
  if ((w->style & BS_CENTER) == BS_RIGHT) look.align = TextAlign::Right;
  if (isRadio(type)) {
    look.kind = ControlKind::RadioButton;
  } else if (isCheck(type)) {
    look.kind = ControlKind::CheckBox;
  } else if (type == BS_GROUPBOX) {
    look.kind = ControlKind::GroupBox;
  } else {
    look.kind = ControlKind::PushButton;
    // Push buttons always centre their text, whatever the alignment bits say.
    look.align = TextAlign::Center;
    look.isDefault = type == BS_DEFPUSHBUTTON;
  }
  // Only push buttons ask with WM_CTLCOLORBTN; the other kinds ask with WM_CTLCOLORSTATIC.
  paintLook(hwnd, look,
            type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
}

}  // namespace

LRESULT buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = controlState<ButtonState>(hwnd);
  const DWORD type = typeOf(hwnd);
  switch (message) {
    case BM_GETCHECK:
      return isCheck(type) || isRadio(type) ? s.check : 0;
    case BM_SETCHECK:
      if (isCheck(type) || isRadio(type)) {
        // Only the three-state types keep BST_INDETERMINATE; other kinds store it as checked. The
        // button repaints only when the value really changes.
        const int check =
            static_cast<int>(wParam) == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE
                ? BST_CHECKED
                : static_cast<int>(wParam);
        if (check != s.check) {
          s.check = check;
          invalidate(hwnd, nullptr, true);
        }
        // A checked radio button becomes the group's tab stop, as Win32 keeps it.
      }
      return 0;
    case BM_GETSTATE:
      return s.check | (s.pushed ? BST_PUSHED : 0) | (focusWindow() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
      s.pushed = wParam != 0;
      invalidate(hwnd, nullptr, true);
      return 0;
    case BM_SETSTYLE: {
      Window* w = findWindow(hwnd);
      // Only the low 16 bits, the button's own style, are replaced, and a nonzero lParam asks for
      // a repaint.
      w->style = (w->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF);
      if (lParam) invalidate(hwnd, nullptr, true);
      return 0;
    }
    case 0x00F7: {  // BM_SETIMAGE
      const HBITMAP old = s.bitmap;
      s.bitmap = reinterpret_cast<HBITMAP>(lParam);
      invalidate(hwnd, nullptr, true);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_CLICK:
      // As a mouse click: nothing happens to a disabled button; a hidden one still clicks.
      if (isReallyEnabled(hwnd) && type != BS_GROUPBOX) click(hwnd);
      return 0;
    case WM_GETDLGCODE:
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (isRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Group boxes ignore the mouse, and a double-click presses the button just as a single press
      // does.
      if (type == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      // Capture keeps moves and the release coming here after the pointer leaves, so the pressed
      // look can follow it.
      SetCapture(hwnd);
      s.pushed = true;
      invalidate(hwnd, nullptr, true);
      return 0;
    case WM_MOUSEMOVE:
      if (captureWindow() == hwnd) {
        RECT r;
        GetClientRect(hwnd, &r);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
        if (inside != s.pushed) {
          s.pushed = inside;
          invalidate(hwnd, nullptr, true);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      // A click needs the release to come while this button has the capture and the pointer is
      // over it; releasing elsewhere cancels the press.
      const bool wasPushed = s.pushed && captureWindow() == hwnd;
      s.pushed = false;
      if (captureWindow() == hwnd) releaseCapture();
      invalidate(hwnd, nullptr, true);
      // The press is cleared and capture released before the click, so the parent's BN_CLICKED
      // handler sees the button up.
      if (wasPushed) click(hwnd);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        s.pushed = true;
        invalidate(hwnd, nullptr, true);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYUP:
      // Space clicks on release, and only if the press was not cancelled in the meantime, for
      // example by a focus loss.
      if (wParam == VK_SPACE && s.pushed) {
        s.pushed = false;
        invalidate(hwnd, nullptr, true);
        click(hwnd);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Losing focus drops a pending Space press.
      if (message == WM_KILLFOCUS && s.pushed) s.pushed = false;
      invalidate(hwnd, nullptr, true);
      return 0;
    default:
      return controlDefault(hwnd, message, wParam, lParam, paint);
  }
}

}  // namespace plat
