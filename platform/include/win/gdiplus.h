/*
 * Declares a GDI+ surface over the layer's GDI types. Color packs alpha, red, green and blue into
 * one 32-bit ARGB value. The brush and pen classes each hold such a colour, and Graphics reads it
 * when it fills or outlines on the DC it was given. Graphics only stores the smoothing mode it is
 * handed and reports it back. Bitmap wraps a GDI bitmap in an Image that saves through an encoder
 * CLSID, taken from an ImageCodecInfo entry. The flat Gdip functions at the end offer the same
 * operations on opaque GpImage and GpBitmap pointers.
 */
#pragma once

// The GDI+ subset the programs use: start-up and shut-down, translucent pens and brushes drawn on
// a DC (no antialiasing; a pixel is blended with one alpha), and saving a bitmap through the
// "image/bmp" encoder. A BMP is written as GDI+ writes a 32-bit bitmap: BITMAPFILEHEADER,
// a 40-byte BITMAPINFOHEADER, BI_RGB, 32 bits per pixel (blue, green, red, 0), rows bottom-up.
#include "win/gdi.h"
#include "win/types.h"

using CLSID = GUID;

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;

// Numbered as GDI+ numbers them. The inline getters and setters of brushes, pens and Graphics all
// return Ok, so any other code comes from the out-of-line calls or from the status an Image
// stores.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
};

// The member defaults are what a value-initialised input gives: version 1, no debug callback, and
// neither the background thread nor external codecs suppressed.
struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};
// The token written here is the value that GdiplusShutdown later takes.
Status GdiplusStartup(UINT_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(UINT_PTR token);

// One ARGB word: alpha in bits 24-31, red in 16-23, green in 8-15 and blue in 0-7. A
// default-constructed Color is opaque black, 0xFF000000.
class Color {
 public:
  Color() : argb_(0xFF000000u) {}
  // Without an alpha byte the colour is opaque (alpha 255).
  Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
  // Explicit, so a plain DWORD such as a COLORREF cannot turn into a Color by accident. COLORREF
  // keeps red in its low byte, where ARGB keeps blue.
  explicit Color(ARGB argb) : argb_(argb) {}
  BYTE GetA() const { return static_cast<BYTE>(argb_ >> 24); }
  BYTE GetR() const { return static_cast<BYTE>(argb_ >> 16); }
  BYTE GetG() const { return static_cast<BYTE>(argb_ >> 8); }
  BYTE GetB() const { return static_cast<BYTE>(argb_); }
  BYTE GetAlpha() const { return GetA(); }
  BYTE GetRed() const { return GetR(); }
  BYTE GetGreen() const { return GetG(); }
  BYTE GetBlue() const { return GetB(); }
  ARGB GetValue() const { return argb_; }
  void SetValue(ARGB argb) { argb_ = argb; }
  // Reorders the bytes and forces alpha to 255. For example, RGB(0x11, 0x22, 0x33) is 0x00332211
  // and becomes 0xFF112233.
  void SetFromCOLORREF(COLORREF c) { argb_ = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
  // Drops alpha: 0x80112233 gives RGB(0x11, 0x22, 0x33).
  COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
  // Example: a = 0x80, r = 0x11, g = 0x22, b = 0x33 gives 0x80112233.
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) | b;
  }

 private:
  ARGB argb_;
};

struct Point {
  INT X = 0, Y = 0;
};
struct Rect {
  INT X = 0, Y = 0, Width = 0, Height = 0;
  Rect() = default;
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
};
struct RectF {
  REAL X = 0, Y = 0, Width = 0, Height = 0;
  RectF() = default;
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
};

// Abstract, so a fill can take any brush and reach its colour through FillColor.
class Brush {
 public:
  virtual ~Brush() = default;
  Status GetLastStatus() const { return Ok; }
  // The colour every pixel of a fill gets blended with.
  virtual Color FillColor() const = 0;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color) : color_(color) {}
  Status GetColor(Color* color) const {
    *color = color_;
    return Ok;
  }
  Status SetColor(const Color& color) {
    color_ = color;
    return Ok;
  }
  Color FillColor() const override { return color_; }

 private:
  Color color_;
};

