// Block transfers: BitBlt, StretchBlt, the DIB transfers and AlphaBlend. Every stretch is
// nearest-neighbour with GDI's source mapping: destination column i of a stretch from sw to dw
// pixels reads source column i * sw / dw (integer division), and likewise for rows, so a 2x
// enlargement doubles every pixel and a 2x reduction keeps the even ones.
#include <cstring>
#include <vector>

#include "gdi_internal.h"

namespace plat::gdi {
namespace {

enum class Op { Copy, And, Or, Xor, Blend };

struct Transfer {
  const QImage* source;
  std::vector<int> columns;  // source x per destination column, -1: none
  std::vector<int> rows;     // source y per destination row, -1: none
  Op op = Op::Copy;
  int alpha = 255;
};

inline int blendChannel(int s, int d, int a) {
  return (s * a + d * (255 - a) + 127) / 255;
}

QRgb combine(QRgb s, QRgb d, const Transfer& t) {
  switch (t.op) {
    case Op::Copy:
      return s;
    case Op::And:
      return 0xff000000u | (s & d);
    case Op::Or:
      return 0xff000000u | (s | d);
    case Op::Xor:
      return 0xff000000u | (s ^ d);
    case Op::Blend:
      return qRgb(blendChannel(qRed(s), qRed(d), t.alpha), blendChannel(qGreen(s), qGreen(d), t.alpha),
                  blendChannel(qBlue(s), qBlue(d), t.alpha));
  }
  return s;
}

// Source columns that follow one another without a gap (an unscaled, unmirrored copy).
bool contiguous(const std::vector<int>& columns) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i] < 0 || columns[i] != columns[0] + static_cast<int>(i)) return false;
  return true;
}

// Writes the transfer into `dest` (raster coordinates, size = columns x rows) within the clip.
void run(DeviceContext& dc, QPoint destTopLeft, const Transfer& t) {
  const QRect dest(destTopLeft, QSize(static_cast<int>(t.columns.size()), static_cast<int>(t.rows.size())));
  QImage& image = dc.target()->image();
  // A plain copy of unscaled rows moves whole runs of pixels (a back buffer shown every frame).
  const bool rowCopy = t.op == Op::Copy && contiguous(t.columns);
  bool any = false;
  for (const QRect& part : dc.clip()) {
    const QRect r = part.intersected(dest);
    if (r.isEmpty()) continue;
    any = true;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const int sy = t.rows[static_cast<size_t>(y - dest.top())];
      if (sy < 0) continue;
      const auto* srcLine = reinterpret_cast<const QRgb*>(t.source->constScanLine(sy));
      auto* dstLine = reinterpret_cast<QRgb*>(image.scanLine(y));
      if (rowCopy) {
        std::memcpy(dstLine + r.left(), srcLine + t.columns[static_cast<size_t>(r.left() - dest.left())],
                    static_cast<size_t>(r.width()) * sizeof(QRgb));
        continue;
      }
      for (int x = r.left(); x <= r.right(); ++x) {
        const int sx = t.columns[static_cast<size_t>(x - dest.left())];
        if (sx >= 0) dstLine[x] = combine(srcLine[sx], dstLine[x], t);
      }
    }
  }
  if (any) dc.target()->markChanged(dest);
}

// Source positions for a stretch of `srcLen` pixels from `srcStart` onto `dstLen` pixels; a
// negative length on one side (not both) mirrors. Positions outside [0, limit) become -1.
std::vector<int> mapAxis(int srcStart, int srcLen, int dstLen, int limit) {
  const bool mirror = (srcLen < 0) != (dstLen < 0);
  if (srcLen < 0) {
    srcStart += srcLen + 1;
    srcLen = -srcLen;
  }
  const int n = std::abs(dstLen);
  std::vector<int> map(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int k = static_cast<int>(static_cast<long long>(i) * srcLen / n);
    const int s = srcStart + (mirror ? srcLen - 1 - k : k);
    map[static_cast<size_t>(i)] = s >= 0 && s < limit ? s : -1;
  }
  return map;
}

// Destination start in logical units for a possibly negative extent.
int destStart(int start, int length) {
  return length < 0 ? start + length + 1 : start;
}

Op opFor(DWORD rop, bool* ok) {
  *ok = true;
  switch (rop) {
    case SRCCOPY:
      return Op::Copy;
    case SRCAND:
      return Op::And;
    case SRCPAINT:
      return Op::Or;
    case SRCINVERT:
      return Op::Xor;
    default:
      *ok = false;
      return Op::Copy;
  }
}

