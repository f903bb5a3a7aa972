// Static controls: text (left, centre, right, vertically centred), frames, lines and images.
#include "control_support.h"
#include "plat/raster_dc.h"
#include "win/dialog.h"
#include "win/window_dc.h"

namespace plat {
namespace {

// Per-window state reached through controlState<StaticState>(hwnd). The bitmap and the icon are
// kept apart: replaceImage sets one of them, and paint reads the one that the style type asks for.
struct StaticState {
  HBITMAP image = nullptr;
  HICON icon = nullptr;
};

// Picks a way to draw from the SS_TYPEMASK type. SS_ICON and SS_OWNERDRAW always paint here,
// SS_BITMAP paints here only when a bitmap is set, and every other case goes to paintLook.
void paint(HWND hwnd) {
  Window* w = findWindow(hwnd);
  const DWORD type = w->style & SS_TYPEMASK;
  ControlLook look;
  look.text = w->text;
  look.centerVertically = (w->style & SS_CENTERIMAGE) != 0;
  look.sunken = (w->style & SS_SUNKEN) != 0;
  // Only the paintLook path uses the look; the icon, bitmap and owner-draw branches below ignore
  // it.
  switch (type) {
    case SS_CENTER:
      look.align = TextAlign::Center;
      break;
    case SS_RIGHT:
      look.align = TextAlign::Right;
      break;
    case SS_LEFTNOWORDWRAP:
    case SS_SIMPLE:
      look.wrap = false;
      break;
    case SS_ETCHEDHORZ:
      look.kind = ControlKind::EtchedLine;
      look.vertical = false;
      break;
    case SS_ETCHEDVERT:
      look.kind = ControlKind::EtchedLine;
      look.vertical = true;
      break;
    case SS_ETCHEDFRAME:
      look.kind = ControlKind::EtchedFrame;
      break;
    default:
      break;
  }
  const HICON icon = controlState<StaticState>(hwnd).icon;
  // Without an icon the control still fills its client area with the button face colour.
  if (type == SS_ICON) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (icon) DrawIcon(dc, 0, 0, icon);
    EndPaint(hwnd, &ps);
    return;
  }
  const HBITMAP image = controlState<StaticState>(hwnd).image;
  // An SS_BITMAP control with no image falls through to paintLook, like a text control.
  if (type == SS_BITMAP && image) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(memory, image);
    BITMAP info{};
    GetObjectW(image, sizeof(info), &info);
    RECT r;
    GetClientRect(hwnd, &r);
    // With SS_CENTERIMAGE, a 100-pixel-wide client and a 40-pixel bitmap give x = 30; a bitmap
    // wider than the client gets a negative offset, so its middle shows.
    const int x = (w->style & SS_CENTERIMAGE) ? (r.right - info.bmWidth) / 2 : 0;
    const int y = (w->style & SS_CENTERIMAGE) ? (r.bottom - info.bmHeight) / 2 : 0;
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The old object goes back into the memory DC before the DC is deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    EndPaint(hwnd, &ps);
    return;
  }
  if (type == SS_OWNERDRAW) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DRAWITEMSTRUCT item{0x3 /*ODT_STATIC*/, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE, 0, hwnd, dc, {}, 0};
    GetClientRect(hwnd, &item.rcItem);
    // Without a parent nothing is drawn, but BeginPaint and EndPaint still run, so the control is
    // not asked to paint again.
    if (w->parent)
      SendMessageW(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&item));
    EndPaint(hwnd, &ps);
    return;
  }
  paintLook(hwnd, look, WM_CTLCOLORSTATIC);
}

// Puts a bitmap or an icon in the control; gives the one it replaced.
LPARAM replaceImage(HWND hwnd, WPARAM kind, LPARAM handle) {
  // Any kind other than IMAGE_ICON is taken as a bitmap. The replaced handle is handed back, not
  // destroyed.
  auto& s = controlState<StaticState>(hwnd);
  LPARAM old = 0;
  if (kind == IMAGE_ICON) {
    old = reinterpret_cast<LPARAM>(s.icon);
    s.icon = reinterpret_cast<HICON>(handle);
  } else {
    old = reinterpret_cast<LPARAM>(s.image);
    s.image = reinterpret_cast<HBITMAP>(handle);
  }
  invalidate(hwnd, nullptr, true);
  return old;
}

}  // namespace

LRESULT staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case STM_SETICON:
      // STM_SETICON carries the icon in wParam, while STM_SETIMAGE carries the kind in wParam and
      // the handle in lParam.
      return static_cast<LRESULT>(replaceImage(hwnd, IMAGE_ICON, static_cast<LPARAM>(wParam)));
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(controlState<StaticState>(hwnd).icon);
    case STM_SETIMAGE:
      return static_cast<LRESULT>(replaceImage(hwnd, wParam, lParam));
    case STM_GETIMAGE: {
      const auto& s = controlState<StaticState>(hwnd);
      // Any kind other than IMAGE_ICON reads the bitmap.
      return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(s.icon) : reinterpret_cast<LRESULT>(s.image);
    }
    case WM_LBUTTONDOWN:
      // Clicks reach the parent only when the style has SS_NOTIFY; otherwise they are swallowed.
      if (findWindow(hwnd)->style & SS_NOTIFY) notifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (findWindow(hwnd)->style & SS_NOTIFY) notifyParent(hwnd, STN_DBLCLK);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      // Everything else goes to the shared control handling, with paint as the painter.
      return controlDefault(hwnd, message, wParam, lParam, paint);
  }
}

}  // namespace plat
