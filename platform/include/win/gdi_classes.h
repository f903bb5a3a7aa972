/*
 * Wraps GDI handles in C++ objects. CGdiObject keeps one HGDIOBJ in m_hObject, and each subclass's
 * Create or Load method hands the new Win32 handle straight to Attach, so Attach's result is the
 * caller's success flag. The typed conversion operators let a wrapper be passed where its handle
 * type is expected, and the typed FromHandle overloads cast the base lookup. CDC keeps an HDC and
 * forwards almost every call to the Win32 function of the same name on m_hDC; the SelectObject
 * overloads go through the private Select and return the replaced object as a pointer of the same
 * type. Copying is deleted in both base classes.
 */
#pragma once

// The MFC drawing classes: thin owners of GDI handles (win/gdi.h). A C++ object deletes the
// handle it holds when it is destroyed, unless it was detached; FromHandle gives a wrapper for
// a handle that no C++ object holds (it lives as long as the handle), as selecting an object
// returns the one it replaced that way.
#include "win/gdi.h"

class CDC;

class CGdiObject {
 public:
  // Null while nothing is attached. GetSafeHandle and the conversion operator return it unchanged,
  // so an empty wrapper yields null.
  HGDIOBJ m_hObject = nullptr;

  CGdiObject() = default;
  // Copying is deleted because two objects sharing m_hObject would both delete it when destroyed.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  virtual ~CGdiObject();

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  // Fills `out` with up to `size` bytes describing the handle. GetLogPen, GetLogBrush, GetLogFont
  // and GetBitmap pass their structure's size here.
  int GetObject(int size, LPVOID out) const { return ::GetObject(m_hObject, size, out); }
  UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
  BOOL CreateStockObject(int which) { return Attach(::GetStockObject(which)); }

  // The C++ object holding `object`: the one it is attached to, or a wrapper of its kind.
  static CGdiObject* FromHandle(HGDIOBJ object);
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
  int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
  // The static_cast is unchecked, so converting is only meaningful when m_hObject really is a pen.
  // The same holds for each typed operator below.
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  // Casts the base lookup's result without a type check, so `pen` must be a pen handle.
  static CPen* FromHandle(HPEN pen) { return static_cast<CPen*>(CGdiObject::FromHandle(pen)); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
  // Creates a new solid brush in the system colour as it is now. It is owned like any other brush
  // and keeps that colour if the system colour later changes.
  BOOL CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(::GetSysColor(index))); }
  int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
};

class CFont : public CGdiObject {
 public:
  // `pointTenths` in tenths of a point at 96 dots per inch; `face` null or empty: the GUI face.
  BOOL CreatePointFont(int pointTenths, LPCWSTR face, CDC* dc = nullptr);
  // lfHeight in tenths of a point (as CreatePointFont), the rest as CreateFontIndirect.
  BOOL CreatePointFontIndirect(const LOGFONTW* font, CDC* dc = nullptr);
  // CreateFontIndirect and CreateFont pass lfHeight or height to Win32 unchanged, in logical
  // units, unlike the point-font forms above.
  BOOL CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, LPCWSTR face) {
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  int GetLogFont(LOGFONTW* font) const { return GetObject(sizeof(LOGFONTW), font); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }
};

