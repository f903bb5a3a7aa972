#pragma once

// The engine room behind the GDI handles: every pen, brush, font, bitmap and region is an
// Object in one table, every DC a DeviceContext in another; a handle is the object's address,
// and a handle that is not in its table is refused.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <memory>
#include <optional>
#include <vector>

#include "plat/raster.h"
#include "win/gdi.h"
#include "win/gdi_classes.h"

namespace plat::gdi {

// The public functions live outside the namespace and reach these through a using-directive.
using plat::toColorRef;
using plat::toRgb;

enum class Kind { Pen, Brush, Font, Bitmap, Region };

struct Object {
  Kind kind;
  bool stock = false;
  // Pen and brush.
  int style = 0;
  int width = 1;
  COLORREF color = 0;
  // Font.
  LOGFONTW logFont{};
  QFont font;
  // Bitmap.
  RasterPtr raster;
  // Region (device coordinates).
  QRegion region;
  // The C++ object holding the handle (CGdiObject::Attach), else a wrapper made on demand.
  CGdiObject* owner = nullptr;
  std::unique_ptr<CGdiObject> wrapper;

  explicit Object(Kind k) : kind(k) {}
  ~Object();
  bool isNullPen() const { return kind == Kind::Pen && style == PS_NULL; }
  bool isNullBrush() const { return kind == Kind::Brush && style == BS_NULL; }
};
using ObjectPtr = std::shared_ptr<Object>;

HGDIOBJ addObject(ObjectPtr object);
ObjectPtr findObject(HGDIOBJ handle);
ObjectPtr findObject(HGDIOBJ handle, Kind kind);
void removeObject(HGDIOBJ handle);
ObjectPtr stockObject(int which);
// The brush behind a handle; a system colour index + 1 in place of a handle names that colour.
std::optional<COLORREF> brushColorOf(HBRUSH brush);

struct DcState {
  ObjectPtr pen, brush, font, bitmap;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0x000000;
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = TA_LEFT | TA_TOP;
  QPoint current;
  QPoint viewport;                  // logical (0, 0) in device coordinates
  std::optional<QRegion> userClip;  // device coordinates
};

class DeviceContext {
 public:
  // A window DC over `raster`, or a memory DC when raster is null.
  DeviceContext(RasterPtr raster, QPoint origin, QRegion clip);

  bool isMemory() const { return !windowRaster_; }
  Raster* target() const;
  RasterPtr targetPtr() const;
  DcState& state() { return state_; }
  const DcState& state() const { return state_; }

  // Logical point -> raster pixel.
  QPoint toRaster(int x, int y) const { return origin_ + state_.viewport + QPoint(x, y); }
  QPoint toRaster(QPoint p) const { return toRaster(p.x(), p.y()); }
  QRect toRaster(const QRect& r) const { return r.translated(origin_ + state_.viewport); }
  // Device point (viewport-independent) -> raster pixel offset.
  QPoint deviceOrigin() const { return origin_; }

  // The clip in raster coordinates, within the raster's bounds.
  const QRegion& clip() const;
  bool clipped(QPoint rasterPixel) const;  // true when the pixel may not be drawn
  void invalidateClip() { clipValid_ = false; }
  void setBase(QPoint origin, QRegion clip);

  // The DC's own clip in device coordinates (memory DC: the whole bitmap).
  QRegion baseClipDevice() const;

  std::vector<DcState> saved;
  CDC* owner = nullptr;
  std::unique_ptr<CDC> wrapper;

 private:
  RasterPtr windowRaster_;
  QPoint origin_;
  QRegion baseClip_;  // raster coordinates (window DCs)
  DcState state_;
  mutable QRegion clip_;
  mutable QRect clipRect_;    // clip_ when it is one rectangle
  mutable QRect clipBounds_;  // the raster's bounds when clip_ was made
  mutable bool clipIsRect_ = false;
  mutable bool clipValid_ = false;
};

DeviceContext* findDC(HDC dc);

// Font helpers (fonts.cpp).
QFont makeQFont(const LOGFONTW& logFont);
const QFont& dcFont(const DeviceContext& dc);

// Pixel helpers (drawing.cpp): write one pixel through the ROP2 mode, if not clipped.
void plot(DeviceContext& dc, QImage& image, QPoint rasterPixel, QRgb color);
void fillRasterRect(DeviceContext& dc, QRect rasterRect, QRgb color);

}  // namespace plat::gdi
