// Pixel probes of the GDI calls whose exact output the views depend on.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "gdi_fixture.h"
#include "plat/raster_dc.h"

namespace {

// Ink for the probes; its three channels differ, so a pixel with its channels swapped would not
// match it.
constexpr COLORREF kInk = RGB(10, 20, 30);
// What an undrawn MemoryCanvas pixel reads back as, which every check of a blank pixel relies on.
constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST(GdiLines, LineToLeavesOutItsEndPoint) {
  // The row and column probes give one character a pixel over a half-open range, '#' where the
  // pixel holds the colour asked for, so row(1, kInk, 0, 9) is nine characters for x 0 to 8.
  MemoryCanvas c(12, 12);
  CPen pen(PS_SOLID, 1, kInk);
  c.dc.SelectObject(&pen);

  c.dc.MoveTo(2, 1);
  c.dc.LineTo(7, 1);  // horizontal: 2..6
  // MoveTo(2, 1) then LineTo(7, 1) inks x 2 to 6, so the string is two dots, five marks and two
  // dots.
  EXPECT_EQ(c.row(1, kInk, 0, 9), "..#####..");

  c.dc.MoveTo(1, 3);
  c.dc.LineTo(1, 6);  // vertical: 3..5
  EXPECT_EQ(c.column(1, kInk, 2, 8), ".###..");

  c.dc.MoveTo(4, 4);
  c.dc.LineTo(8, 8);  // diagonal: (4,4)..(7,7)
  for (int i = 4; i < 8; ++i) EXPECT_EQ(c.at(i, i), kInk) << i;
  EXPECT_EQ(c.at(8, 8), kWhite);
  // The current position still moves to the end point that was not drawn, so the next LineTo
  // starts there.
  EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(8, 8));

  // A shallow line steps as Bresenham's walk does: (0,0) (1,0) (2,1) (3,1), end point left out.
  MemoryCanvas s(6, 3);
  // The same pen object is selected into a second canvas.
  s.dc.SelectObject(&pen);
  s.dc.MoveTo(0, 0);
  s.dc.LineTo(4, 2);
  EXPECT_EQ(s.row(0, kInk), "##....");
  EXPECT_EQ(s.row(1, kInk), "..##..");
  // Row 2 stays blank because (4, 2) is the left-out end point.
  EXPECT_EQ(s.row(2, kInk), "......");

  // A run of LineTo calls joins up: each segment supplies the point the previous one left out.
  MemoryCanvas d(10, 4);
  d.dc.SelectObject(&pen);
  const POINT run[] = {{0, 1}, {3, 1}, {6, 1}};
  // Segment (0,1)-(3,1) inks x 0 to 2 and (3,1)-(6,1) inks x 3 to 5; only the last point (6,1)
  // stays blank.
  d.dc.Polyline(run, 3);
  EXPECT_EQ(d.row(1, kInk, 0, 8), "######..");
}

TEST(GdiLines, DashedAndDottedPensLeaveGaps) {
  MemoryCanvas c(60, 6);
  CPen dash(PS_DASH, 1, kInk), dot(PS_DOT, 1, kInk);
  // TRANSPARENT keeps the gaps of the styled pens white, which the two row checks below rely on.
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.SelectObject(&dash);
  c.dc.MoveTo(0, 1);
  c.dc.LineTo(60, 1);
  c.dc.SelectObject(&dot);
  c.dc.MoveTo(0, 3);
  c.dc.LineTo(12, 3);
  // The dash pattern read here is 18 pixels on and 6 off, then on again from x 24.
  EXPECT_EQ(c.row(1, kInk, 0, 30), std::string(18, '#') + std::string(6, '.') + std::string(6, '#'));
  EXPECT_EQ(c.row(3, kInk, 0, 12), "###...###...");

  // In OPAQUE mode the gaps take the background colour.
  c.dc.SetBkMode(OPAQUE);
  c.dc.SetBkColor(RGB(1, 2, 3));
  c.dc.MoveTo(0, 5);
  c.dc.LineTo(6, 5);
  // The dot pen is still selected: x 0 to 2 are ink, and x 3 to 5 take the background colour.
  EXPECT_EQ(c.row(5, RGB(1, 2, 3), 0, 6), "...###");

  // A wide pen draws solid whatever its style.
  CPen wide(PS_DASH, 3, kInk);
  LOGPEN lp{};
  // GetLogPen reports the style the pen draws with, not the one asked for, while the width stays
  // 3.
  wide.GetLogPen(&lp);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
  EXPECT_EQ(lp.lopnWidth.x, 3);
}