class CBitmap : public CGdiObject {
 public:
  // A bitmap that res/ registered under this id (plat/raster_resources.h).
  BOOL LoadBitmap(UINT id) { return Attach(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(id))); }
  // Both LoadBitmap overloads pass a null module handle to LoadBitmapW and attach whatever it
  // returns.
  BOOL LoadBitmap(LPCWSTR name) { return Attach(::LoadBitmapW(nullptr, name)); }
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, LPCVOID bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
  }
  int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
  // Reaches the handle through operator HBITMAP. `bytes` caps how much is copied into `out`.
  LONG GetBitmapBits(LONG bytes, LPVOID out) const { return ::GetBitmapBits(*this, bytes, out); }
  LONG SetBitmapBits(DWORD bytes, LPCVOID bits) { return ::SetBitmapBits(*this, bytes, bits); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }
  // Writes the combination of a and b under `mode` into this region, whose handle must already
  // exist (for example from CreateRectRgn(0,0,0,0)). A null operand is passed as a null HRGN,
  // which only modes with a single source such as RGN_COPY can accept.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? HRGN(*a) : nullptr, b ? HRGN(*b) : nullptr, mode);
  }
  // Tests in the region's own coordinates. The POINT overload only splits the point.
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
  int GetRgnBox(LPRECT box) const { return ::GetRgnBox(*this, box); }
  BOOL OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  static CRgn* FromHandle(HRGN region) { return static_cast<CRgn*>(CGdiObject::FromHandle(region)); }
};

class CDC {
 public:
  // The DC that every output call below draws on. It is null until Attach or CreateCompatibleDC.
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;

  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC();  // deletes the DC it holds (window DCs detach theirs first)

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL DeleteDC();
  // With a null `dc`, ::CreateCompatibleDC receives null and makes a memory DC compatible with the
  // screen.
  BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
  // The C++ object holding `dc`: the one it is attached to, or a wrapper that lives as long as it.
  static CDC* FromHandle(HDC dc);