bool stretch(HDC dstHandle, int x, int y, int w, int h, HDC srcHandle, int sx, int sy, int sw, int sh, Op op,
             int alpha) {
  auto* dst = findDC(dstHandle);
  auto* src = findDC(srcHandle);
  if (!dst || !src || w == 0 || h == 0 || sw == 0 || sh == 0) return false;
  const QImage& srcImage = src->target()->image();
  QImage snapshot;
  Transfer t;
  t.source = &srcImage;
  if (src->target() == dst->target()) {
    snapshot = srcImage.copy();
    t.source = &snapshot;
  }
  const QPoint srcOrigin = src->toRaster(0, 0);
  t.columns = mapAxis(sx + srcOrigin.x(), sw, w, srcImage.width());
  t.rows = mapAxis(sy + srcOrigin.y(), sh, h, srcImage.height());
  t.op = op;
  t.alpha = alpha;
  run(*dst, dst->toRaster(destStart(x, w), destStart(y, h)), t);
  return true;
}

// A DIB decoded into display order (row 0 at the top); rows the bits did not carry are absent.
struct DecodedDib {
  QImage image;
  std::vector<bool> present;
  bool bottomUp = true;
};

bool decodeDib(const BITMAPINFO* info, LPCVOID bits, UINT startScan, UINT lines, DecodedDib* out) {
  if (!info || !bits) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int width = h.biWidth;
  const int height = std::abs(h.biHeight);
  const int bpp = h.biBitCount;
  if (width <= 0 || height == 0 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
    return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  const auto* table = reinterpret_cast<const BYTE*>(info) + h.biSize;
  // Colour masks (BI_BITFIELDS) or the RGB masks each depth implies.
  DWORD masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  if (bpp == 16) {
    masks[0] = 0x7C00u;
    masks[1] = 0x03E0u;
    masks[2] = 0x001Fu;
  }
  if (h.biCompression == BI_BITFIELDS) {
    if (bpp != 16 && bpp != 32) return false;
    std::memcpy(masks, table, sizeof(masks));
  }
  std::vector<QRgb> palette;
  if (bpp <= 8) {
    const int entries = h.biClrUsed ? static_cast<int>(h.biClrUsed) : 1 << bpp;
    const auto* quads = reinterpret_cast<const RGBQUAD*>(table);
    for (int i = 0; i < entries; ++i)
      palette.push_back(qRgb(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue));
    palette.resize(256, qRgb(0, 0, 0));
  }
  // Each mask's shift and full-scale value, worked out once per transfer.
  struct Channel {
    DWORD mask = 0;
    int shift = 0;
    DWORD max = 1;
    int operator()(DWORD value) const { return static_cast<int>(((value & mask) >> shift) * 255u / max); }
  };
  Channel channels[3];
  for (int i = 0; i < 3; ++i) {
    if (!masks[i]) return false;
    channels[i].mask = masks[i];
    while (!((masks[i] >> channels[i].shift) & 1u)) ++channels[i].shift;
    channels[i].max = masks[i] >> channels[i].shift;
  }

  out->bottomUp = h.biHeight > 0;
  out->image = QImage(width, height, QImage::Format_RGB32);
  out->image.fill(0xff000000u);
  out->present.assign(static_cast<size_t>(height), false);
  const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  const auto* data = static_cast<const BYTE*>(bits);
  for (UINT m = 0; m < lines; ++m) {
    const int scan = static_cast<int>(startScan + m);
    if (scan >= height) break;
    const int row = out->bottomUp ? height - 1 - scan : scan;
    const BYTE* src = data + stride * m;
    auto* dst = reinterpret_cast<QRgb*>(out->image.scanLine(row));
    for (int x = 0; x < width; ++x) {
      switch (bpp) {
        case 1:
          dst[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1];
          break;
        case 4:
          dst[x] = palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 15];
          break;
        case 8:
          dst[x] = palette[src[x]];
          break;
        case 24:
          dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
          break;
        default: {
          DWORD v = 0;
          std::memcpy(&v, src + static_cast<size_t>(x) * (bpp / 8), static_cast<size_t>(bpp / 8));
          dst[x] = qRgb(channels[0](v), channels[1](v), channels[2](v));
        }
      }
    }
    out->present[static_cast<size_t>(row)] = true;
  }
  return true;
}

