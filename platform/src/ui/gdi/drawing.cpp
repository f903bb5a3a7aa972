// Pixels, lines and shapes. Lines and rectangles are set pixel by pixel so that they land where
// GDI puts them (a line leaves out its last point, a rectangle's right and bottom edges are
// exclusive); curves go through QPainter with antialiasing off.
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "gdi_internal.h"

namespace plat::gdi {
namespace {

QRgb penRgb(const DeviceContext& dc) {
  return toRgb(dc.state().pen ? dc.state().pen->color : 0);
}

// Dash patterns of cosmetic pens (on, off, ...) in pixels.
const std::vector<int>& dashPattern(int style) {
  // Function-local statics keep the returned reference valid for the whole program; the empty
  // vector stands for a solid line and gives drawLine a period of 0.
  static const std::vector<int> none;
  // Dash is 18 pixels on, then 6 off, for a period of 24.
  static const std::vector<int> dash{18, 6};
  static const std::vector<int> dot{3, 3};
  static const std::vector<int> dashDot{9, 6, 3, 6};
  static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH:
      return dash;
    case PS_DOT:
      return dot;
    case PS_DASHDOT:
      return dashDot;
    case PS_DASHDOTDOT:
      return dashDotDot;
    default:
      return none;
  }
}

// Stamps a wide pen's square around a point of the line.
void plotPen(DeviceContext& dc, QImage& image, QPoint p, QRgb color, int width) {
  // Widths 0 and 1 both set a single pixel.
  if (width <= 1) {
    plot(dc, image, p, color);
    return;
  }
  // lo centres the square on p. Width 3 gives lo = -1 and covers offsets -1..1. Width 4 also gives
  // lo = -1 but covers -1..2, so even widths reach one pixel further right and down. Width 2 gives
  // lo = 0 and covers 0..1.
  const int lo = -(width - 1) / 2;
  for (int dy = lo; dy < lo + width; ++dy)
    for (int dx = lo; dx < lo + width; ++dx) plot(dc, image, p + QPoint(dx, dy), color);
}

// Draws from `from` to `to` (raster coordinates) without the end point, continuing the pen's
// dash pattern at `patternPos`.
void drawLine(DeviceContext& dc, QPoint from, QPoint to, int& patternPos) {
  const auto& pen = dc.state().pen;
  // With no pen, or a null pen, nothing is drawn and patternPos is left as it was.
  if (!pen || pen->isNullPen()) return;
  QImage& image = dc.target()->image();
  const QRgb color = penRgb(dc);
  const QRgb gap = toRgb(dc.state().bkColor);
  // The gap colour is used only in OPAQUE mode; in any other mode the off pixels of a dash are
  // left untouched.
  const bool opaqueGaps = dc.state().bkMode == OPAQUE;
  const auto& pattern = dashPattern(pen->style);
  // The period is the sum of the pattern. It stays 0 for solid styles, and that skips the dash
  // lookup below.
  int period = 0;
  for (int n : pattern) period += n;

  const int dx = to.x() - from.x();
  const int dy = to.y() - from.y();
  // steps is the longer axis, so there is one pixel per step. The loop stops before i == steps, so
  // `to` itself is never drawn, and a zero-length line draws nothing.
  const int steps = std::max(std::abs(dx), std::abs(dy));
  QRect touched(from, QSize(1, 1));
  for (int i = 0; i < steps; ++i) {
    // The minor coordinate rounds to the nearest pixel, halves toward the start, as the
    // classic Bresenham walk does.
    auto along = [&](int d) {
      // This computes i*|d|/steps rounded to nearest, with exact halves rounding down. The sign is
      // applied afterwards, so lines in both directions round toward their start. For (0,0) to
      // (4,2), steps is 4 and y goes 0, 0 (7/8), 1 (11/8), 1 (15/8), giving the pixels (0,0),
      // (1,0), (2,1), (3,1).
      const long num = 2L * i * std::abs(d) + steps - 1;
      const int off = static_cast<int>(num / (2L * steps));
      return d < 0 ? -off : off;
    };
    const QPoint p(from.x() + along(dx), from.y() + along(dy));
    bool on = true;
    if (period > 0) {
      // The walk subtracts each run length until pos falls inside one; even runs are on and odd
      // runs are off. For dash-dot-dot... for dash-dot (9,6,3,6) at position 16: 16-9=7, 7-6=1,
      // and 1<3 lands in run 2, so the pixel is on.
      int pos = patternPos % period;
      for (size_t k = 0; k < pattern.size(); ++k) {
        if (pos < pattern[k]) {
          on = (k % 2) == 0;
          break;
        }
        pos -= pattern[k];
      }
      // patternPos is shared by reference, so the next segment of a polyline or rectangle carries
      // on the dash phase instead of restarting it.
      ++patternPos;
    }
    // On pixels take the full pen square, while opaque gap pixels are a single pixel in the
    // background colour.
    if (on)
      plotPen(dc, image, p, color, pen->width);
    else if (opaqueGaps)
      plot(dc, image, p, gap);
    touched |= QRect(p, QSize(1, 1));
  }
  // touched only grows by single pixels, so it is padded by the pen width to cover the wide
  // stamps.
  if (steps > 0) dc.target()->markChanged(touched.adjusted(-pen->width, -pen->width, pen->width, pen->width));
}

void setupPainter(QPainter& painter, DeviceContext& dc, bool usePen, bool useBrush) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The clip is set while the painter is still untranslated, so it stays in raster coordinates.
  // The translation that follows makes logical coordinates land where toRaster puts them.
  painter.setClipRegion(dc.clip());
  painter.translate(dc.toRaster(0, 0));
  const auto& pen = dc.state().pen;
  if (usePen && pen && !pen->isNullPen()) {
    QPen qpen(QColor::fromRgb(penRgb(dc)));
    qpen.setWidth(pen->width);
    // Only PS_DASH and PS_DOT map to Qt dash styles; every other style, the dash-dot ones
    // included, strokes solid here.
    qpen.setStyle(pen->style == PS_DASH ? Qt::DashLine : pen->style == PS_DOT ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(qpen);
  } else {
    painter.setPen(Qt::NoPen);
  }
  const auto& brush = dc.state().brush;
  // Only the brush colour is used; apart from the null check, the brush style is not consulted.
  if (useBrush && brush && !brush->isNullBrush())
    painter.setBrush(QColor::fromRgb(toRgb(brush->color)));
  else
    painter.setBrush(Qt::NoBrush);
}

void fillLogicalRect(DeviceContext& dc, const RECT& r, QRgb color) {
  // The corners are put in order, and right and bottom become inclusive by subtracting 1.
  // RECT{10,5,2,8} becomes the pixels (2,5) to (9,7).
  const QRect logical(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
                      QPoint(std::max(r.left, r.right) - 1, std::max(r.top, r.bottom) - 1));
  // A rectangle with zero width or height fills nothing.
  if (r.left == r.right || r.top == r.bottom) return;
  fillRasterRect(dc, dc.toRaster(logical), color);
}

}  // namespace

