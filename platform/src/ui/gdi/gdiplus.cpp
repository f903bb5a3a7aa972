// GDI+: blended pens and brushes on a DC, bitmaps from HBITMAPs, and the BMP/PNG encoders.
#include "win/gdiplus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_internal.h"

// GpBitmap adds no members, so the two pointer types convert by static_cast, as the functions
// below do.
struct GpImage {
  QImage image;
};
struct GpBitmap : GpImage {};

namespace Gdiplus {
namespace {

int blend(int s, int d, int a) {
  // Integer blend rounded to nearest. s=255, d=0, a=128 gives (32640+127)/255 = 128.
  return (s * a + d * (255 - a) + 127) / 255;
}

// Blends `color` over the DC's pixels in `logical` (inclusive edges), within the clip.
Status blendRect(HDC handle, QRect logical, const Color& color) {
  auto* dc = plat::gdi::findDC(handle);
  if (!dc) return InvalidParameter;
  // normalized() accepts rectangles with reversed corners. The result is written opaque through
  // qRgb, ignoring ROP2 and any alpha the destination had.
  const QRect target = dc->toRaster(logical.normalized());
  QImage& image = dc->target()->image();
  const int a = color.GetA();
  for (const QRect& part : dc->clip()) {
    const QRect r = part.intersected(target);
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) {
        const QRgb d = line[x];
        line[x] = qRgb(blend(color.GetR(), qRed(d), a), blend(color.GetG(), qGreen(d), a),
                       blend(color.GetB(), qBlue(d), a));
      }
    }
  }
  dc->target()->markChanged(target);
  return Ok;
}

// qtFormat decides which path save takes; the strings are copied into the caller's buffer by
// GdipGetImageEncoders.
struct Encoder {
  CLSID clsid;
  GUID format;
  std::u16string name, description, extension, mime;
  const char* qtFormat;
};

const std::vector<Encoder>& encoders() {
  // BMP comes first, then PNG; GdipGetImageEncoders reports them in this order.
  static const std::vector<Encoder> list = {
      {{0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
       {0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
       u"Built-in BMP Codec",
       u"BMP",
       u"*.BMP;*.DIB;*.RLE",
       u"image/bmp",
       "BMP"},
      {{0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
       {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
       u"Built-in PNG Codec",
       u"PNG",
       u"*.PNG",
       u"image/png",
       "PNG"},
  };
  return list;
}

size_t stringBytes(const std::u16string& s) {
  // Includes the terminator: u"PNG" takes 4 characters of sizeof(WCHAR) bytes each.
  return (s.size() + 1) * sizeof(WCHAR);
}

size_t encodersBytes() {
  // The size is the struct array followed by every string, the same layout that
  // GdipGetImageEncoders fills in.
  size_t total = encoders().size() * sizeof(ImageCodecInfo);
  for (const Encoder& e : encoders())
    total +=
        stringBytes(e.name) + stringBytes(e.description) + stringBytes(e.extension) + stringBytes(e.mime);
  return total;
}

void put16(QByteArray& b, int at, std::uint16_t v) {
  // memcpy writes in host byte order and needs no alignment.
  std::memcpy(b.data() + at, &v, 2);
}
void put32(QByteArray& b, int at, std::uint32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}

// A 32-bit BI_RGB BMP, rows bottom-up, pixels blue, green, red, 0.
QByteArray bmpBytes(const QImage& image) {
  const int w = image.width(), h = image.height();
  const int pixels = w * h * 4;
  // A 14-byte file header, a 40-byte info header, then 4 bytes per pixel; a 2x3 image makes 78
  // bytes, with the pixels starting at offset 54.
  QByteArray b(14 + 40 + pixels, '\0');
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<std::uint32_t>(b.size()));
  put32(b, 10, 54);
  put32(b, 14, 40);
  put32(b, 18, static_cast<std::uint32_t>(w));
  // A positive height declares bottom-up rows, which is why the source row below runs from h-1
  // down.
  put32(b, 22, static_cast<std::uint32_t>(h));
  put16(b, 26, 1);
  put16(b, 28, 32);
  put32(b, 30, BI_RGB);
  put32(b, 34, static_cast<std::uint32_t>(pixels));
  put32(b, 38, 3780);  // 96 dots per inch
  put32(b, 42, 3780);
  auto* out = reinterpret_cast<BYTE*>(b.data() + 54);
  for (int row = 0; row < h; ++row) {
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - row));
    for (int x = 0; x < w; ++x, out += 4) {
      out[0] = static_cast<BYTE>(qBlue(src[x]));
      out[1] = static_cast<BYTE>(qGreen(src[x]));
      out[2] = static_cast<BYTE>(qRed(src[x]));
      out[3] = 0;
    }
  }
  return b;
}

Status save(const GpImage* image, const WCHAR* file, const CLSID* clsid) {
  if (!image || !file || !clsid) return InvalidParameter;
  const Encoder* encoder = nullptr;
  for (const Encoder& e : encoders())
    if (e.clsid == *clsid) encoder = &e;
  // A CLSID that matches neither encoder reports FileNotFound.
  if (!encoder) return FileNotFound;
  // Paths written with "\" are Windows paths; the file system here uses "/".
  const QString path = QString::fromUtf16(file).replace(u'\\', u'/');
  // PNG goes through Qt's writer, and anything else takes the hand-built BMP path.
  if (std::string(encoder->qtFormat) == "PNG") return image->image.save(path, "PNG") ? Ok : Win32Error;
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Win32Error;
  const QByteArray bytes = bmpBytes(image->image);
  return out.write(bytes) == bytes.size() ? Ok : Win32Error;
}

}  // namespace

