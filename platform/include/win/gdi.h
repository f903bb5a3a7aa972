/*
 * Declares the Win32 GDI vocabulary as plain constants, C-layout records and free functions over
 * opaque handles. Callers fill a LOGPEN, LOGBRUSH or LOGFONTW, turn it into a handle with a Create
 * function, select it into a device context, draw, then select the returned old object back before
 * deleting theirs. Records that mirror bitmap and file layouts are held to fixed sizes so they can
 * be read and written byte for byte. Several constants are aliases of others, and some are bit
 * combinations that must be compared as whole values rather than tested bit by bit.
 */
#pragma once

// Win32 GDI: the constants, records and free functions the programs draw with. Device contexts
// draw into plat::Raster pixels (see plat/raster_dc.h for how windows make them); the MFC classes
// over these functions are in win/gdi_classes.h.
#include "win/gdi_geometry.h"
#include "win/types.h"

// Palettes exist only as the "default palette" argument of bitmap conversions.
struct HPALETTE__;
using HPALETTE = HPALETTE__*;

// ---- Stock objects, pens, brushes ----
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// HOLLOW_BRUSH is the same stock index as NULL_BRUSH, so both spellings name the one brush that
// fills nothing.
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;
// DC_BRUSH and DC_PEN are stock objects whose colour comes from SetDCBrushColor and SetDCPenColor
// on the DC they are selected into.
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
// Pen styles are sequential numbers, not bits, so compare them for equality rather than masking.
constexpr int PS_INSIDEFRAME = 6;

constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
// BS_HOLLOW is the same value as BS_NULL.
constexpr int BS_HOLLOW = BS_NULL;

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  UINT_PTR lbHatch;
};

// ---- Fonts ----
constexpr int LF_FACESIZE = 32;
// lfFaceName holds at most 31 characters plus the terminating zero, since LF_FACESIZE is 32.
struct LOGFONTW {
  LONG lfHeight;  // < 0: character height in pixels; > 0: cell height; 0: default
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  // Takes the FW_ values below: 400 for normal, 700 for bold, 0 to leave the weight to the
  // default.
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTW;
using LPLOGFONT = LOGFONTW*;
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
// DEFAULT_CHARSET is 1 and ANSI_CHARSET 0, so a zero-initialised LOGFONTW asks for ANSI, not for
// the default character set.
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE NONANTIALIASED_QUALITY = 3;

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  // Internal leading lies inside tmHeight while external leading is extra space between lines, so
  // the usual line step is tmHeight plus tmExternalLeading.
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
};
using TEXTMETRIC = TEXTMETRICW;

// ---- Bitmaps and DIBs ----
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // Bytes per row; at the 32 bits per pixel that CreateCompatibleBitmap gives, a 10-pixel-wide row
  // takes 40 bytes.
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
#pragma pack(push, 1)
// Packed to one byte because otherwise the DWORD bfSize after the two-byte bfType would be padded
// to offset 4, giving 16 bytes instead of the 14 a bitmap file has; the static_assert below checks
// this.
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  // Offset from the start of the file to the pixels: for a 24-bit file with no colour table, 14
  // plus 40 gives 54.
  DWORD bfOffBits;
};
#pragma pack(pop)
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // > 0: bottom-up rows; < 0: top-down
  WORD biPlanes;
  // Bitmap rows are padded to a multiple of four bytes: three 24-bit pixels take 9 bytes, stored
  // as 12.
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
// Blue comes first, matching the byte order of a 32-bit pixel in memory, the B,G,R,0 that
// GetBitmapBits writes.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
// With BI_BITFIELDS the three DWORD masks (red, green, blue) follow the header in bmiColors.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Only one entry is declared; a colour table or the bitfield masks run past it, so allocate
  // header and table together: 256 entries need 40 + 256 × 4 = 1064 bytes, and the three masks
  // need 40 + 12 = 52.
  RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;
static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(BITMAPINFOHEADER) == 40);
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

// ---- Raster operations, blending, stretching ----
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
// Each STRETCH_ name is the same number as its plain name, so GetStretchBltMode returns 4 whether
// STRETCH_HALFTONE or HALFTONE was set.
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  // 255 draws the source fully opaque and 0 leaves the destination unchanged; values in between
  // mix the two in proportion.
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

constexpr int R2_COPYPEN = 13;
constexpr int R2_NOT = 6;
// Drawing the same line twice with R2_XORPEN restores the original pixels, which suits rubber-band
// outlines that must be erased.
constexpr int R2_XORPEN = 7;

// ---- Text ----
constexpr int TRANSPARENT = 1;
// TRANSPARENT leaves the background showing between glyphs, while OPAQUE fills the text cell with
// the DC's background colour.
constexpr int OPAQUE = 2;

// DT_TOP and DT_LEFT are 0 and cannot be tested with a mask: a format is top-left exactly when
// none of DT_VCENTER, DT_BOTTOM, DT_CENTER or DT_RIGHT is set.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// TA_CENTER is 6, which includes TA_RIGHT's bit 2, so test for centre as a whole value before
// testing right.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
// TA_BASELINE is 24, which includes TA_BOTTOM's bit 8: for an alignment of 24, masking with
// TA_BOTTOM is nonzero although the text sits on its baseline.
constexpr UINT TA_BASELINE = 24;

// ---- Edges ----
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
// Each edge combines one outer and one inner bit: raised is 0x5 and sunken 0xA, while etched is
// sunken outer over raised inner (0x6) and bump the reverse (0x9).
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
// With BF_ADJUST, DrawEdge shrinks the rectangle by the edge it drew, which is why it takes a
// writable LPRECT.
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;

