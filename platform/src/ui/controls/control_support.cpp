/*
 * Gives each control its window procedure by class name and supplies what those procedures share.
 * Notifications reach the parent as WM_COMMAND or WM_NOTIFY. Painting goes through paintLook,
 * which asks the parent for a WM_CTLCOLOR* brush and hands a ControlLook to the painter for the
 * area inside the frame. List-style controls draw and hit-test a plain vertical scroll bar, both
 * placing the thumb through thumbOf, and controlDefault ends each control's procedure.
 */
#include "control_support.h"

#include <algorithm>

#include "plat/raster_dc.h"
#include "win/window_dc.h"

namespace plat {

WindowProcedure classProcedure(std::u16string_view name) {
  // Names must match exactly, and any other class gets DefWindowProcW.
  if (name == u"Button") return buttonProc;
  if (name == u"Static") return staticProc;
  if (name == u"Edit") return editProc;
  if (name == u"ListBox") return listBoxProc;
  if (name == u"ComboBox") return comboBoxProc;
  if (name == u"ComboLBox") return comboListProc;
  if (name == u"msctls_updown32") return upDownProc;
  if (name == u"SysTabControl32") return tabProc;
  if (name == u"msctls_progress32") return progressProc;
  if (name == u"#32770") return dialogClassProcedure();
  return DefWindowProcW;
}

void notifyParent(HWND control, WORD code) {
  Window* w = findWindow(control);
  if (!w || !w->parent) return;
  // The id is cut to 16 bits in the low word, with the code in the high word.
  SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code),
               reinterpret_cast<LPARAM>(control));
}

LRESULT notifyParentNmhdr(HWND control, UINT code, NMHDR* header) {
  Window* w = findWindow(control);
  if (!w || !w->parent) return 0;
  NMHDR local{};
  // A larger struct such as NMUPDOWN passes its embedded header, which is filled in place. The
  // parent's answer is returned, or 0 when there is no parent.
  NMHDR* h = header ? header : &local;
  h->hwndFrom = control;
  h->idFrom = static_cast<UINT_PTR>(w->id);
  h->code = code;
  return SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(h));
}

void paintLook(HWND control, ControlLook look, UINT ctlColorMessage) {
  Window* w = findWindow(control);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  if (!dc) return;
  look.enabled = isReallyEnabled(control);
  look.focused = focusWindow() == control;
  look.font = w->font;
  if (ctlColorMessage && w->parent) {
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        w->parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    COLORREF color;
    // Only a brush whose colour can be read changes the look; the text colour is whatever the
    // parent set on the DC.
    if (brush && brushColor(brush, &color)) {
      look.backColor = color;
      look.textColor = GetTextColor(dc);
    }
  }
  // The window is looked up again after the parent's answer, and nothing is painted if it is gone.
  w = findWindow(control);
  if (w) {
    const RECT in = frameInsets(w->style, w->exStyle);
    const QRect rect(in.left, in.top, w->rect.right - w->rect.left - in.left - in.right,
                     w->rect.bottom - w->rect.top - in.top - in.bottom);
    paintControl(*windowRaster(control), rect, look);
  }
  EndPaint(control, &ps);
}

namespace {

RECT thumbOf(HWND control, const ScrollSpan& span) {
  RECT client;
  GetClientRect(control, &client);
  const LONG height = client.bottom;
  // Example: a height of 170 with 10 of 40 rows seen gives a 42 px thumb (never under 8); first
  // row 15 puts its top at (170 - 42) * 15 / 30 = 64.
  const LONG thumbHeight = std::max<LONG>(8, height * span.visible / std::max(1, span.count));
  const LONG thumbTop = (height - thumbHeight) * span.first / std::max(1, span.count - span.visible);
  return {client.right - kScrollBarWidth + 2, thumbTop + 1, client.right - 2, thumbTop + thumbHeight - 1};
}

}  // namespace

void paintScrollBar(HWND control, const ScrollSpan& span) {
  RECT client;
  GetClientRect(control, &client);
  const RECT track{client.right - kScrollBarWidth, 0, client.right, client.bottom};
  const RECT thumb = thumbOf(control, span);
  HDC dc = GetDC(control);
  FillRect(dc, &track, GetSysColorBrush(COLOR_BTNFACE));
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNSHADOW));
  ReleaseDC(control, dc);
}

int scrollBarPage(HWND control, const ScrollSpan& span, int y) {
  return y < thumbOf(control, span).top - 1 ? -1 : 1;
}

LRESULT controlDefault(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, void (*paint)(HWND)) {
  switch (message) {
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 marks the background as erased, since the paint covers it.
      return 1;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace plat

void InitCommonControls() {}