TEST(GdiShapes, RectangleFillsInsideTheOutlineAndExcludesRightAndBottom) {
  MemoryCanvas c(10, 10);
  CPen pen(PS_SOLID, 1, kInk);
  CBrush brush(RGB(200, 0, 0));
  c.dc.SelectObject(&pen);
  c.dc.SelectObject(&brush);
  // Rectangle(1, 1, 6, 5) outlines x 1 to 5 and y 1 to 4, and the brush fills x 2 to 4 on rows 2
  // and 3; column 6 and row 5 stay blank.
  c.dc.Rectangle(1, 1, 6, 5);
  EXPECT_EQ(c.row(1, kInk), ".#####....");
  EXPECT_EQ(c.row(4, kInk), ".#####....");
  EXPECT_EQ(c.row(2, RGB(200, 0, 0)), "..###.....");
  EXPECT_EQ(c.at(5, 2), kInk);
  EXPECT_EQ(c.at(1, 5), kWhite);

  // NULL_BRUSH leaves the inside alone.
  c.dc.SelectStockObject(NULL_BRUSH);
  // The pen is still selected, so the outline at x 0 is drawn while (1, 7) inside keeps white.
  c.dc.Rectangle(0, 6, 4, 10);
  EXPECT_EQ(c.at(1, 7), kWhite);
  EXPECT_EQ(c.at(0, 7), kInk);
}

TEST(GdiPixels, SetPixelVAndFillSolidRectAreExactAndClipped) {
  MemoryCanvas c(8, 8);
  c.dc.SetPixelV(3, 4, RGB(1, 2, 3));
  EXPECT_EQ(c.at(3, 4), RGB(1, 2, 3));
  // Reads outside the canvas give CLR_INVALID, and writes outside it report failure.
  EXPECT_EQ(c.dc.GetPixel(100, 0), CLR_INVALID);
  EXPECT_FALSE(c.dc.SetPixelV(-1, 0, kInk));

  // FillSolidRect takes x, y, width and height: (2, 2, 3, 2) covers x 2 to 4 on rows 2 and 3 and
  // leaves row 4.
  c.dc.FillSolidRect(2, 2, 3, 2, RGB(9, 8, 7));
  EXPECT_EQ(c.row(2, RGB(9, 8, 7)), "..###...");
  EXPECT_EQ(c.row(3, RGB(9, 8, 7)), "..###...");
  EXPECT_EQ(c.row(4, RGB(9, 8, 7)), "........");

  // A clip rectangle stops fills, pixels and lines at its edge.
  c.dc.IntersectClipRect(0, 0, 4, 8);
  c.dc.FillSolidRect(0, 6, 8, 1, kInk);
  EXPECT_EQ(c.row(6, kInk), "####....");
  EXPECT_FALSE(c.dc.SetPixelV(5, 0, kInk));
  // A null region removes the clip, so the fill on row 7 reaches all eight pixels.
  c.dc.SelectClipRgn(nullptr);
  c.dc.FillSolidRect(0, 7, 8, 1, kInk);
  EXPECT_EQ(c.row(7, kInk), "########");
}

TEST(GdiBlits, BitBltCopiesExactly) {
  MemoryCanvas src(4, 4), dst(6, 6);
  src.dc.SetPixelV(0, 0, RGB(1, 2, 3));
  src.dc.SetPixelV(3, 3, RGB(250, 251, 252));
  // Source (0, 0) lands at (1, 1) and source (3, 3) at (4, 4); destination pixels outside the
  // copied block keep white.
  dst.dc.BitBlt(1, 1, 4, 4, &src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.at(1, 1), RGB(1, 2, 3));
  EXPECT_EQ(dst.at(4, 4), RGB(250, 251, 252));
  EXPECT_EQ(dst.at(0, 0), kWhite);
}

// Source column of each destination column after StretchBlt with COLORONCOLOR.
std::vector<int> stretchColumns(int srcWidth, int dstWidth) {
  // Each source column stores its index in the red channel, which is read back to name the column
  // copied; red holds one byte, so srcWidth must stay at or below 256.
  MemoryCanvas src(srcWidth, 1), dst(dstWidth, 1);
  for (int x = 0; x < srcWidth; ++x) src.dc.SetPixelV(x, 0, RGB(x, 0, 0));
  dst.dc.SetStretchBltMode(COLORONCOLOR);
  dst.dc.StretchBlt(0, 0, dstWidth, 1, &src.dc, 0, 0, srcWidth, 1, SRCCOPY);
  std::vector<int> columns;
  for (int x = 0; x < dstWidth; ++x) columns.push_back(GetRValue(dst.at(x, 0)));
  return columns;
}