// ---- System colours ----
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
// The COLOR_3D names are the same indices as their COLOR_BTN counterparts.
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// ---- Device capabilities ----
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
// Pixels per logical inch, used to turn point sizes into lfHeight: a 9-point font at 96 pixels per
// inch is -9 × 96 / 72 = -12.
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// GetObjectType returns these, and GetCurrentObject takes one; OBJ_MEMDC (10) and OBJ_DC (3) tell
// a memory DC from a window one.
constexpr int OBJ_PEN = 1;
constexpr int OBJ_BRUSH = 2;
constexpr int OBJ_DC = 3;
constexpr int OBJ_FONT = 6;
constexpr int OBJ_BITMAP = 7;
constexpr int OBJ_REGION = 8;
constexpr int OBJ_MEMDC = 10;

constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
// ERROR_REGION is 0, so a failed CombineRgn or GetRgnBox reads as false, while NULLREGION (1) is
// success with an empty result.
constexpr int ERROR_REGION = 0;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
// RGN_DIFF keeps the part of a that lies outside b; RGN_COPY copies a and ignores b.
constexpr int RGN_COPY = 5;

// Its top byte is set, which no colour built from three RGB bytes has, so it cannot be mistaken
// for a real colour.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---- Objects ----
HGDIOBJ GetStockObject(int which);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);         // the object it replaced, or null on failure
BOOL DeleteObject(HGDIOBJ object);                    // refused for stock objects and bitmaps still selected
int GetObject(HGDIOBJ object, int size, LPVOID out);  // LOGPEN, LOGBRUSH, LOGFONTW or BITMAP
int GetObjectW(HGDIOBJ object, int size, LPVOID out);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirect(const LOGFONTW* font);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
// 32 bits per pixel, every pixel 0 (black), whatever the DC.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, LPCVOID bits);
LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID out);  // rows top-down, 4 bytes B,G,R,0
LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, LPCVOID bits);

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
int GetRgnBox(HRGN region, LPRECT box);
BOOL OffsetRgn(HRGN region, int dx, int dy);

// ---- Device contexts ----
HDC CreateCompatibleDC(HDC dc);  // a memory DC holding a 1 x 1 stock bitmap until one is selected
BOOL DeleteDC(HDC dc);
// Returns the new save depth; RestoreDC with -1 undoes only the latest save, so nested helpers can
// save and restore without knowing the absolute level.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);  // negative: relative to the latest save
int GetDeviceCaps(HDC dc, int index);
int SelectClipRgn(HDC dc, HRGN region);  // null: back to the DC's own clip
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT box);
// The viewport origin is added to every logical coordinate; OffsetViewportOrgEx shifts it by a
// delta instead of setting it.
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);

// ---- Drawing ----
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);  // the colour set, or CLR_INVALID off the clip
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the clip
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL LineTo(HDC dc, int x, int y);  // leaves out the end point
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker,
                UINT flags);

// ---- Text ----
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);
BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int length);
// With ETO_OPAQUE the rect is filled with the background colour, and with ETO_CLIPPED the text is
// cut to it; dx, when given, sets each character's advance.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                 const INT* dx);
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
// length -1: up to the terminating zero. Returns the height of the text drawn (or measured).
int DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format);
int DrawText(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format);
// Gives the width (cx) and height (cy) of the first length characters as drawn with the selected
// font.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size);
BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int length, SIZE* size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
BOOL GetTextMetrics(HDC dc, TEXTMETRICW* metrics);

// ---- Blits ----
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// When the source and destination sizes differ the pixels are scaled, in the manner chosen by
// SetStretchBltMode: a 50-pixel source into 100 pixels doubles each one.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
// Bits of 8 (with a palette), 24 or 32 bits per pixel, BI_RGB or BI_BITFIELDS; returns the rows set.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT scanLines, LPCVOID bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, LPCVOID bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// Rows top-down when info's height is negative; the usual bottom-up otherwise. 32-bit BI_RGB only.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
// One constant alpha over the whole source (per-pixel alpha is not supported).
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);
BOOL GdiFlush();

// ---- Resources ----
// Bitmaps and icons registered by res/ (plat/raster_resources.h); null when the id is unknown.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HICON LoadIcon(HINSTANCE instance, LPCWSTR name);
BOOL DestroyIcon(HICON icon);
// A numeric resource id in place of a name (macros, so that other headers may spell them too).
#ifndef MAKEINTRESOURCEW
#define MAKEINTRESOURCEW(id) (reinterpret_cast<LPCWSTR>(static_cast<UINT_PTR>(static_cast<WORD>(id))))
#endif
#ifndef MAKEINTRESOURCE
// The id is cast to WORD first, so only its low 16 bits survive: 32512 becomes a pointer whose
// value is 32512, while 65536 would become 0.
#define MAKEINTRESOURCE(id) MAKEINTRESOURCEW(id)
#endif
#ifndef IS_INTRESOURCE
// True when the pointer's value fits in 16 bits: IDI_APPLICATION gives 32512 >> 16 == 0 and counts
// as an id, while a string stored above 0xFFFF counts as a name.
#define IS_INTRESOURCE(name) ((reinterpret_cast<UINT_PTR>(name) >> 16) == 0)
#endif
#ifndef IDI_APPLICATION
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
// IDI_ERROR, IDI_WARNING and IDI_INFORMATION expand to the same ids as IDI_HAND, IDI_EXCLAMATION
// and IDI_ASTERISK, so either spelling passes the same argument.
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK
#endif
