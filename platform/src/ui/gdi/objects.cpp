// GDI objects: the handle table, stock objects, creation, GetObject, DeleteObject and regions.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gdi_internal.h"
#include "plat/raster_dc.h"

namespace plat::gdi {
namespace {

std::unordered_map<HGDIOBJ, ObjectPtr>& table() {
  static std::unordered_map<HGDIOBJ, ObjectPtr> objects;
  return objects;
}

ObjectPtr makePen(int style, int width, COLORREF color) {
  auto pen = std::make_shared<Object>(Kind::Pen);
  pen->style = style;
  // Widths below 1, including 0 and negatives, become 1. Only the low 24 bits of the colour are
  // kept, so 0x02FF0000 is stored as 0xFF0000.
  pen->width = std::max(1, width);
  pen->color = color & 0xFFFFFF;
  return pen;
}

ObjectPtr makeBrush(int style, COLORREF color) {
  auto brush = std::make_shared<Object>(Kind::Brush);
  brush->style = style;
  // The colour is masked to 24 bits here too, so brushes and pens compare and report plain RGB
  // values.
  brush->color = color & 0xFFFFFF;
  return brush;
}

ObjectPtr makeFont(const LOGFONTW& logFont) {
  auto font = std::make_shared<Object>(Kind::Font);
  font->logFont = logFont;
  // The font keeps its LOGFONTW so that GetObjectW can copy it back, and it also keeps a converted
  // font for drawing.
  font->font = makeQFont(logFont);
  return font;
}

// Unknown ids return null before the stock flag is set. DC_BRUSH starts out white and DC_PEN
// starts out black, the same as WHITE_BRUSH and BLACK_PEN.
ObjectPtr makeStock(int which) {
  ObjectPtr object;
  switch (which) {
    case WHITE_BRUSH:
      object = makeBrush(BS_SOLID, RGB(255, 255, 255));
      break;
    case LTGRAY_BRUSH:
      object = makeBrush(BS_SOLID, RGB(192, 192, 192));
      break;
    case GRAY_BRUSH:
      object = makeBrush(BS_SOLID, RGB(128, 128, 128));
      break;
    case DKGRAY_BRUSH:
      object = makeBrush(BS_SOLID, RGB(64, 64, 64));
      break;
    case BLACK_BRUSH:
      object = makeBrush(BS_SOLID, RGB(0, 0, 0));
      break;
    case NULL_BRUSH:
      object = makeBrush(BS_NULL, 0);
      break;
    case DC_BRUSH:
      object = makeBrush(BS_SOLID, RGB(255, 255, 255));
      break;
    case WHITE_PEN:
      object = makePen(PS_SOLID, 1, RGB(255, 255, 255));
      break;
    case BLACK_PEN:
      object = makePen(PS_SOLID, 1, RGB(0, 0, 0));
      break;
    case NULL_PEN:
      object = makePen(PS_NULL, 1, 0);
      break;
    case DC_PEN:
      object = makePen(PS_SOLID, 1, RGB(0, 0, 0));
      break;
    case SYSTEM_FONT:
    // Both ids build separate but identical fonts, and stockObject caches each one under its own
    // id.
    case DEFAULT_GUI_FONT: {
      LOGFONTW lf{};
      lf.lfHeight = -11;  // 8 points at 96 dots per inch
      lf.lfWeight = FW_NORMAL;
      object = makeFont(lf);
      break;
    }
    default:
      return nullptr;
  }
  // The flag makes DeleteObject report success while the object stays in the table, so a stock
  // handle stays valid for the whole process.
  object->stock = true;
  return object;
}

}  // namespace

Object::~Object() {
  if (wrapper) wrapper->m_hObject = nullptr;  // a wrapper never deletes what it wraps
}

// The handle is the object's own address, so it is unique while the object lives. The table takes
// over the pointer passed in, and adding the same object again still leaves one entry.
HGDIOBJ addObject(ObjectPtr object) {
  HGDIOBJ handle = object.get();
  table()[handle] = std::move(object);
  return handle;
}

ObjectPtr findObject(HGDIOBJ handle) {
  // Null, unknown and already deleted handles all give null.
  if (!handle) return nullptr;
  auto it = table().find(handle);
  return it == table().end() ? nullptr : it->second;
}

ObjectPtr findObject(HGDIOBJ handle, Kind kind) {
  auto object = findObject(handle);
  // A handle of another kind yields null, so a pen passed where a brush is wanted is treated the
  // same as a missing handle.
  return object && object->kind == kind ? object : nullptr;
}

void removeObject(HGDIOBJ handle) {
  // Only the table's reference is dropped. Anything else still holding a shared pointer keeps the
  // object alive.
  table().erase(handle);
}

// Each known id is created once and then returned from the cache. The object is also added to the
// handle table, so findObject and GetObjectType see it. Unknown ids are not cached, so each call
// retries makeStock and gets null again.
ObjectPtr stockObject(int which) {
  static std::unordered_map<int, ObjectPtr> stock;
  auto it = stock.find(which);
  if (it != stock.end()) return it->second;
  auto object = makeStock(which);
  if (!object) return nullptr;
  addObject(object);
  stock[which] = object;
  return object;
}

std::optional<COLORREF> brushColorOf(HBRUSH brush) {
  const auto value = reinterpret_cast<UINT_PTR>(brush);
  // Values 1 to 31 are read as a system colour index plus one. For example, a handle value of 6
  // gives GetSysColor(5). This check comes before the table lookup, so such values never reach
  // findObject.
  if (value >= 1 && value <= 31) return GetSysColor(static_cast<int>(value - 1));
  auto object = findObject(brush, Kind::Brush);
  // A null brush has no colour. Callers get nullopt, just as for an unknown handle.
  if (!object || object->isNullBrush()) return std::nullopt;
  return object->color;
}

}  // namespace plat::gdi