void plot(DeviceContext& dc, QImage& image, QPoint p, QRgb color) {
  // The clip lies within the raster's bounds, so this check also keeps the scanline access below
  // in range.
  if (dc.clipped(p)) return;
  auto* line = reinterpret_cast<QRgb*>(image.scanLine(p.y()));
  switch (dc.state().rop2) {
    case R2_NOT:
      // R2_NOT ignores color and inverts the destination. Alpha is forced opaque after the
      // inversion and after the XOR.
      line[p.x()] = 0xff000000u | ~line[p.x()];
      break;
    case R2_XORPEN:
      line[p.x()] = 0xff000000u | (line[p.x()] ^ color);
      break;
    default:
      line[p.x()] = color;
      break;
  }
}

// Fills by plain copy, ignoring ROP2, one clip rectangle at a time. The end of std::fill is
// right()+1 because QRect edges are inclusive.
void fillRasterRect(DeviceContext& dc, QRect rect, QRgb color) {
  QImage& image = dc.target()->image();
  bool any = false;
  for (const QRect& part : dc.clip()) {
    const QRect r = part.intersected(rect);
    if (r.isEmpty()) continue;
    any = true;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      std::fill(line + r.left(), line + r.right() + 1, color);
    }
  }
  // The whole requested rectangle is reported changed, but only if some part of it was visible.
  if (any) dc.target()->markChanged(rect);
}

}  // namespace plat::gdi

