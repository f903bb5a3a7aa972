// Device contexts: the DC table, window and memory DCs, selection, state and clipping.
#include <unordered_map>

#include "gdi_internal.h"
#include "plat/raster_dc.h"

namespace plat::gdi {
namespace {

// A function-local static map owns every DC by its handle, so the table exists before any DC is
// added.
std::unordered_map<HDC, std::unique_ptr<DeviceContext>>& dcTable() {
  static std::unordered_map<HDC, std::unique_ptr<DeviceContext>> dcs;
  return dcs;
}

// The handle is the DeviceContext's address, which stays unique while the table owns the object.
HDC addDC(std::unique_ptr<DeviceContext> dc) {
  HDC handle = reinterpret_cast<HDC>(dc.get());
  dcTable()[handle] = std::move(dc);
  return handle;
}

// Creates one shared 1x1 stock bitmap on first use and registers it as a GDI object; every new
// memory DC starts with it selected.
ObjectPtr defaultBitmap() {
  static ObjectPtr bitmap = [] {
    auto b = std::make_shared<Object>(Kind::Bitmap);
    b->raster = std::make_shared<Raster>(1, 1);
    b->stock = true;
    addObject(b);
    return b;
  }();
  return bitmap;
}

}  // namespace

// A null raster makes a memory DC, which draws into its selected bitmap. Every DC starts with the
// stock black pen, white brush and system font.
DeviceContext::DeviceContext(RasterPtr raster, QPoint origin, QRegion clip)
    : windowRaster_(std::move(raster)), origin_(origin), baseClip_(std::move(clip)) {
  state_.pen = stockObject(BLACK_PEN);
  state_.brush = stockObject(WHITE_BRUSH);
  state_.font = stockObject(SYSTEM_FONT);
  if (!windowRaster_) state_.bitmap = defaultBitmap();
}

Raster* DeviceContext::target() const {
  // Drawing asks for every pixel: no shared pointer is copied here.
  return windowRaster_ ? windowRaster_.get() : state_.bitmap->raster.get();
}

// Returns the owning pointer for callers that keep the raster beyond the call.
RasterPtr DeviceContext::targetPtr() const {
  return windowRaster_ ? windowRaster_ : state_.bitmap->raster;
}

// The cached clip is marked stale so clip() rebuilds it on next use.
void DeviceContext::setBase(QPoint origin, QRegion clip) {
  origin_ = origin;
  baseClip_ = std::move(clip);
  clipValid_ = false;
}

// A memory DC's base clip is its whole bitmap. A window DC's base clip is stored in raster
// coordinates and shifted by -origin into device coordinates.
QRegion DeviceContext::baseClipDevice() const {
  if (!windowRaster_) return QRegion(target()->bounds());
  return baseClip_.translated(-origin_);
}

// Built lazily. The user clip is in device coordinates and is shifted by origin_ into raster
// coordinates: with origin (10,20), a user clip of (0,0) 5x5 becomes (10,20) 5x5.
const QRegion& DeviceContext::clip() const {
  const Raster* raster = target();
  // A window's raster may have been resized since the clip was worked out.
  if (!clipValid_ || clipBounds_ != raster->bounds()) {
    clipBounds_ = raster->bounds();
    QRegion region = windowRaster_ ? baseClip_.intersected(raster->bounds()) : QRegion(raster->bounds());
    if (state_.userClip) region = region.intersected(state_.userClip->translated(origin_));
    clip_ = region;
    // A region of at most one rectangle lets clipped() test against the bounding rectangle; an
    // empty region gives an empty rectangle, so every point is clipped.
    clipIsRect_ = region.rectCount() <= 1;
    clipRect_ = region.boundingRect();
    clipValid_ = true;
  }
  return clip_;
}

// Takes a point in raster coordinates and answers true when it lies outside the clip.
bool DeviceContext::clipped(QPoint p) const {
  const QRegion& region = clip();
  if (clipIsRect_) return !clipRect_.contains(p);
  return !region.contains(p);
}

// Null and unknown handles both give nullptr.
DeviceContext* findDC(HDC handle) {
  if (!handle) return nullptr;
  auto it = dcTable().find(handle);
  return it == dcTable().end() ? nullptr : it->second.get();
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace plat {

HDC createRasterDC(RasterPtr raster, QPoint origin, const QRegion& clip) {
  if (!raster) return nullptr;
  return addDC(std::make_unique<DeviceContext>(std::move(raster), origin, clip));
}

// Memory DCs are ignored; their clip always follows their bitmap.
void setRasterDCClip(HDC handle, QPoint origin, const QRegion& clip) {
  if (auto* dc = findDC(handle); dc && !dc->isMemory()) dc->setBase(origin, clip);
}

RasterPtr rasterOf(HDC handle) {
  auto* dc = findDC(handle);
  return dc ? dc->targetPtr() : nullptr;
}

}  // namespace plat

// The argument is ignored: the result is always a memory DC holding the default 1x1 bitmap.
HDC CreateCompatibleDC(HDC) {
  return addDC(std::make_unique<DeviceContext>(nullptr, QPoint(), QRegion()));
}

// Clears the m_hDC of the owner and wrapper objects before the table destroys the DC, so neither
// keeps a handle that no longer exists.
BOOL DeleteDC(HDC handle) {
  auto it = dcTable().find(handle);
  if (it == dcTable().end()) return FALSE;
  if (it->second->owner) it->second->owner->m_hDC = nullptr;
  if (it->second->wrapper) it->second->wrapper->m_hDC = nullptr;
  dcTable().erase(it);
  return TRUE;
}

// Returns the previously selected object of the same kind, or nullptr on failure. A bitmap can
// only go into a memory DC, and selecting one invalidates the clip because the target raster
// changes.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle) {
  auto* dc = findDC(handle);
  auto object = findObject(objectHandle);
  if (!dc || !object) return nullptr;
  DcState& s = dc->state();
  ObjectPtr* slot = nullptr;
  switch (object->kind) {
    case Kind::Pen:
      slot = &s.pen;
      break;
    case Kind::Brush:
      slot = &s.brush;
      break;
    case Kind::Font:
      slot = &s.font;
      break;
    case Kind::Bitmap:
      if (!dc->isMemory()) return nullptr;
      slot = &s.bitmap;
      dc->invalidateClip();
      break;
    case Kind::Region:
      // Selecting a region sets the clip and answers the region type, not an object.
      SelectClipRgn(handle, static_cast<HRGN>(objectHandle));
      return reinterpret_cast<HGDIOBJ>(
          static_cast<UINT_PTR>(object->region.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION));
  }
  ObjectPtr previous = *slot;
  *slot = object;
  // The previous object may have been deleted while selected; it lives until now.
  return previous ? previous.get() : nullptr;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  auto* dc = findDC(handle);
  if (!dc) return nullptr;
  const DcState& s = dc->state();
  switch (type) {
    case OBJ_PEN:
      return s.pen.get();
    case OBJ_BRUSH:
      return s.brush.get();
    case OBJ_FONT:
      return s.font.get();
    case OBJ_BITMAP:
      return s.bitmap.get();
    default:
      return nullptr;
  }
}

namespace {
// Stores value into the DC's state member and returns the old value, or failure when the handle is
// unknown.
template <typename T>
T swapState(HDC handle, T DcState::*member, T value, T failure) {
  auto* dc = findDC(handle);
  if (!dc) return failure;
  T old = dc->state().*member;
  dc->state().*member = value;
  return old;
}
template <typename T>
T readState(HDC handle, T DcState::*member, T failure) {
  auto* dc = findDC(handle);
  return dc ? dc->state().*member : failure;
}
}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c) {
  // Only the low 24 bits are stored; the same mask is applied in SetBkColor.
  return swapState(dc, &DcState::textColor, c & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) {
  return readState(dc, &DcState::textColor, CLR_INVALID);
}
COLORREF SetBkColor(HDC dc, COLORREF c) {
  return swapState(dc, &DcState::bkColor, c & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) {
  return readState(dc, &DcState::bkColor, CLR_INVALID);
}
COLORREF SetDCBrushColor(HDC dc, COLORREF c) {
  return swapState(dc, &DcState::dcBrushColor, c, CLR_INVALID);
}
COLORREF SetDCPenColor(HDC dc, COLORREF c) {
  return swapState(dc, &DcState::dcPenColor, c, CLR_INVALID);
}
// Only OPAQUE and TRANSPARENT are accepted; any other mode returns 0 and leaves the state
// unchanged.
int SetBkMode(HDC dc, int mode) {
  return mode == OPAQUE || mode == TRANSPARENT ? swapState(dc, &DcState::bkMode, mode, 0) : 0;
}
int GetBkMode(HDC dc) {
  return readState(dc, &DcState::bkMode, 0);
}
UINT SetTextAlign(HDC dc, UINT align) {
  return swapState(dc, &DcState::textAlign, align, 0xFFFFFFFFu);
}
UINT GetTextAlign(HDC dc) {
  return readState(dc, &DcState::textAlign, 0xFFFFFFFFu);
}
int SetStretchBltMode(HDC dc, int mode) {
  // Modes outside BLACKONWHITE..HALFTONE return 0 and leave the state unchanged.
  return mode >= BLACKONWHITE && mode <= HALFTONE ? swapState(dc, &DcState::stretchMode, mode, 0) : 0;
}
int GetStretchBltMode(HDC dc) {
  return readState(dc, &DcState::stretchMode, 0);
}
int SetROP2(HDC dc, int mode) {
  return swapState(dc, &DcState::rop2, mode, 0);
}
int GetROP2(HDC dc) {
  return readState(dc, &DcState::rop2, 0);
}

// Pushes a copy of the state and returns the new depth, 1 for the first save.
int SaveDC(HDC handle) {
  auto* dc = findDC(handle);
  if (!dc) return 0;
  dc->saved.push_back(dc->state());
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  const int count = static_cast<int>(dc->saved.size());
  // A negative value counts back from the newest save: with 3 saves, -1 restores level 3 and -3
  // restores level 1.
  const int level = saved < 0 ? count + saved + 1 : saved;
  if (level < 1 || level > count) return FALSE;
  // The chosen level is restored and removed together with every later save; the clip is
  // invalidated because the restored user clip may differ.
  dc->state() = dc->saved[static_cast<size_t>(level - 1)];
  dc->saved.resize(static_cast<size_t>(level - 1));
  dc->invalidateClip();
  return TRUE;
}

// Resolution, depth and planes are fixed values; HORZRES and VERTRES give the target raster's
// size, and 0 when the handle is unknown.
int GetDeviceCaps(HDC handle, int index) {
  auto* dc = findDC(handle);
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case HORZRES:
      return dc ? dc->target()->width() : 0;
    case VERTRES:
      return dc ? dc->target()->height() : 0;
    default:
      return 0;
  }
}

// ---- Clipping (regions in device coordinates, as Win32 has them) ----

namespace {
int clipType(DeviceContext& dc) {
  const QRegion& r = dc.clip();
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
// Without a user clip, intersect and exclude start from the base clip in device coordinates, so
// they narrow the visible area rather than an unbounded one.
QRegion currentUserClip(const DeviceContext& dc) {
  return dc.state().userClip ? *dc.state().userClip : dc.baseClipDevice();
}
// Converts Win32's exclusive right/bottom to an inclusive QRect and shifts it by the viewport
// origin: (0,0,10,10) with viewport (5,5) gives (5,5) 10x10.
QRect deviceRect(const DeviceContext& dc, int l, int t, int r, int b) {
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1)).translated(dc.state().viewport);
}
}  // namespace