// Copies a source rectangle of a decoded DIB, given in the DIB's own coordinates (bottom-up
// DIBs count ySrc from the bottom), stretched onto the destination.
int dibTransfer(HDC handle, int x, int y, int w, int h, int xSrc, int ySrc, int srcW, int srcH,
                const DecodedDib& dib, DWORD rop) {
  auto* dc = findDC(handle);
  bool ok = false;
  const Op op = opFor(rop, &ok);
  if (!dc || !ok || w == 0 || h == 0 || srcW == 0 || srcH == 0) return 0;
  const int height = dib.image.height();
  const int top = dib.bottomUp ? height - (ySrc + std::abs(srcH)) : ySrc;
  Transfer t;
  t.source = &dib.image;
  t.columns = mapAxis(xSrc, srcW, w, dib.image.width());
  t.rows = mapAxis(srcH < 0 ? top + std::abs(srcH) - 1 : top, srcH, h, height);
  for (int& row : t.rows)
    if (row >= 0 && !dib.present[static_cast<size_t>(row)]) row = -1;
  t.op = op;
  run(*dc, dc->toRaster(destStart(x, w), destStart(y, h)), t);
  return std::abs(srcH);
}

}  // namespace
}  // namespace plat::gdi

using namespace plat::gdi;

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT)
    return PatBlt(dst, x, y, w, h, rop);
  bool ok = false;
  const Op op = opFor(rop, &ok);
  return ok && stretch(dst, x, y, w, h, src, sx, sy, w, h, op, 255);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT)
    return PatBlt(dst, x, y, w, h, rop);
  bool ok = false;
  const Op op = opFor(rop, &ok);
  return ok && stretch(dst, x, y, w, h, src, sx, sy, sw, sh, op, 255);
}

BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend) {
  // Only a constant alpha over the whole source is supported (no per-pixel alpha).
  if (blend.BlendOp != AC_SRC_OVER || (blend.AlphaFormat & AC_SRC_ALPHA) || w < 0 || h < 0 || sw < 0 ||
      sh < 0)
    return FALSE;
  return stretch(dst, x, y, w, h, src, sx, sy, sw, sh, Op::Blend, blend.SourceConstantAlpha);
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan, UINT lines,
                      LPCVOID bits, const BITMAPINFO* info, UINT usage) {
  DecodedDib dib;
  if (usage != DIB_RGB_COLORS || !decodeDib(info, bits, startScan, lines, &dib)) return 0;
  const int wi = static_cast<int>(w), hi = static_cast<int>(h);
  return dibTransfer(dc, x, y, wi, hi, xSrc, ySrc, wi, hi, dib, SRCCOPY) ? static_cast<int>(lines) : 0;
}

int StretchDIBits(HDC dc, int x, int y, int w, int h, int xSrc, int ySrc, int srcW, int srcH, LPCVOID bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  DecodedDib dib;
  if (usage != DIB_RGB_COLORS ||
      !decodeDib(info, bits, 0, static_cast<UINT>(std::abs(info->bmiHeader.biHeight)), &dib))
    return 0;
  return dibTransfer(dc, x, y, w, h, xSrc, ySrc, srcW, srcH, dib, rop);
}

int GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
  auto bitmap = findObject(handle, Kind::Bitmap);
  if (!bitmap || !info || usage != DIB_RGB_COLORS) return 0;
  const QImage& image = bitmap->raster->image();
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits) {
    h.biWidth = image.width();
    h.biHeight = image.height();
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(image.width() * image.height() * 4);
    return image.height();
  }
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth != image.width()) return 0;
  const bool bottomUp = h.biHeight > 0;
  auto* out = static_cast<BYTE*>(bits);
  UINT done = 0;
  for (UINT m = 0; m < lines && start + m < static_cast<UINT>(image.height()); ++m, ++done) {
    const int scan = static_cast<int>(start + m);
    const int row = bottomUp ? image.height() - 1 - scan : scan;
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    for (int x = 0; x < image.width(); ++x) {
      BYTE* p = out + (static_cast<size_t>(m) * image.width() + x) * 4;
      p[0] = static_cast<BYTE>(qBlue(src[x]));
      p[1] = static_cast<BYTE>(qGreen(src[x]));
      p[2] = static_cast<BYTE>(qRed(src[x]));
      p[3] = 0;
    }
  }
  return static_cast<int>(done);
}