using namespace plat::gdi;

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  // On success this returns the requested colour masked to 24 bits, not the pixel read back.
  return SetPixelV(handle, x, y, color) ? (color & 0xFFFFFF) : CLR_INVALID;
}

BOOL SetPixelV(HDC handle, int x, int y, COLORREF color) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  const QPoint p = dc->toRaster(x, y);
  if (dc->clipped(p)) return FALSE;
  // Writes directly, bypassing the ROP2 mode that plot applies.
  reinterpret_cast<QRgb*>(dc->target()->image().scanLine(p.y()))[p.x()] = plat::toRgb(color);
  dc->target()->markChanged(QRect(p, QSize(1, 1)));
  return TRUE;
}

COLORREF GetPixel(HDC handle, int x, int y) {
  auto* dc = findDC(handle);
  if (!dc) return CLR_INVALID;
  const QPoint p = dc->toRaster(x, y);
  // Pixels outside the clip or the raster read as CLR_INVALID.
  if (dc->clipped(p)) return CLR_INVALID;
  return plat::toColorRef(dc->target()->image().pixel(p));
}

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT old) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  if (old) *old = POINT{dc->state().current.x(), dc->state().current.y()};
  // The position is kept in logical coordinates and converted only when something is drawn.
  dc->state().current = QPoint(x, y);
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC handle, LPPOINT position) {
  auto* dc = findDC(handle);
  if (!dc || !position) return FALSE;
  *position = POINT{dc->state().current.x(), dc->state().current.y()};
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  // The dash phase restarts at each LineTo call.
  int pattern = 0;
  drawLine(*dc, dc->toRaster(dc->state().current), dc->toRaster(x, y), pattern);
  // The position moves even when a null pen drew nothing.
  dc->state().current = QPoint(x, y);
  return TRUE;
}

BOOL PolylineTo(HDC handle, const POINT* points, DWORD count) {
  auto* dc = findDC(handle);
  if (!dc || !points) return FALSE;
  int pattern = 0;
  // With count 0 the call draws nothing and still returns TRUE.
  for (DWORD i = 0; i < count; ++i) {
    const QPoint next(points[i].x, points[i].y);
    drawLine(*dc, dc->toRaster(dc->state().current), dc->toRaster(next), pattern);
    dc->state().current = next;
  }
  return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  auto* dc = findDC(handle);
  if (!dc || !points || count < 2) return FALSE;
  // The current position is neither used nor changed.
  const QPoint saved = dc->state().current;
  dc->state().current = QPoint(points[0].x, points[0].y);
  // Dispatching through the handle reuses the shared dash phase of PolylineTo. Its result is not
  // checked, and the saved position is restored afterwards.
  PolylineTo(handle, points + 1, static_cast<DWORD>(count - 1));
  dc->state().current = saved;
  return TRUE;
}

BOOL Rectangle(HDC handle, int l, int t, int r, int b) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const auto& pen = dc->state().pen;
  const auto& brush = dc->state().brush;
  const bool outline = pen && !pen->isNullPen();
  // Without a pen the fill reaches one pixel less to the right and bottom, as in GDI.
  const int inset = outline ? 1 : 0;
  if (brush && !brush->isNullBrush())
    fillLogicalRect(*dc, RECT{l + inset, t + inset, r - 1, b - 1}, toRgb(brush->color));
  if (outline && r - l >= 1 && b - t >= 1) {
    // The last corner repeats the first. Each edge leaves out its end point, so each corner is set
    // once, by the edge that starts there.
    const QPoint corners[] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}, {l, t}};
    int pattern = 0;
    for (int i = 0; i < 4; ++i)
      drawLine(*dc, dc->toRaster(corners[i]), dc->toRaster(corners[i + 1]), pattern);
  }
  return TRUE;
}

