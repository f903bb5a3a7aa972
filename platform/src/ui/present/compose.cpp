#include "plat/compose.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "plat/control_painter.h"
#include "plat/raster.h"
#include "plat/raster_dc.h"
#include "plat/raster_resources.h"
#include "plat/window_tree.h"
#include "win/gdi.h"
#include "win/window.h"
#include "win/window_dc.h"

namespace plat {
namespace {

// Group boxes and statics that take no clicks lie under the siblings they overlap. Win32 paints
// siblings from the top of the z-order down, so a control that a template or a layout makes after
// the static it overlaps (a close button on a title bar, the fields in a frame) paints over it;
// those statics never take the mouse, so what shows over them is also what a click reaches.
bool liesUnderSiblings(const Window& w) {
  constexpr DWORD kSsNotify = 0x100;
  const bool groupBox = w.className == u"Button" && (w.style & 0xF) == 0x7;
  return groupBox || (w.className == u"Static" && !(w.style & kSsNotify));
}

// One ring of a 3D edge: the top and left lines in one colour, the bottom and right in another.
void drawEdgeRing(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  painter.setPen(topLeft);
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  painter.setPen(bottomRight);
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
}

// The edges the layer draws around a child: a sunken client edge, a static edge or a border.
void drawChildEdge(QPainter& painter, const Window& c, QRect r) {
  const QColor shadow(0xA0, 0xA0, 0xA0), dark(0x69, 0x69, 0x69), light(0xFF, 0xFF, 0xFF),
      face(0xE3, 0xE3, 0xE3);
  r.adjust(0, 0, -1, -1);
  if (c.exStyle & WS_EX_CLIENTEDGE) {
    drawEdgeRing(painter, r, shadow, light);
    drawEdgeRing(painter, r.adjusted(1, 1, -1, -1), dark, face);
  } else if (c.exStyle & WS_EX_STATICEDGE) {
    drawEdgeRing(painter, r, shadow, light);
  } else if (c.style & WS_BORDER) {
    painter.setPen(Qt::black);
    painter.drawRect(r);
  }
}

// The non-client area: borders, a caption bar with the window text, and the client edge of
// children that have one.
void drawFrame(QPainter& painter, const Window& w, QSize size) {
  const RECT in = frameInsets(w.style, w.exStyle);
  if (in.left == 0 && in.top == 0) return;
  const bool active = activeWindow() == w.handle;
  painter.fillRect(QRect(QPoint(0, 0), size), QColor(toRgb(GetSysColor(COLOR_BTNFACE))));
  painter.setPen(QColor(0x64, 0x64, 0x64));
  painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
  if ((w.style & WS_CAPTION) == WS_CAPTION) {
    const int edge = in.left;
    const QRect bar(edge, edge, size.width() - 2 * edge, in.top - edge);
    painter.fillRect(bar, active ? QColor(0x99, 0xB4, 0xD1) : QColor(0xBF, 0xCD, 0xDB));
    int textLeft = 6;
    // The window's small icon (or its big one, scaled) leads the caption, as on Windows.
    if (const QImage* icon = iconImage(w.smallIcon ? w.smallIcon : w.bigIcon)) {
      const int side = std::min(16, bar.height() - 2);
      painter.drawImage(QRect(bar.left() + 3, bar.top() + (bar.height() - side) / 2, side, side), *icon);
      textLeft = side + 7;
    }
    painter.setPen(Qt::black);
    painter.setFont(qtFont(nullptr));
    painter.drawText(bar.adjusted(textLeft, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromUtf16(w.text.data(), static_cast<qsizetype>(w.text.size())));
    if (w.style & WS_SYSMENU) {
      const QRect close(bar.right() - 20, bar.top() + 3, 17, bar.height() - 6);
      painter.drawLine(close.topLeft() + QPoint(4, 3), close.bottomRight() - QPoint(4, 3));
      painter.drawLine(close.topRight() + QPoint(-4, 3), close.bottomLeft() + QPoint(4, -3));
    }
  }
}

}  // namespace

void paintPendingWindows() {
  for (HWND h : allWindows()) {
    Window* w = findWindow(h);
    if (w && w->paintPending && isReallyVisible(h)) {
      SendMessageW(h, WM_PAINT, 0, 0);
      if ((w = findWindow(h)) && w->paintPending) validate(h);
    }
  }
}

namespace {

// The visible children of hwnd and theirs, in drawing order (see listPictureWindows).
void listChildren(HWND hwnd, QPoint clientOrigin, const QRect& clip, std::vector<PictureWindow>& out) {
  const Window* w = findWindow(hwnd);
  for (const bool underSiblings : {true, false}) {
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
      const Window* c = findWindow(*it);
      if (liesUnderSiblings(*c) != underSiblings || !(c->style & WS_VISIBLE)) continue;
      const QPoint at = clientOrigin + QPoint(c->rect.left, c->rect.top);
      const RECT in = frameInsets(c->style, c->exStyle);
      const QRect client(at + QPoint(in.left, in.top),
                         QSize(std::max<int>(0, c->rect.right - c->rect.left - in.left - in.right),
                               std::max<int>(0, c->rect.bottom - c->rect.top - in.top - in.bottom)));
      Raster* raster = windowRaster(c->handle).get();
      out.push_back(
          {c->handle, raster, QRect(at, raster->image().size()), clip, client & clip, c->style, c->exStyle});
      listChildren(c->handle, client.topLeft(), client & clip, out);
    }
  }
}

}  // namespace

void listPictureWindows(HWND hwnd, std::vector<PictureWindow>& out) {
  out.clear();
  const Window* w = findWindow(hwnd);
  if (!w) return;
  Raster* raster = windowRaster(hwnd).get();
  const QRect whole(QPoint(0, 0), raster->image().size());
  const RECT in = frameInsets(w->style, w->exStyle);
  const QRect client(in.left, in.top, std::max<int>(0, whole.width() - in.left - in.right),
                     std::max<int>(0, whole.height() - in.top - in.bottom));
  out.push_back({hwnd, raster, whole, whole, client, w->style, w->exStyle});
  listChildren(hwnd, client.topLeft(), client, out);
}

void composeArea(QImage& target, const std::vector<PictureWindow>& windows, bool withFrame,
                 const QRegion& area) {
  if (windows.empty() || area.isEmpty()) return;
  // Rasters are opaque: under the last child that covers the whole area nothing shows, so
  // drawing starts there (a panel that drew is composed from its own pixels up).
  const QRect bounds = area.boundingRect();
  std::size_t first = 0;
  for (std::size_t i = windows.size() - 1; i > 0 && first == 0; --i)
    if ((windows[i].at & windows[i].clip).contains(bounds)) first = i;
  QPainter painter(&target);
  painter.setClipRegion(area);
  if (first == 0) {
    const PictureWindow& top = windows.front();
    const Window* w = findWindow(top.hwnd);
    const QImage& raster = top.raster->image();
    if (withFrame && !isChildStyle(*w)) {
      // The raster's frame area is the layer's to draw; the client area stays as painted.
      drawFrame(painter, *w, raster.size());
      if (!top.client.isEmpty()) painter.drawImage(top.client.topLeft(), raster, top.client);
    } else {
      painter.drawImage(QPoint(0, 0), raster);
    }
    first = 1;
  }
  for (std::size_t i = first; i < windows.size(); ++i) {
    const PictureWindow& c = windows[i];
    if (!area.intersects(c.at & c.clip)) continue;
    painter.setClipRegion(area);
    painter.setClipRect(c.clip, Qt::IntersectClip);
    painter.drawImage(c.at.topLeft(), c.raster->image());
    drawChildEdge(painter, *findWindow(c.hwnd), c.at);
  }
}

QImage composeWindow(HWND hwnd, bool withFrame) {
  std::vector<PictureWindow> windows;
  listPictureWindows(hwnd, windows);
  if (windows.empty()) return {};
  const QRect whole = windows.front().at;
  QImage image(whole.size(), QImage::Format_RGB32);
  composeArea(image, windows, withFrame, QRegion(whole));
  if (withFrame) return image;
  const Window* w = findWindow(hwnd);
  const RECT in = frameInsets(w->style, w->exStyle);
  return image.copy(in.left, in.top, image.width() - in.left - in.right, image.height() - in.top - in.bottom);
}

}  // namespace plat
