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

bool isGroupBox(const Window& w) {
  return w.className == u"Button" && (w.style & 0xF) == 0x7;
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

void composeChildren(QPainter& painter, HWND hwnd, QPoint clientOrigin) {
  const Window* w = findWindow(hwnd);
  // Children are painted bottom first, so the top of the z-order ends up in front. Group boxes
  // are frames around their neighbours and never hide them, so they go first of all.
  std::vector<HWND> order(w->children.rbegin(), w->children.rend());
  std::stable_partition(order.begin(), order.end(), [](HWND h) { return isGroupBox(*findWindow(h)); });
  for (HWND child : order) {
    const Window* c = findWindow(child);
    if (!(c->style & WS_VISIBLE)) continue;
    const QPoint at = clientOrigin + QPoint(c->rect.left, c->rect.top);
    const QImage& image = windowRaster(child)->image();
    painter.drawImage(at, image);
    drawChildEdge(painter, *c, QRect(at, image.size()));
    const RECT in = frameInsets(c->style, c->exStyle);
    painter.save();
    painter.setClipRect(
        QRect(at + QPoint(in.left, in.top), QSize(c->rect.right - c->rect.left - in.left - in.right,
                                                  c->rect.bottom - c->rect.top - in.top - in.bottom)),
        Qt::IntersectClip);
    composeChildren(painter, child, at + QPoint(in.left, in.top));
    painter.restore();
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

QImage composeWindow(HWND hwnd, bool withFrame) {
  Window* w = findWindow(hwnd);
  if (!w) return {};
  const auto raster = windowRaster(hwnd);
  QImage image = raster->image().copy();
  const RECT in = frameInsets(w->style, w->exStyle);
  {
    QPainter painter(&image);
    if (withFrame && !isChildStyle(*w)) {
      // The raster's frame area is the layer's to draw; the client area stays as painted.
      QImage client = image.copy(in.left, in.top, image.width() - in.left - in.right,
                                 image.height() - in.top - in.bottom);
      drawFrame(painter, *w, image.size());
      painter.drawImage(in.left, in.top, client);
    }
    painter.setClipRect(
        QRect(in.left, in.top, image.width() - in.left - in.right, image.height() - in.top - in.bottom));
    composeChildren(painter, hwnd, QPoint(in.left, in.top));
  }
  if (withFrame) return image;
  return image.copy(in.left, in.top, image.width() - in.left - in.right, image.height() - in.top - in.bottom);
}

}  // namespace plat
