// Fonts and text: point sizes, LOGFONT round trips, stable extents, DrawText layout.
#include <gtest/gtest.h>

#include "gdi_fixture.h"
#include "win/cstring.h"

namespace {

TEST(GdiFonts, PointFontHeightIsTenthsOfAPointAt96Dpi) {
  CFont nine;
  ASSERT_TRUE(nine.CreatePointFont(90, u""));
  LOGFONT lf{};
  ASSERT_EQ(nine.GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
  EXPECT_EQ(lf.lfHeight, -12);

  // The copy-and-resize path of the custom statics: GetObject, height in tenths, point font again.
  lf.lfHeight = 200;
  CFont twenty;
  ASSERT_TRUE(twenty.CreatePointFontIndirect(&lf));
  LOGFONT back{};
  twenty.GetLogFont(&back);
  EXPECT_EQ(back.lfHeight, -26);
}

TEST(GdiText, ExtentOfAKnownStringIsStable) {
  MemoryCanvas c(200, 40);
  CFont font;
  font.CreatePointFont(90, u"MS Shell Dlg");
  c.dc.SelectObject(&font);
  const CSize latin = c.dc.GetTextExtent(u"min : 1000");
  // Tahoma at 12 pixels draws from the font file's 12-pixel bitmap strike: 10 above the baseline
  // and 2 below; advances m 10, i 2, n 7, ':' 4, each digit 7, and the space, which the strike
  // leaves to the outline, 4.
  EXPECT_EQ(latin.cy, 12);
  EXPECT_EQ(latin, c.dc.GetTextExtent(u"min : 1000", 10));
  EXPECT_EQ(latin.cx, 10 + 2 + 7 + 4 + 4 + 4 + 4 * 7);
  // Japanese text comes from Noto Sans CJK: every ideograph is one em wide.
  EXPECT_EQ(c.dc.GetTextExtent(u"露光").cx, 24);
  EXPECT_EQ(c.dc.GetTextExtent(u"").cx, 0);
}

TEST(GdiText, DrawTextCalcRectWrapsWords) {
  MemoryCanvas c(300, 100);
  const int lineHeight = c.dc.GetTextExtent(u"x").cy;
  const int twoWords = c.dc.GetTextExtent(u"word word").cx;
  // Two words fit a line, the third goes to the next; the rectangle shrinks to the widest line.
  CRect r(0, 0, twoWords + 5, 1000);
  const int h = c.dc.DrawText(u"word word word", &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(h, 2 * lineHeight);
  EXPECT_EQ(r, CRect(0, 0, twoWords, 2 * lineHeight));
  // One pixel narrower than two words: one word a line.
  CRect narrow(0, 0, twoWords - 1, 1000);
  EXPECT_EQ(c.dc.DrawText(u"word word word", &narrow, DT_CALCRECT | DT_WORDBREAK), 3 * lineHeight);
  // Explicit line breaks hold without DT_WORDBREAK.
  CRect lines(0, 0, 1000, 1000);
  EXPECT_EQ(c.dc.DrawText(u"a\r\nb", &lines, DT_CALCRECT), 2 * lineHeight);

  CRect single(0, 0, 1000, 1000);
  c.dc.DrawText(u"abc", &single, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(single, CRect(0, 0, c.dc.GetTextExtent(u"abc").cx, lineHeight));
}

TEST(GdiText, DrawTextAlignsAndPaintsOnlyInk) {
  MemoryCanvas c(120, 30);
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.SetTextColor(RGB(0, 0, 0));
  CRect r(0, 0, 120, 30);
  c.dc.DrawText(u"|", &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  // No antialiasing: every pixel is either the text colour or the background.
  int ink = 0, minX = 1000;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      const COLORREF p = c.at(x, y);
      ASSERT_TRUE(p == RGB(0, 0, 0) || p == RGB(255, 255, 255)) << x << "," << y;
      if (p == RGB(0, 0, 0)) ++ink, minX = std::min(minX, x);
    }
  EXPECT_GT(ink, 0);
  EXPECT_GT(minX, 110);

  // OPAQUE text fills its cell with the background colour.
  MemoryCanvas o(60, 20);
  o.dc.SetBkColor(RGB(0, 255, 0));
  o.dc.TextOut(0, 0, u"ab");
  EXPECT_EQ(o.at(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(o.at(0, o.dc.GetTextExtent(u"ab").cy), RGB(255, 255, 255));
}

TEST(GdiText, CStringsGoStraightToTheTextCalls) {
  MemoryCanvas c(200, 30);
  CString value;
  value.Format(u"%4d", 42);
  EXPECT_EQ(c.dc.GetTextExtent(value), c.dc.GetTextExtent(u"  42"));
  CRect r(0, 0, 200, 30);
  EXPECT_EQ(c.dc.DrawText(value, r, DT_SINGLELINE | DT_CALCRECT), c.dc.GetTextExtent(value).cy);
  EXPECT_TRUE(c.dc.TextOut(0, 0, value));
}

}  // namespace