// A null region removes the user clip; an unknown handle fails without changing anything.
int SelectClipRgn(HDC handle, HRGN region) {
  auto* dc = findDC(handle);
  if (!dc) return ERROR_REGION;
  if (!region)
    dc->state().userClip.reset();
  else if (auto r = findObject(region, Kind::Region))
    dc->state().userClip = r->region;
  else
    return ERROR_REGION;
  dc->invalidateClip();
  return clipType(*dc);
}

int IntersectClipRect(HDC handle, int l, int t, int r, int b) {
  auto* dc = findDC(handle);
  if (!dc) return ERROR_REGION;
  // An empty or inverted rectangle intersects to an empty clip, so nothing can be drawn
  // afterwards.
  const QRect rect = r > l && b > t ? deviceRect(*dc, l, t, r, b) : QRect();
  dc->state().userClip = currentUserClip(*dc).intersected(rect);
  dc->invalidateClip();
  return clipType(*dc);
}

int ExcludeClipRect(HDC handle, int l, int t, int r, int b) {
  auto* dc = findDC(handle);
  if (!dc) return ERROR_REGION;
  // An empty or inverted rectangle leaves the clip unchanged.
  if (r > l && b > t) dc->state().userClip = currentUserClip(*dc).subtracted(deviceRect(*dc, l, t, r, b));
  dc->invalidateClip();
  return clipType(*dc);
}