using namespace plat::gdi;

HGDIOBJ GetStockObject(int which) {
  auto object = stockObject(which);
  return object ? object.get() : nullptr;
}

BOOL DeleteObject(HGDIOBJ handle) {
  auto object = findObject(handle);
  // FALSE comes only from handles that are not in the table.
  if (!object) return FALSE;
  if (object->stock) return TRUE;
  // A DC that still has it selected keeps the object alive until it selects another.
  if (object->owner) object->owner->m_hObject = nullptr;
  object->owner = nullptr;
  removeObject(handle);
  return TRUE;
}

// DC handles are checked before the object table, so a DC is reported as OBJ_DC or OBJ_MEMDC.
// Anything unknown gives 0.
DWORD GetObjectType(HGDIOBJ handle) {
  if (findDC(static_cast<HDC>(handle)))
    return findDC(static_cast<HDC>(handle))->isMemory() ? OBJ_MEMDC : OBJ_DC;
  auto object = findObject(handle);
  if (!object) return 0;
  switch (object->kind) {
    case Kind::Pen:
      return OBJ_PEN;
    case Kind::Brush:
      return OBJ_BRUSH;
    case Kind::Font:
      return OBJ_FONT;
    case Kind::Bitmap:
      return OBJ_BITMAP;
    case Kind::Region:
      return OBJ_REGION;
  }
  return 0;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID out) {
  auto object = findObject(handle);
  if (!object) return 0;
  // With a null buffer, the lambda returns the size of the structure for the object's kind.
  // Otherwise it copies at most size bytes and returns the number copied.
  auto copy = [&](const auto& value) {
    if (!out) return static_cast<int>(sizeof(value));
    const int n = std::min<int>(size, sizeof(value));
    std::memcpy(out, &value, static_cast<size_t>(n));
    return n;
  };
  switch (object->kind) {
    case Kind::Pen:
      // The pen width is stored in the x field of lopnWidth, which is the same field
      // CreatePenIndirect reads it from.
      return copy(LOGPEN{static_cast<UINT>(object->style), POINT{object->width, 0}, object->color});
    case Kind::Brush:
      return copy(LOGBRUSH{static_cast<UINT>(object->style), object->color, 0});
    case Kind::Font:
      return copy(object->logFont);
    case Kind::Bitmap: {
      const int w = object->raster->width();
      // Rasters use 32 bits per pixel, so a row is width*4 bytes; a 10-pixel-wide bitmap reports
      // bmWidthBytes 40. bmBits is null, and the pixels are reached through GetBitmapBits instead.
      return copy(BITMAP{0, w, object->raster->height(), w * 4, 1, 32, nullptr});
    }
    case Kind::Region:
      // Regions have no structure to copy and give 0, the same as unknown handles.
      return 0;
  }
  return 0;
}