Status GdiplusStartup(UINT_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
  if (!token || !input) return InvalidParameter;
  *token = 1;
  return Ok;
}

void GdiplusShutdown(UINT_PTR) {}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
  if (!brush || width < 0 || height < 0) return InvalidParameter;
  // A zero width or height succeeds without drawing.
  if (width == 0 || height == 0) return Ok;
  // QRect(x, y, w, h) spans x..x+w-1, which blendRect treats as inclusive edges.
  return blendRect(dc_, QRect(x, y, width, height), brush->FillColor());
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  // Both edges are rounded before the difference, so adjacent fills meet without a gap: x=0.4 and
  // width 1.2 give left 0 and right lround(1.6)=2, a width of 2.
  const int l = static_cast<int>(std::lround(x)), t = static_cast<int>(std::lround(y));
  return FillRectangle(brush, l, t, static_cast<int>(std::lround(x + width)) - l,
                       static_cast<int>(std::lround(y + height)) - t);
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
  if (!pen) return InvalidParameter;
  const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  const int w = std::max(1, static_cast<int>(std::lround(pen->GetWidth())));
  Color c;
  pen->GetColor(&c);
  // i runs up to steps, so both end points are drawn, and each step blends a w-by-w square centred
  // like the GDI pen.
  for (int i = 0; i <= steps; ++i) {
    const int x = steps ? x1 + static_cast<int>(std::lround(double(x2 - x1) * i / steps)) : x1;
    const int y = steps ? y1 + static_cast<int>(std::lround(double(y2 - y1) * i / steps)) : y1;
    const int lo = -(w - 1) / 2;
    // An unknown DC stops the line at its first step.
    if (blendRect(dc_, QRect(x + lo, y + lo, w, w), c) != Ok) return InvalidParameter;
  }
  return Ok;
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  return DrawLine(pen, static_cast<INT>(std::lround(x1)), static_cast<INT>(std::lround(y1)),
                  static_cast<INT>(std::lround(x2)), static_cast<INT>(std::lround(y2)));
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
  if (!pen || width < 0 || height < 0) return InvalidParameter;
  Color c;
  pen->GetColor(&c);
  // Four edges without overlapping corners, so a translucent outline blends once per pixel.
  blendRect(dc_, QRect(x, y, width + 1, 1), c);
  if (height > 0) blendRect(dc_, QRect(x, y + height, width + 1, 1), c);
  if (height > 1) {
    blendRect(dc_, QRect(x, y + 1, 1, height - 1), c);
    if (width > 0) blendRect(dc_, QRect(x + width, y + 1, 1, height - 1), c);
  }
  return Ok;
}