int GetClipBox(HDC handle, LPRECT box) {
  auto* dc = findDC(handle);
  if (!dc || !box) return ERROR_REGION;
  // Shifts the clip's bounds from raster coordinates back to device coordinates and converts the
  // inclusive QRect to an exclusive RECT; an empty clip reports all zeros.
  const QRect r = dc->clip().boundingRect().translated(-dc->toRaster(0, 0));
  *box = r.isEmpty() ? RECT{0, 0, 0, 0} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  return clipType(*dc);
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, LPPOINT old) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  if (old) *old = POINT{dc->state().viewport.x(), dc->state().viewport.y()};
  dc->state().viewport = QPoint(x, y);
  return TRUE;
}

BOOL GetViewportOrgEx(HDC handle, LPPOINT origin) {
  auto* dc = findDC(handle);
  if (!dc || !origin) return FALSE;
  *origin = POINT{dc->state().viewport.x(), dc->state().viewport.y()};
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, LPPOINT old) {
  auto* dc = findDC(handle);
  if (!dc) return FALSE;
  const QPoint v = dc->state().viewport;
  // Goes through SetViewportOrgEx so old receives the origin as it was before the offset.
  return SetViewportOrgEx(handle, v.x() + dx, v.y() + dy, old);
}

// Always returns TRUE; there is nothing held back to flush here.
BOOL GdiFlush() {
  return TRUE;
}