// Destination column i takes source column i * src / dst rounded down: for 3 to 7, i = 3 gives 9 /
// 7 = 1 and i = 6 gives 18 / 7 = 2.
TEST(GdiBlits, StretchBltColorOnColorIsNearestNeighbour) {
  EXPECT_EQ(stretchColumns(3, 6), (std::vector<int>{0, 0, 1, 1, 2, 2}));     // 2x up
  EXPECT_EQ(stretchColumns(6, 3), (std::vector<int>{0, 2, 4}));              // 2x down
  EXPECT_EQ(stretchColumns(3, 7), (std::vector<int>{0, 0, 0, 1, 1, 2, 2}));  // odd up: i * 3 / 7
  EXPECT_EQ(stretchColumns(7, 3), (std::vector<int>{0, 2, 4}));              // odd down: i * 7 / 3
  EXPECT_EQ(stretchColumns(5, 5), (std::vector<int>{0, 1, 2, 3, 4}));

  // Rows map the same way.
  MemoryCanvas src(1, 2), dst(1, 4);
  src.dc.SetPixelV(0, 1, kInk);
  dst.dc.SetStretchBltMode(COLORONCOLOR);
  dst.dc.StretchBlt(0, 0, 1, 4, &src.dc, 0, 0, 1, 2, SRCCOPY);
  // Source row 1 is ink, so destination rows 2 and 3 are ink, while rows 0 and 1 come from the
  // white source row 0.
  EXPECT_EQ(dst.column(0, kInk), "..##");
}

TEST(GdiDib, BitfieldDibWithRedInTheLowByteIsBottomUp) {
  // 2 x 2 image; the first row in memory is the bottom row.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_BITFIELDS, 16, 0, 0, 0, 0},
         {0x000000FFu, 0x0000FF00u, 0x00FF0000u}};
  // The positive height in the header makes the image bottom-up, so the first two words land on y
  // 1; the red mask in the low byte reads 0x00030201 as red 1, green 2, blue 3.
  const std::array<DWORD, 4> pixels = {
      0x00030201u, 0x00000010u,  // bottom row: (r1,g2,b3), pure red 16
      0x00200000u, 0x00001100u,  // top row: blue 32, green 17
  };
  MemoryCanvas c(2, 2);
  // The call returns the number of scan lines it set, here both.
  EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 2, pixels.data(),
                                   reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            2);
  EXPECT_EQ(c.at(0, 1), RGB(1, 2, 3));
  EXPECT_EQ(c.at(1, 1), RGB(16, 0, 0));
  EXPECT_EQ(c.at(0, 0), RGB(0, 0, 32));
  EXPECT_EQ(c.at(1, 0), RGB(0, 17, 0));

  // A depth the layer does not know is refused and draws nothing.
  info.header.biBitCount = 12;
  MemoryCanvas untouched(2, 2);
  EXPECT_EQ(untouched.dc.SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 2, pixels.data(),
                                           reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            0);
  EXPECT_EQ(untouched.at(0, 0), kWhite);
}