int GetObject(HGDIOBJ handle, int size, LPVOID out) {
  return GetObjectW(handle, size, out);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Styles outside PS_SOLID..PS_INSIDEFRAME give null rather than a pen.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  // Wide pens are solid whatever style was asked for.
  if (width > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) style = PS_SOLID;
  // CreatePen(PS_DOT, 3, c) therefore stores PS_SOLID with width 3, while a width of 0 is raised
  // to 1 by makePen.
  return static_cast<HPEN>(addObject(makePen(style, width, color)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(addObject(makeBrush(BS_SOLID, color)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  // Only solid and null styles are accepted, so hatched and pattern brushes give null. lbHatch is
  // never read.
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return nullptr;
  return static_cast<HBRUSH>(addObject(makeBrush(static_cast<int>(brush->lbStyle), brush->lbColor)));
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  return font ? static_cast<HFONT>(addObject(makeFont(*font))) : nullptr;
}
HFONT CreateFontIndirect(const LOGFONTW* font) {
  return CreateFontIndirectW(font);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
  // Each numeric field is narrowed to BYTE where LOGFONTW stores a byte. The trailing {}
  // zero-fills the face name.
  LOGFONTW lf{height,
              width,
              escapement,
              orientation,
              weight,
              static_cast<BYTE>(italic),
              static_cast<BYTE>(underline),
              static_cast<BYTE>(strikeOut),
              static_cast<BYTE>(charSet),
              static_cast<BYTE>(outPrecision),
              static_cast<BYTE>(clipPrecision),
              static_cast<BYTE>(quality),
              static_cast<BYTE>(pitchAndFamily),
              {}};
  // At most LF_FACESIZE-1 characters are copied, so the zeroed last slot keeps the name
  // terminated. A longer face name is cut short.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
  return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                     outPrecision, clipPrecision, quality, pitchAndFamily, face);
}

// The DC argument is ignored, because every bitmap is a 32-bit raster. Negative sizes give null. A
// zero width or height is allowed and yields an empty image.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  auto bitmap = std::make_shared<Object>(Kind::Bitmap);
  bitmap->raster = std::make_shared<plat::Raster>(width, height);
  // A null image at a positive size means the pixels could not be allocated, and that also gives
  // null.
  if (bitmap->raster->image().isNull() && width > 0 && height > 0) return nullptr;
  return static_cast<HBITMAP>(addObject(bitmap));
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, LPCVOID bits) {
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
  // Only 32-bit source data is copied, read as four bytes per pixel. For any other depth the
  // bitmap keeps the raster's initial fill. The planes argument is ignored.
  if (bitmap && bits && bitsPerPixel == 32)
    SetBitmapBits(bitmap, static_cast<DWORD>(width * height * 4), bits);
  return bitmap;
}

LONG GetBitmapBits(HBITMAP handle, LONG bytes, LPVOID out) {
  auto bitmap = findObject(handle, Kind::Bitmap);
  if (!bitmap || !out) return 0;
  const QImage& image = bitmap->raster->image();
  // The byte count is capped at the image's size in bytes. For a 2x2 bitmap and bytes 100, 16
  // bytes are written and 16 is returned.
  const LONG total = std::min<LONG>(bytes, image.width() * image.height() * 4);
  auto* dst = static_cast<BYTE*>(out);
  // Pixels are written in row order, each as blue, green, red and then a zero byte. The loop stops
  // at the last whole pixel that fits within total.
  for (LONG i = 0; i + 3 < total; i += 4) {
    const int p = i / 4;
    const QRgb c = image.pixel(p % image.width(), p / image.width());
    dst[i] = static_cast<BYTE>(qBlue(c));
    dst[i + 1] = static_cast<BYTE>(qGreen(c));
    dst[i + 2] = static_cast<BYTE>(qRed(c));
    dst[i + 3] = 0;
  }
  return total;
}

LONG SetBitmapBits(HBITMAP handle, DWORD bytes, LPCVOID bits) {
  auto bitmap = findObject(handle, Kind::Bitmap);
  if (!bitmap || !bits) return 0;
  QImage& image = bitmap->raster->image();
  // The same cap as in GetBitmapBits applies, so extra source bytes beyond the image are never
  // read.
  const LONG total = std::min<LONG>(static_cast<LONG>(bytes), image.width() * image.height() * 4);
  const auto* src = static_cast<const BYTE*>(bits);
  for (LONG i = 0; i + 3 < total; i += 4) {
    const int p = i / 4;
    // Each source pixel is read as blue, green, red. The fourth byte is skipped and the stored
    // pixel is opaque.
    image.setPixel(p % image.width(), p / image.width(), qRgb(src[i + 2], src[i + 1], src[i]));
  }
  // The whole image is marked changed even when fewer pixels were written.
  bitmap->raster->markChanged(image.rect());
  return total;
}

// ---- Regions ----

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto region = std::make_shared<Object>(Kind::Region);
  // GDI rectangles exclude their right and bottom edges while QRect includes them. So (0,0,10,5)
  // becomes a 10x5 rectangle from (0,0) to (9,4).
  region->region = QRegion(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized());
  // A zero-width or inverted rectangle replaces the normalised one with an empty region. For
  // example, (10,0,0,5) becomes empty rather than flipped.
  if (right <= left || bottom <= top) region->region = QRegion();
  return static_cast<HRGN>(addObject(region));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

namespace {
int regionType(const QRegion& region) {
  if (region.isEmpty()) return NULLREGION;
  // A single rectangle counts as simple, and any other non-empty region counts as complex.
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  auto d = findObject(dst, Kind::Region);
  auto ra = findObject(a, Kind::Region);
  auto rb = findObject(b, Kind::Region);
  // b may be null only for RGN_COPY. dst may be the same handle as a or b, because each result is
  // computed in full before it is assigned.
  if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR_REGION;
  switch (mode) {
    case RGN_AND:
      d->region = ra->region.intersected(rb->region);
      break;
    case RGN_OR:
      d->region = ra->region.united(rb->region);
      break;
    case RGN_XOR:
      d->region = ra->region.xored(rb->region);
      break;
    case RGN_DIFF:
      d->region = ra->region.subtracted(rb->region);
      break;
    case RGN_COPY:
      d->region = ra->region;
      break;
    default:
      // An unknown mode leaves dst unchanged.
      return ERROR_REGION;
  }
  return regionType(d->region);
}

BOOL PtInRegion(HRGN handle, int x, int y) {
  auto region = findObject(handle, Kind::Region);
  return region && region->region.contains(QPoint(x, y));
}

int GetRgnBox(HRGN handle, LPRECT box) {
  auto region = findObject(handle, Kind::Region);
  if (!region || !box) return ERROR_REGION;
  const QRect r = region->region.boundingRect();
  *box = r.isEmpty() ? RECT{0, 0, 0, 0} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  return regionType(region->region);
}

BOOL OffsetRgn(HRGN handle, int dx, int dy) {
  auto region = findObject(handle, Kind::Region);
  if (!region) return FALSE;
  region->region.translate(dx, dy);
  return TRUE;
}

// ---- System colours: the classic 3D scheme, so that the programs' own colours sit on it as designed ----

DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR:
      return RGB(200, 200, 200);
    case COLOR_BACKGROUND:
      return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION:
      return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION:
      return RGB(191, 205, 219);
    case COLOR_MENU:
      return RGB(240, 240, 240);
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
      return RGB(100, 100, 100);
    case COLOR_MENUTEXT:
    case COLOR_WINDOWTEXT:
    case COLOR_CAPTIONTEXT:
    case COLOR_BTNTEXT:
    case COLOR_INFOTEXT:
      return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
      return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_BTNFACE:
      return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
      return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
      return RGB(109, 109, 109);
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW:
      return RGB(105, 105, 105);
    case COLOR_3DLIGHT:
      return RGB(227, 227, 227);
    case COLOR_INFOBK:
      return RGB(255, 255, 225);
    case COLOR_HOTLIGHT:
      return RGB(0, 102, 204);
    default:
      // Any index not listed gives 0, which is black.
      return 0;
  }
}

// One brush is kept per index, cached and marked as stock so DeleteObject leaves it in place. An
// unknown index also gets a cached brush, which is black.
HBRUSH GetSysColorBrush(int index) {
  static std::unordered_map<int, HBRUSH> brushes;
  auto it = brushes.find(index);
  if (it != brushes.end()) return it->second;
  auto brush = makeBrush(BS_SOLID, GetSysColor(index));
  brush->stock = true;
  return brushes[index] = static_cast<HBRUSH>(addObject(brush));
}

// ---- The layer's view of objects ----

namespace plat {

RasterPtr rasterOf(HBITMAP handle) {
  auto bitmap = findObject(handle, Kind::Bitmap);
  // A handle that is not a bitmap gives null.
  return bitmap ? bitmap->raster : nullptr;
}

HBITMAP createBitmapFromImage(const QImage& image) {
  auto bitmap = std::make_shared<Object>(Kind::Bitmap);
  bitmap->raster = std::make_shared<Raster>(image.width(), image.height());
  // The raster is sized to the image, and then its pixels are replaced by an RGB32 copy, which
  // drops any alpha.
  bitmap->raster->image() = image.convertToFormat(QImage::Format_RGB32);
  return static_cast<HBITMAP>(addObject(bitmap));
}

bool brushColor(HBRUSH brush, COLORREF* color) {
  auto c = brushColorOf(brush);
  // The colour is written only when the brush has one and color is non-null. The return value says
  // whether it has one, so it is false for null brushes and unknown handles.
  if (c && color) *color = *c;
  return c.has_value();
}

}  // namespace plat