class Pen {
 public:
  // The width is stored unchecked; SetWidth likewise accepts any value.
  explicit Pen(const Color& color, REAL width = 1.0f) : color_(color), width_(width) {}
  Status GetColor(Color* color) const {
    *color = color_;
    return Ok;
  }
  Status SetColor(const Color& color) {
    color_ = color;
    return Ok;
  }
  REAL GetWidth() const { return width_; }
  Status SetWidth(REAL width) {
    width_ = width;
    return Ok;
  }
  Status GetLastStatus() const { return Ok; }

 private:
  Color color_;
  REAL width_;
};

enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};

// Draws on a DC: integer coordinates, no antialiasing whatever the smoothing mode; every pixel
// is the source colour blended over the DC's pixel with the colour's alpha.
class Graphics {
 public:
  // Graphics keeps the DC without owning it. FromHDC allocates with new, so the caller deletes the
  // object it returns.
  explicit Graphics(HDC dc) : dc_(dc) {}
  static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillRectangle(const Brush* brush, const Rect& r) {
    return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
  }
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillRectangle(const Brush* brush, const RectF& r) {
    return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
  }
  // Both end points are drawn.
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  // The outline covers x .. x + width and y .. y + height.
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawRectangle(const Pen* pen, const Rect& r) {
    return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
  }
  // Only stored and returned by GetSmoothingMode; it starts as SmoothingModeNone.
  Status SetSmoothingMode(SmoothingMode mode) {
    smoothing_ = mode;
    return Ok;
  }
  SmoothingMode GetSmoothingMode() const { return smoothing_; }
  // Returns the same DC Graphics was built on. ReleaseHDC does nothing, so a Get/Release pair
  // needs no particular order.
  HDC GetHDC() { return dc_; }
  void ReleaseHDC(HDC) {}
  Status Flush() { return Ok; }
  Status GetLastStatus() const { return Ok; }

 private:
  HDC dc_;
  SmoothingMode smoothing_ = SmoothingModeNone;
};

struct EncoderParameters;

// Clsid is what Image::Save and GdipSaveImageToFile take as the encoder. MimeType lets a caller
// pick an entry such as "image/bmp".
struct ImageCodecInfo {
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  DWORD SigCount;
  DWORD SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

// The count and byte size from this call size the buffer handed to GetImageEncoders.
Status GetImageEncodersSize(UINT* count, UINT* size);
Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders);

// The constructor is protected, so an Image comes into being only as a Bitmap. GetLastStatus
// reports status_ rather than a constant.
class Image {
 public:
  virtual ~Image();
  Status Save(const WCHAR* file, const CLSID* encoder, const EncoderParameters* params = nullptr);
  UINT GetWidth() const;
  UINT GetHeight() const;
  Status GetLastStatus() const { return status_; }

 protected:
  Image() = default;
  void* native_ = nullptr;  // the GpImage behind it
  Status status_ = Ok;
};

class Bitmap : public Image {
 public:
  Bitmap(HBITMAP bitmap, HPALETTE palette);
  // Allocates with new; the caller deletes the result.
  static Bitmap* FromHBITMAP(HBITMAP bitmap, HPALETTE palette) { return new Bitmap(bitmap, palette); }
};

}  // namespace Gdiplus

// The flat API, as the programs call it.
struct GpImage;
// GpBitmap is declared apart from GpImage, so a GpBitmap* does not convert to GpImage*. The
// GpBitmap overloads of save and dispose let callers pass a bitmap directly, while width and
// height take only GpImage.
struct GpBitmap;
using GpStatus = Gdiplus::Status;
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP bitmap, HPALETTE palette, GpBitmap** out);
GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* file, const CLSID* encoder,
                             const Gdiplus::EncoderParameters* params);
GpStatus GdipSaveImageToFile(GpBitmap* image, const WCHAR* file, const CLSID* encoder,
                             const Gdiplus::EncoderParameters* params);
GpStatus GdipDisposeImage(GpImage* image);
GpStatus GdipDisposeImage(GpBitmap* image);
GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus GdipGetImageEncodersSize(UINT* count, UINT* size);
GpStatus GdipGetImageEncoders(UINT count, UINT size, Gdiplus::ImageCodecInfo* encoders);