Status GetImageEncodersSize(UINT* count, UINT* size) {
  return GdipGetImageEncodersSize(count, size);
}
Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* list) {
  return GdipGetImageEncoders(count, size, list);
}

Image::~Image() {
  // native_ is deleted as a GpImage, the base that both image types share.
  delete static_cast<GpImage*>(native_);
}

Status Image::Save(const WCHAR* file, const CLSID* encoder, const EncoderParameters*) {
  // The status is kept as well as returned.
  return status_ = save(static_cast<GpImage*>(native_), file, encoder);
}

UINT Image::GetWidth() const {
  return native_ ? static_cast<UINT>(static_cast<GpImage*>(native_)->image.width()) : 0;
}
UINT Image::GetHeight() const {
  return native_ ? static_cast<UINT>(static_cast<GpImage*>(native_)->image.height()) : 0;
}

Bitmap::Bitmap(HBITMAP bitmap, HPALETTE palette) {
  GpBitmap* native = nullptr;
  // On failure native_ is left null, and GetWidth and GetHeight then report 0.
  status_ = GdipCreateBitmapFromHBITMAP(bitmap, palette, &native);
  native_ = static_cast<GpImage*>(native);
}

}  // namespace Gdiplus

using namespace Gdiplus;

GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP handle, HPALETTE, GpBitmap** out) {
  if (!out) return InvalidParameter;
  *out = nullptr;
  auto bitmap = plat::gdi::findObject(handle, plat::gdi::Kind::Bitmap);
  if (!bitmap) return InvalidParameter;
  auto* image = new GpBitmap;
  // The pixels are copied, so later drawing into the HBITMAP does not change this bitmap.
  image->image = bitmap->raster->image().copy();
  *out = image;
  return Ok;
}

GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* file, const CLSID* encoder,
                             const EncoderParameters*) {
  return save(image, file, encoder);
}
GpStatus GdipSaveImageToFile(GpBitmap* image, const WCHAR* file, const CLSID* encoder,
                             const EncoderParameters* p) {
  return GdipSaveImageToFile(static_cast<GpImage*>(image), file, encoder, p);
}

GpStatus GdipDisposeImage(GpImage* image) {
  delete image;
  return Ok;
}
GpStatus GdipDisposeImage(GpBitmap* image) {
  return GdipDisposeImage(static_cast<GpImage*>(image));
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
  if (!image || !width) return InvalidParameter;
  *width = static_cast<UINT>(image->image.width());
  return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
  if (!image || !height) return InvalidParameter;
  *height = static_cast<UINT>(image->image.height());
  return Ok;
}

GpStatus GdipGetImageEncodersSize(UINT* count, UINT* size) {
  if (!count || !size) return InvalidParameter;
  *count = static_cast<UINT>(encoders().size());
  *size = static_cast<UINT>(encodersBytes());
  return Ok;
}

GpStatus GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* list) {
  // count must equal the encoder count exactly, and size must cover the array together with its
  // strings.
  if (!list || count != encoders().size() || size < encodersBytes()) return InvalidParameter;
  // The strings live in the caller's buffer, behind the array, as GDI+ lays them out.
  auto* text = reinterpret_cast<BYTE*>(list + count);
  // place copies one string with its terminator and returns its address in the caller's buffer,
  // moving text past it.
  auto place = [&](const std::u16string& s) {
    auto* at = reinterpret_cast<WCHAR*>(text);
    std::memcpy(at, s.c_str(), stringBytes(s));
    text += stringBytes(s);
    return static_cast<const WCHAR*>(at);
  };
  for (UINT i = 0; i < count; ++i) {
    const Encoder& e = encoders()[i];
    // The string pointers point into list's own buffer, so they stay valid only as long as the
    // caller keeps that buffer.
    list[i] = ImageCodecInfo{e.clsid,
                             e.format,
                             place(e.name),
                             nullptr,
                             place(e.description),
                             place(e.extension),
                             place(e.mime),
                             0x00010007u,
                             1,
                             0,
                             0,
                             nullptr,
                             nullptr};
  }
  return Ok;
}