BOOL Ellipse(HDC handle, int l, int t, int r, int b) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  {
    // The block closes the painter, so its drawing is done before the area is reported changed.
    QPainter painter(&dc->target()->image());
    setupPainter(painter, *dc, true, true);
    // The rectangle is given in logical coordinates, because setupPainter has already translated
    // the painter.
    painter.drawEllipse(QRect(QPoint(l, t), QSize(r - l - 1, b - t - 1)));
  }
  dc->target()->markChanged(dc->toRaster(QRect(QPoint(l, t), QPoint(r, b))).adjusted(-2, -2, 2, 2));
  return TRUE;
}

BOOL RoundRect(HDC handle, int l, int t, int r, int b, int w, int h) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  {
    QPainter painter(&dc->target()->image());
    setupPainter(painter, *dc, true, true);
    // GDI's w and h are the full corner ellipse sizes; Qt takes radii, hence the halves.
    painter.drawRoundedRect(QRect(QPoint(l, t), QSize(r - l - 1, b - t - 1)), w / 2.0, h / 2.0);
  }
  dc->target()->markChanged(dc->toRaster(QRect(QPoint(l, t), QPoint(r, b))).adjusted(-2, -2, 2, 2));
  return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
  auto* dc = findDC(handle);
  if (!dc || !points || count < 2) return FALSE;
  QPolygon polygon;
  for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
  {
    QPainter painter(&dc->target()->image());
    // Qt fills without a pen, using drawPolygon's default odd-even rule, and the outline follows
    // separately.
    setupPainter(painter, *dc, false, true);
    painter.drawPolygon(polygon);
  }
  // The outline goes through the line routine so that it matches LineTo.
  int pattern = 0;
  // The modulo closes the outline from the last point back to the first.
  for (int i = 0; i < count; ++i)
    drawLine(*dc, dc->toRaster(polygon[i]), dc->toRaster(polygon[(i + 1) % count]), pattern);
  dc->target()->markChanged(dc->toRaster(polygon.boundingRect()).adjusted(-2, -2, 2, 2));
  return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  auto* dc = findDC(handle);
  const auto color = brushColorOf(brush);
  // brushColorOf also accepts a system colour index + 1 in place of a handle.
  if (!dc || !rect || !color) return FALSE;
  fillLogicalRect(*dc, *rect, toRgb(*color));
  return TRUE;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
  auto* dc = findDC(handle);
  const auto color = brushColorOf(brush);
  if (!dc || !rect || !color) return FALSE;
  const RECT& r = *rect;
  // An empty or inverted rectangle draws nothing but still succeeds.
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  const QRgb c = toRgb(*color);
  // Four one-pixel strips; the corners are painted twice, which makes no difference for a plain
  // copy.
  fillLogicalRect(*dc, RECT{r.left, r.top, r.right, r.top + 1}, c);
  fillLogicalRect(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
  fillLogicalRect(*dc, RECT{r.left, r.top, r.left + 1, r.bottom}, c);
  fillLogicalRect(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, c);
  return TRUE;
}

namespace {
void invertRaster(DeviceContext& dc, const QRect& rect) {
  QImage& image = dc.target()->image();
  for (const QRect& part : dc.clip()) {
    // An empty intersection has top > bottom, so its loops do not run.
    const QRect r = part.intersected(rect);
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) line[x] = 0xff000000u | ~line[x];
    }
  }
  dc.target()->markChanged(rect);
}
}  // namespace

BOOL InvertRect(HDC handle, const RECT* rect) {
  auto* dc = findDC(handle);
  // Empty or inverted rectangles are refused; right and bottom are exclusive.
  if (!dc || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return FALSE;
  invertRaster(*dc,
               dc->toRaster(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))));
  return TRUE;
}

BOOL PatBlt(HDC handle, int x, int y, int w, int h, DWORD rop) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  // w and h may be negative; fillLogicalRect puts the corners in order. x=10 with w=-4 fills
  // columns 6..9.
  const RECT r{x, y, x + w, y + h};
  switch (rop) {
    case PATCOPY: {
      const auto& brush = dc->state().brush;
      // With a null brush, PATCOPY succeeds and draws nothing.
      if (brush && !brush->isNullBrush()) fillLogicalRect(*dc, r, toRgb(brush->color));
      return TRUE;
    }
    case BLACKNESS:
      fillLogicalRect(*dc, r, 0xff000000u);
      return TRUE;
    case WHITENESS:
      fillLogicalRect(*dc, r, 0xffffffffu);
      return TRUE;
    case DSTINVERT: {
      // The rectangle is ordered here because InvertRect refuses inverted rectangles.
      RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
             std::max(r.top, r.bottom)};
      return InvertRect(handle, &n);
    }
    default:
      // Any other raster operation fails.
      return FALSE;
  }
}