TEST(GdiDib, EightBitDibUsesItsPalette) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  info.header = {sizeof(BITMAPINFOHEADER), 5, 1, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  // RGBQUAD holds blue, green and red in that order, so index i maps to RGB(i / 2, i, 255 - i):
  // index 128 gives RGB(64, 128, 127).
  for (int i = 0; i < 256; ++i) info.colors[i] = RGBQUAD{BYTE(255 - i), BYTE(i), BYTE(i / 2), 0};
  const BYTE row[8] = {0, 1, 128, 255, 7, 0, 0, 0};  // padded to 4 bytes
  MemoryCanvas c(6, 3);
  // Five pixels are drawn on row 2 from x 0; column 5 and the rows above stay white.
  c.dc.SetDIBitsToDevice(0, 2, 5, 1, 0, 0, 0, 1, row, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  EXPECT_EQ(c.at(0, 2), RGB(0, 0, 255));
  EXPECT_EQ(c.at(1, 2), RGB(0, 1, 254));
  EXPECT_EQ(c.at(2, 2), RGB(64, 128, 127));
  EXPECT_EQ(c.at(3, 2), RGB(127, 255, 0));
  EXPECT_EQ(c.at(4, 2), RGB(3, 7, 248));
  EXPECT_EQ(c.at(5, 2), kWhite);
  EXPECT_EQ(c.at(0, 1), kWhite);
}

TEST(GdiBlend, AlphaBlendWithConstantAlpha153) {
  // 153 / 255 = 0.6: each channel becomes round(0.6 s + 0.4 d).
  struct Case {
    COLORREF src, dst, expected;
  };
  const Case cases[] = {
      {RGB(255, 255, 255), RGB(0, 0, 0), RGB(153, 153, 153)},
      {RGB(255, 0, 0), RGB(0, 0, 255), RGB(153, 0, 102)},
      {RGB(100, 1, 2), RGB(200, 0, 0), RGB(140, 1, 1)},  // 140.0, 0.6 -> 1, 1.2 -> 1
      {RGB(162, 208, 248), RGB(215, 235, 255), RGB(183, 219, 251)},
  };
  for (const Case& k : cases) {
    // The third argument fills each canvas with that colour, so every pixel of the 2 x 2 blend
    // sees the same pair.
    MemoryCanvas src(2, 2, k.src), dst(2, 2, k.dst);
    // An AlphaFormat of 0 blends with the constant 153 alone; for the last case red is round(0.6 *
    // 162 + 0.4 * 215) = round(183.2) = 183.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 153, 0};
    ASSERT_TRUE(dst.dc.AlphaBlend(0, 0, 2, 2, &src.dc, 0, 0, 2, 2, blend));
    EXPECT_EQ(dst.at(1, 1), k.expected) << std::hex << k.src << " over " << k.dst;
  }
}

TEST(GdiObjects, SelectObjectReturnsThePreviousObject) {
  MemoryCanvas c(2, 2);
  CPen a(PS_SOLID, 1, kInk), b(PS_DOT, 1, kInk);
  // The first select returns the DC's default pen, which is selected again at the end so no test
  // pen stays in the DC.
  CPen* first = c.dc.SelectObject(&a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(c.dc.SelectObject(&b), &a);
  EXPECT_EQ(c.dc.SelectObject(first), &b);
  LOGBRUSH lb{};
  EXPECT_GT(::GetObject(::GetStockObject(NULL_BRUSH), sizeof(lb), &lb), 0);
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_NULL));

  // A new compatible bitmap is 32 bits deep and black.
  CBitmap bitmap;
  // The bitmap is 3 x 2; its far corner (2, 1) is read through a second DC below.
  bitmap.CreateCompatibleBitmap(&c.dc, 3, 2);
  BITMAP info{};
  bitmap.GetBitmap(&info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(info.bmWidth, 3);
  CDC other;
  other.CreateCompatibleDC(&c.dc);
  other.SelectObject(&bitmap);
  EXPECT_EQ(other.GetPixel(2, 1), RGB(0, 0, 0));
}

TEST(GdiRasterDC, DrawsAtItsOriginAndStaysInsideItsClip) {
  auto raster = std::make_shared<plat::Raster>(20, 20, plat::toRgb(kWhite));
  CDC dc;
  // The DC is made over the raster with origin (5, 3) and clip (5, 3, 10, 8), so DC (0, 0) is
  // raster (5, 3).
  ASSERT_TRUE(dc.Attach(plat::createRasterDC(raster, QPoint(5, 3), QRegion(5, 3, 10, 8))));
  dc.SetPixelV(0, 0, kInk);
  EXPECT_EQ(plat::toColorRef(raster->image().pixel(5, 3)), kInk);
  // The raster's version rises on drawing, so a later read can tell the pixels changed.
  const auto version = raster->version();
  dc.FillSolidRect(-5, -5, 40, 40, RGB(1, 1, 1));
  EXPECT_GT(raster->version(), version);
  int painted = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (plat::toColorRef(raster->image().pixel(x, y)) == RGB(1, 1, 1)) {
        ++painted;
        EXPECT_TRUE(QRect(5, 3, 10, 8).contains(x, y)) << x << "," << y;
      }
  // The 40 x 40 fill is cut to the 10 x 8 clip: 80 pixels, all inside it.
  EXPECT_EQ(painted, 80);
  CRect box;
  dc.GetClipBox(&box);
  // The clip box is given in the DC's own coordinates, so it starts at 0, 0.
  EXPECT_EQ(box, CRect(0, 0, 10, 8));

  // The window shrinks under a live DC: drawing keeps to the raster that is left.
  raster->resize(8, 6);
  dc.FillSolidRect(0, 0, 40, 40, kInk);
  // (7, 5) lies in both the clip and the shrunk raster and is inked, while (4, 2) lies before the
  // origin and keeps white.
  EXPECT_EQ(plat::toColorRef(raster->image().pixel(7, 5)), kInk);
  EXPECT_EQ(plat::toColorRef(raster->image().pixel(4, 2)), RGB(255, 255, 255));
}

}  // namespace
