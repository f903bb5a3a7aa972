/*
 * Hands out device contexts that draw into each window's own raster. windowRaster creates that
 * raster on first use, or resizes it, in the button-face colour. GetDC clips to the client area.
 * GetWindowDC covers the whole window, and for a top-level window it uses a composed snapshot.
 * BeginPaint clips to the pending invalid rect and validates the window. ReleaseDC and EndPaint
 * delete the DC, and CClientDC, CWindowDC and CPaintDC pair the two calls in their constructor and
 * destructor.
 */
#include "win/window_dc.h"

#include <QRegion>

#include "plat/compose.h"
#include "plat/raster.h"
#include "plat/raster_dc.h"
#include "plat/window_tree.h"
#include "win/cwnd.h"

namespace plat {

// Sizes are clamped to at least 1, so an empty or inverted rect still gets a raster. The raster is
// cached on the window.
RasterPtr windowRaster(HWND hwnd) {
  Window* w = findWindow(hwnd);
  if (!w) return nullptr;
  const int width = std::max<LONG>(1, w->rect.right - w->rect.left);
  const int height = std::max<LONG>(1, w->rect.bottom - w->rect.top);
  auto raster = std::static_pointer_cast<Raster>(w->raster);
  if (!raster) {
    raster = std::make_shared<Raster>(width, height, toRgb(GetSysColor(COLOR_BTNFACE)));
    w->raster = raster;
  } else if (raster->width() != width || raster->height() != height) {
    // Growth is filled with the button-face colour, as a new raster is.
    raster->resize(width, height, toRgb(GetSysColor(COLOR_BTNFACE)));
  }
  return raster;
}

}  // namespace plat

namespace {

// Gives the client rect in window coordinates, at the frame insets, with negative sizes clamped to
// 0. Callers must make sure the window exists, since w is used unchecked.
QRect clientArea(HWND hwnd) {
  const plat::Window* w = plat::findWindow(hwnd);
  const RECT in = plat::frameInsets(w->style, w->exStyle);
  const int width = w->rect.right - w->rect.left - in.left - in.right;
  const int height = w->rect.bottom - w->rect.top - in.top - in.bottom;
  return QRect(in.left, in.top, std::max(0, width), std::max(0, height));
}

}  // namespace

HDC GetDC(HWND hwnd) {
  if (!plat::isWindow(hwnd)) return nullptr;
  const QRect client = clientArea(hwnd);
  // The origin is the client's top-left, so client coordinates map into the raster.
  return plat::createRasterDC(plat::windowRaster(hwnd), client.topLeft(), QRegion(client));
}

HDC GetWindowDC(HWND hwnd) {
  const plat::Window* w = plat::findWindow(hwnd);
  if (!w) return nullptr;
  if (!w->parent) {
    // A top-level window's DC reads what the screen shows of it: frame, caption and children
    // composed over its own pixels (an image capture copies from it). The picture is a snapshot,
    // so what is drawn through this DC is not kept; nothing draws through a window DC here.
    auto snapshot = std::make_shared<plat::Raster>();
    snapshot->image() = plat::composeWindow(hwnd, true).convertToFormat(QImage::Format_RGB32);
    return plat::createRasterDC(snapshot, QPoint(0, 0), QRegion(snapshot->bounds()));
  }
  auto raster = plat::windowRaster(hwnd);
  // A child window's DC covers its whole raster from (0,0).
  return plat::createRasterDC(raster, QPoint(0, 0), QRegion(raster->bounds()));
}

int ReleaseDC(HWND, HDC dc) {
  // Returns 1 only when a DC was given and deleted.
  return dc && DeleteDC(dc) ? 1 : 0;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  plat::Window* w = plat::findWindow(hwnd);
  if (!w || !paint) return nullptr;
  const QRect client = clientArea(hwnd);
  // When nothing is pending, the invalid rect is empty and the DC clips everything.
  RECT invalid = w->paintPending ? w->invalid : RECT{0, 0, 0, 0};
  const bool erase = w->eraseBackground;
  // The invalid rect and the erase flag are read first, because validating clears them.
  plat::validate(hwnd);
  // The invalid rect is client-relative, so it is moved into window coordinates and cut to the
  // client.
  const QRect area =
      QRect(invalid.left, invalid.top, invalid.right - invalid.left, invalid.bottom - invalid.top)
          .translated(client.topLeft());
  HDC dc = plat::createRasterDC(plat::windowRaster(hwnd), client.topLeft(), QRegion(area & client));
  *paint = PAINTSTRUCT{dc, FALSE, invalid, FALSE, FALSE, {}};
  // fErase is TRUE when WM_ERASEBKGND returns 0, meaning the background was not erased.
  if (erase)
    paint->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  return paint && paint->hdc ? DeleteDC(paint->hdc) : FALSE;
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  Attach(::GetDC(m_hWnd));
}
CClientDC::~CClientDC() {
  ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  Attach(::GetWindowDC(m_hWnd));
}
CWindowDC::~CWindowDC() {
  ::ReleaseDC(m_hWnd, Detach());
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  Attach(::BeginPaint(m_hWnd, &m_ps));
}
// Detach first, so the wrapper no longer holds the handle that EndPaint deletes through m_ps.
CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}