  // Objects. Each returns the object it replaced (null on failure).
  CGdiObject* SelectObject(CGdiObject* object) { return Select(object); }
  // The typed overloads differ only in how they cast Select's result. Selecting a pen replaces a
  // pen, so the cast matches the kind passed in.
  CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(Select(pen)); }
  CBrush* SelectObject(CBrush* brush) { return static_cast<CBrush*>(Select(brush)); }
  CFont* SelectObject(CFont* font) { return static_cast<CFont*>(Select(font)); }
  CBitmap* SelectObject(CBitmap* bitmap) { return static_cast<CBitmap*>(Select(bitmap)); }
  // A region is not selected like the others. SelectClipRgn copies it into the clip region, so the
  // return is a region-complexity code or ERROR, not an object, and null removes clipping.
  int SelectObject(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? HRGN(*region) : nullptr); }
  // The raw-handle form returns the replaced handle without wrapping it.
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  // The replaced stock or custom object comes back through FromHandle, so a wrapper is returned
  // even when no C++ object held it.
  CGdiObject* SelectStockObject(int which) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(which)));
  }
  // GetCurrentObject reads the selection without changing it, and the handle is then wrapped
  // through the typed FromHandle.
  CPen* GetCurrentPen() const {
    return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
  }
  CBrush* GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
  }
  CFont* GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
  }
  CBitmap* GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
  }

  // State.
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  // The background colour and mode affect text cells and hatched brushes. In TRANSPARENT mode the
  // colour is not painted.
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
  int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
  // SaveDC returns a positive level to pass to RestoreDC, or 0 on failure. RestoreDC(-1) restores
  // the most recent save.
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
  int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? HRGN(*region) : nullptr); }
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  // The RECT overloads dereference `r`, so it must not be null.
  int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
  int GetClipBox(LPRECT box) const { return ::GetClipBox(m_hDC, box); }
  // Returns the previous origin. After SetViewportOrg(10,20) under the default mapping mode,
  // LineTo(5,5) ends at device point (15,25).
  CPoint SetViewportOrg(int x, int y) {
    CPoint old;
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
  }
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const {
    CPoint p;
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
  }
  // Relative to the current origin: from (10,20), OffsetViewportOrg(3,-4) moves it to (13,16) and
  // returns (10,20).
  CPoint OffsetViewportOrg(int dx, int dy) {
    CPoint old;
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return old;
  }

  // Lines and shapes.
  CPoint MoveTo(int x, int y) {
    CPoint old;
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
  }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  // MoveTo sets the current position and returns the old one. LineTo draws from that position to
  // (x,y), excluding the end pixel, then moves the position there, so chained calls form a
  // connected path.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const {
    CPoint p;
    ::GetCurrentPositionEx(m_hDC, &p);
    return p;
  }
  BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
  // Unlike Polyline, this starts at the current position and updates it. `count` is cast to DWORD,
  // so it must not be negative.
  BOOL PolylineTo(const POINT* points, int count) {
    return ::PolylineTo(m_hDC, points, static_cast<DWORD>(count));
  }
  BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
  // Rectangle and Ellipse outline with the selected pen and fill with the selected brush.
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
  // These use the given brush instead of the selected one. FrameRect draws a one-unit border with
  // it.
  void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? HBRUSH(*brush) : nullptr); }
  void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush ? HBRUSH(*brush) : nullptr); }
  void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
  // Both pointers are dereferenced unconditionally, so neither may be null, unlike in FillRect and
  // FrameRect.
  BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
  // Fills with a colour without touching the selected brush; leaves the background colour set to it.
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
  void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
  BOOL DrawIcon(POINT p, HICON icon) { return DrawIcon(p.x, p.y, icon); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
  // SetPixelV returns only success. SetPixel returns the colour actually set, or -1 on failure.
  BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
  BOOL SetPixelV(POINT p, COLORREF c) { return SetPixelV(p.x, p.y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

  // Text (wide strings; a CString converts to LPCWSTR).
  BOOL TextOut(int x, int y, LPCWSTR text, int length) { return ::TextOutW(m_hDC, x, y, text, length); }
  // Takes its length from the private Length helper, so `text` must be null-terminated. The
  // explicit-length form draws exactly `length` characters.
  BOOL TextOut(int x, int y, LPCWSTR text) { return TextOut(x, y, text, Length(text)); }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT length, const INT* dx) {
    return ::ExtTextOutW(m_hDC, x, y, options, rect, text, length, dx);
  }
  int DrawText(LPCWSTR text, int length, LPRECT rect, UINT format) {
    return ::DrawTextW(m_hDC, text, length, rect, format);
  }
  // A length of -1 makes DrawTextW stop at the terminating null.
  int DrawText(LPCWSTR text, LPRECT rect, UINT format) { return DrawText(text, -1, rect, format); }
  // Measures in logical units with the currently selected font.
  CSize GetTextExtent(LPCWSTR text, int length) const {
    CSize s;
    ::GetTextExtentPoint32W(m_hDC, text, length, &s);
    return s;
  }
  CSize GetTextExtent(LPCWSTR text) const { return GetTextExtent(text, Length(text)); }
  // Measures on m_hDC, exactly as GetTextExtent does.
  CSize GetOutputTextExtent(LPCWSTR text) const { return GetTextExtent(text); }
  BOOL GetTextMetrics(TEXTMETRICW* metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }

  // Blits.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    // A null `src` is passed as a null source DC, which is valid only for raster operations that
    // read no source, such as PATCOPY.
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
  }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  // The source rectangle sw by sh is scaled to w by h. With AC_SRC_ALPHA in the blend, the source
  // must be a 32-bit bitmap carrying per-pixel alpha.
  BOOL AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, BLENDFUNCTION blend) {
    return ::AlphaBlend(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, blend);
  }
  // Copies DIB rows without scaling. startScan and lines select the band of scan lines that `bits`
  // holds.
  int SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int sx, int sy, UINT startScan, UINT lines,
                        LPCVOID bits, const BITMAPINFO* info, UINT usage) {
    return ::SetDIBitsToDevice(m_hDC, x, y, w, h, sx, sy, startScan, lines, bits, info, usage);
  }
  // Scales the source rectangle of the DIB to the destination and returns the number of scan lines
  // copied, or 0 on failure.
  int StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, LPCVOID bits,
                    const BITMAPINFO* info, UINT usage, DWORD rop) {
    return ::StretchDIBits(m_hDC, x, y, w, h, sx, sy, sw, sh, bits, info, usage, rop);
  }

 private:
  CGdiObject* Select(CGdiObject* object);
  static int Length(LPCWSTR text);
};