BOOL FillRgn(HDC handle, HRGN region, HBRUSH brush) {
  auto* dc = findDC(handle);
  auto rgn = findObject(region, Kind::Region);
  const auto color = brushColorOf(brush);
  if (!dc || !rgn || !color) return FALSE;
  // Each rectangle of the region is filled through the DC's clip.
  for (const QRect& r : rgn->region) fillRasterRect(*dc, dc->toRaster(r), toRgb(*color));
  return TRUE;
}

BOOL DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags) {
  auto* dc = findDC(handle);
  if (!dc || !rect) return FALSE;
  RECT r = *rect;
  auto line = [&](int l, int t, int rr, int b, int colorIndex) {
    fillLogicalRect(*dc, RECT{l, t, rr, b}, toRgb(GetSysColor(colorIndex)));
  };
  // Outer ring first, then the inner one; each has a top-left and a bottom-right colour.
  struct Ring {
    UINT raised, sunken;
    int raisedTL, raisedBR, sunkenTL, sunkenBR;
  };
  const Ring rings[] = {{BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW,
                         COLOR_BTNHIGHLIGHT},
                        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW,
                         COLOR_3DDKSHADOW, COLOR_3DLIGHT}};
  for (const Ring& ring : rings) {
    // When a ring has both its raised and its sunken bits, raised wins.
    const bool raised = edge & ring.raised;
    const bool sunken = edge & ring.sunken;
    if (!raised && !sunken) continue;
    int tl = raised ? ring.raisedTL : ring.sunkenTL;
    int br = raised ? ring.raisedBR : ring.sunkenBR;
    if (flags & BF_FLAT) tl = br = COLOR_BTNSHADOW;
    // Top and left are drawn first, so bottom and right, drawn after them, take the top-right and
    // bottom-left corners in the bottom-right colour.
    if (flags & BF_TOP) line(r.left, r.top, r.right, r.top + 1, tl);
    if (flags & BF_LEFT) line(r.left, r.top, r.left + 1, r.bottom, tl);
    if (flags & BF_BOTTOM) line(r.left, r.bottom - 1, r.right, r.bottom, br);
    if (flags & BF_RIGHT) line(r.right - 1, r.top, r.right, r.bottom, br);
    // The rectangle shrinks by one on each side that was drawn, so the inner ring and BF_MIDDLE
    // sit inside the outer ring.
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  }
  if (flags & BF_MIDDLE) line(r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  // With BF_ADJUST, the caller gets back the interior that is left.
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  auto* dc = findDC(handle);
  if (!dc || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return FALSE;
  // A dotted frame drawn by inverting every other pixel, so drawing it twice removes it.
  QImage& image = dc->target()->image();
  const QRect r =
      dc->toRaster(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
  // Writes directly, ignoring ROP2, and keeps its alpha opaque.
  auto flip = [&](int x, int y) {
    const QPoint p(x, y);
    if (dc->clipped(p)) return;
    auto* px = reinterpret_cast<QRgb*>(image.scanLine(y)) + x;
    *px = 0xff000000u | (*px ^ 0x00ffffffu);
  };
  for (int x = r.left(); x <= r.right(); x += 2) {
    flip(x, r.top());
    // A rectangle one row high is flipped only once, since a second flip would undo the first.
    if (r.bottom() != r.top()) flip(x, r.bottom());
  }
  // The sides start at top+2 and stop before bottom, so the corners that the rows already flipped
  // are left alone and the alternation continues. For rows 0..4 the sides flip rows 2 only.
  for (int y = r.top() + 2; y < r.bottom(); y += 2) {
    flip(r.left(), y);
    if (r.right() != r.left()) flip(r.right(), y);
  }
  dc->target()->markChanged(r);
  return TRUE;
}
