// The zoomable image child: its palettes, where image pixels land on screen across zoom steps and
// drags (probed in the window's raster), highlights, and the saved bitmap's bytes.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "res/all_line_view_child_ids.h"
#include "res/resources.h"
#include "testkit/session.h"
#include "tools/all_line_view_child_dlg.h"
#include "win/gdiplus.h"
#include "win/messages.h"

namespace {

namespace ids = res::all_line_view_child;

constexpr int kWidth = 400;
constexpr int kHeight = 50;

BYTE ValueAt(int x, int row) {
  return static_cast<BYTE>(x * 3 + row * 5);
}

COLORREF Grey(int v) {
  return RGB(v, v, v);
}

class AllLineView : public ::testing::Test {
 protected:
  void SetUp() override {
    res::InstallResources(res::Program::Halvex);
    ASSERT_TRUE(
        parent_.CreateEx(0, u"Plain", u"tester", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1000, 400}, nullptr, 0));
    image_.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int row = 0; row < kHeight; ++row)
      for (int x = 0; x < kWidth; ++x) image_[static_cast<size_t>(row) * kWidth + x] = ValueAt(x, row);
  }
  void TearDown() override {
    view_.reset();
    parent_.DestroyWindow();
  }
  void Open(double fitScale) {
    view_ = std::make_unique<CAllLineViewChildDlg>(kWidth, kHeight, fitScale, &parent_);
    ASSERT_TRUE(view_->Create(0, 0, &parent_));
    view_->SetImageBuffer(image_.data());
    session_.runUntilIdle();
  }
  HWND hwnd() const { return view_->GetSafeHwnd(); }
  void Wheel(POINT client, int notches) {
    POINT screen = client;
    ::ClientToScreen(hwnd(), &screen);
    view_->OnParentMouseWheel(MAKEWPARAM(0, static_cast<WORD>(notches * 120)),
                              MAKELPARAM(screen.x, screen.y));
    session_.runUntilIdle();
  }
  COLORREF Probe(int x, int y) {
    const QImage shot = session_.capture(hwnd());
    const QRgb p = shot.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }
  // The probes of a zoomed view against the mapping client (x, y) -> image (offset + x / s) with
  // image row 0 at the bottom of the bitmap.
  void ExpectMapping(const std::vector<POINT>& probes) {
    const QImage shot = session_.capture(hwnd());
    const double s = view_->GetScale();
    const POINT off = view_->GetOffset();
    for (POINT p : probes) {
      const int ix = off.x + static_cast<int>(p.x / s), iy = off.y + static_cast<int>(p.y / s);
      const QRgb got = shot.pixel(p.x, p.y);
      EXPECT_EQ(RGB(qRed(got), qGreen(got), qBlue(got)), Grey(ValueAt(ix, kHeight - 1 - iy)))
          << "client " << p.x << "," << p.y << " at " << s << "x";
    }
  }

  testkit::Session session_;
  CWnd parent_;
  std::vector<BYTE> image_;
  std::unique_ptr<CAllLineViewChildDlg> view_;
};

TEST(AllLineViewFit, TakesTheFirstScaleThatFits) {
  struct Case {
    int available;
    double scale;
    SIZE size;
  };
  const Case cases[] = {{1601, 1.0, {1601, 254 + 66 + 75}},
                        {1600, 0.95, {1521, 320}},
                        {1000, 0.6, {961, 320}},
                        {801, 0.5, {801, 320}},
                        {641, 0.4, {641, 320}},
                        {300, 0.4, {641, 320}}};
  for (const Case& c : cases) {
    SIZE size{};
    double scale = 0;
    EXPECT_EQ(CalcFitScale(1600, 254, c.available, size, scale), 1);
    EXPECT_DOUBLE_EQ(scale, c.scale) << c.available;
    EXPECT_EQ(size.cx, c.size.cx) << c.available;
    EXPECT_EQ(size.cy, c.size.cy) << c.available;
  }
}

TEST_F(AllLineView, PalettesFollowTheLevelColours) {
  Open(1.0);
  const RGBQUAD* pal = view_->GetPalette();
  auto rgb = [](const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); };
  for (int v : {0, 1, 128, 255}) EXPECT_EQ(rgb(pal[v]), Grey(v));
  EXPECT_FALSE(session_.isEnabled(hwnd(), ids::kColored));
  view_->DrawImage();
  EXPECT_TRUE(session_.isEnabled(hwnd(), ids::kColored));
  EXPECT_FALSE(session_.isEnabled(hwnd(), ids::k64Color));

  // 64 colours: each level moves a quarter at a time towards the next (truncating division).
  session_.check(hwnd(), ids::kColored, true);
  session_.runUntilIdle();
  EXPECT_TRUE(session_.isEnabled(hwnd(), ids::k64Color));
  struct Entry {
    int v;
    COLORREF color;
  };
  const Entry ramp[] = {{0, RGB(0, 0, 64)},      {32, RGB(0, 0, 191)},    {44, RGB(0, 0, 239)},
                        {132, RGB(0, 255, 192)}, {156, RGB(191, 255, 0)}, {255, RGB(255, 114, 153)}};
  for (const Entry& e : ramp) EXPECT_EQ(rgb(pal[e.v]), e.color) << e.v;
  // The screen shows the palette: image row 0 is the bottom line, x = 0 the left edge.
  session_.advance(700);
  EXPECT_EQ(Probe(0, kHeight - 1), rgb(pal[ValueAt(0, 0)]));
  EXPECT_EQ(Probe(10, 0), rgb(pal[ValueAt(10, kHeight - 1)]));

  // 16 colours with level 3 highlighted: 48..63 magenta, every other level at two thirds.
  session_.check(hwnd(), ids::k64Color, false);
  ::SendMessageW(hwnd(), WM_CCM_HIGHLIGHT_LEVEL, 3, 1);
  ::SendMessageW(hwnd(), WM_CCM_HIGHLIGHT_LEVEL, 16, 1);
  EXPECT_EQ(view_->GetHighlightMask(), 1u << 3);
  session_.advance(250);
  for (int v = 0; v < 256; ++v) {
    const COLORREF level = kCcmLevelColours[v >> 4];
    const COLORREF want =
        (v >> 4) == 3 ? RGB(255, 0, 255)
                      : RGB(GetRValue(level) * 2 / 3, GetGValue(level) * 2 / 3, GetBValue(level) * 2 / 3);
    ASSERT_EQ(rgb(pal[v]), want) << v;
  }
  // Grey: only the highlighted level changes.
  session_.check(hwnd(), ids::kColored, false);
  session_.runUntilIdle();
  for (int v = 0; v < 256; ++v) ASSERT_EQ(rgb(pal[v]), (v >> 4) == 3 ? RGB(255, 0, 255) : Grey(v)) << v;
  ::SendMessageW(hwnd(), WM_CCM_HIGHLIGHT_LEVEL, 3, 0);
  session_.advance(250);
  EXPECT_EQ(rgb(pal[50]), Grey(50));
}

// From the fit view (0.5) one notch goes to 1:1, the next to 2x, and the pixel under the cursor
// stays there unless the image edge stops the view; at 25x a notch up stays at 25x.
TEST_F(AllLineView, WheelZoomKeepsThePixelUnderTheCursor) {
  Open(0.5);
  view_->DrawImage();
  EXPECT_EQ(view_->GetZoomIndex(), 0);
  EXPECT_EQ(view_->GetViewSize().cx, 200);
  EXPECT_EQ(view_->GetViewSize().cy, 25);
  EXPECT_EQ(session_.text(hwnd(), ids::kZoomText), u"0.50 x");

  Wheel({100, 10}, 1);
  // Under (100, 10) at 0.5: image (200, 20); at 1:1 the offset is (100, 10), and the image-area
  // height (50) leaves no room to scroll down, so y goes back to 0.
  EXPECT_EQ(view_->GetZoomIndex(), 1);
  EXPECT_EQ(view_->GetOffset().x, 100);
  EXPECT_EQ(view_->GetOffset().y, 0);
  EXPECT_EQ(view_->GetViewSize().cy, kHeight);
  ExpectMapping({{0, 0}, {100, 10}, {199, 49}});

  Wheel({100, 10}, 1);
  EXPECT_EQ(view_->GetZoomIndex(), 2);
  EXPECT_EQ(view_->GetOffset().x, 150);
  EXPECT_EQ(view_->GetOffset().y, 5);
  EXPECT_EQ(session_.text(hwnd(), ids::kZoomText), u"2.00 x");
  ExpectMapping({{0, 0}, {100, 10}, {101, 11}, {199, 49}});
  EXPECT_TRUE(session_.isVisible(hwnd(), ids::kVisiblePart));

  Wheel({100, 10}, 20);
  EXPECT_EQ(view_->GetZoomIndex(), 9);
  Wheel({100, 10}, 1);
  EXPECT_EQ(view_->GetZoomIndex(), 9);
  ExpectMapping({{0, 0}, {60, 30}, {199, 49}});

  Wheel({100, 10}, -20);
  EXPECT_EQ(view_->GetZoomIndex(), 0);
  EXPECT_FALSE(session_.isVisible(hwnd(), ids::kVisiblePart));
  // A wheel outside the view is not a zoom.
  Wheel({150, 40}, 1);
  EXPECT_EQ(view_->GetZoomIndex(), 0);
}

void Drag(HWND hwnd, POINT from, POINT to) {
  ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  ::SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
  ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

// An image that fits starts at 1:1 with 75 more rows below it, row 0 at the bottom; dragging it
// does nothing.
TEST_F(AllLineView, FittingImageStartsAtOneToOneAndDoesNotDrag) {
  Open(1.0);
  view_->DrawImage();
  session_.advance(700);
  EXPECT_EQ(view_->GetSmallestIndex(), 1);
  EXPECT_EQ(view_->GetZoomIndex(), 1);
  EXPECT_EQ(view_->GetWindowSize().cx, kWidth + 1);
  EXPECT_EQ(view_->GetWindowSize().cy, kHeight + 75 + 41);
  EXPECT_EQ(session_.text(hwnd(), ids::kZoomText), u"1.00 x");
  Drag(hwnd(), {200, 20}, {100, 10});
  session_.runUntilIdle();
  EXPECT_EQ(view_->GetOffset().x, 0);
  EXPECT_EQ(view_->GetOffset().y, 0);
  ExpectMapping({{0, 0}, {0, kHeight - 1}, {kWidth - 1, 17}});
  Wheel({10, 10}, -1);  // already at the smallest index
  EXPECT_EQ(view_->GetZoomIndex(), 1);
}

TEST_F(AllLineView, DraggingAZoomedViewPansByTheStepDivisor) {
  Open(0.5);
  view_->DrawImage();
  Wheel({0, 0}, 2);
  ASSERT_EQ(view_->GetZoomIndex(), 2);
  ASSERT_EQ(view_->GetOffset().x, 0);
  ASSERT_EQ(view_->GetOffset().y, 0);
  // At 2x the divisor is 2 x 0.7: a 10-pixel move pans (int)(10 / 1.4) = 7 columns and
  // (int)(10 / 1.12) = 8 rows.
  Drag(hwnd(), {50, 30}, {40, 20});
  session_.runUntilIdle();
  EXPECT_EQ(view_->GetOffset().x, 7);
  EXPECT_EQ(view_->GetOffset().y, 8);
  ExpectMapping({{0, 0}, {33, 17}, {199, 49}});
  // A move smaller than one zoomed pixel does nothing.
  Drag(hwnd(), {50, 30}, {49, 29});
  EXPECT_EQ(view_->GetOffset().x, 7);
  // The visible part (100 x 25 image pixels) stays inside the image.
  for (int i = 0; i < 3; ++i) Drag(hwnd(), {199, 49}, {0, 0});
  session_.runUntilIdle();
  EXPECT_EQ(view_->GetOffset().x, 300);
  EXPECT_EQ(view_->GetOffset().y, 25);
  ExpectMapping({{0, 0}, {199, 49}});
}

// The saved image bitmap: a 32-bit bottom-up BMP of the image with its white margins (50 columns,
// 120 rows); rows never drawn keep the start colour.
TEST_F(AllLineView, SavesTheImageBitmapAsBmp) {
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  Open(1.0);
  for (int row = 0; row < kHeight - 5; ++row) view_->DrawRow(&image_[static_cast<size_t>(row) * kWidth], row);
  view_->DrawRow(image_.data(), kHeight);  // no such row: nothing drawn
  view_->DrawRow(image_.data(), -1);
  const std::filesystem::path file = std::filesystem::current_path() / "AllLineImage.bmp";
  std::filesystem::remove(file);
  view_->SaveBitmap();
  Gdiplus::GdiplusShutdown(token);
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(file);
  auto u32 = [&](size_t at) {
    return static_cast<std::uint32_t>(static_cast<BYTE>(b[at]) | static_cast<BYTE>(b[at + 1]) << 8 |
                                      static_cast<BYTE>(b[at + 2]) << 16 |
                                      static_cast<std::uint32_t>(static_cast<BYTE>(b[at + 3])) << 24);
  };
  constexpr int W = kWidth + 50, H = kHeight + 120;
  ASSERT_EQ(b.size(), 54u + 4u * W * H);
  EXPECT_EQ(b.substr(0, 2), "BM");
  EXPECT_EQ(u32(2), b.size());
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), static_cast<std::uint32_t>(W));
  EXPECT_EQ(u32(22), static_cast<std::uint32_t>(H));
  EXPECT_EQ(u32(26) & 0xFFFF, 1u);
  EXPECT_EQ(u32(26) >> 16, 32u);
  EXPECT_EQ(u32(30), 0u);
  // Stored line k is bitmap line H - 1 - k; image row r sits on bitmap line kHeight - 1 - r.
  auto pixel = [&](int x, int line) { return u32(54 + 4 * (static_cast<size_t>(H - 1 - line) * W + x)); };
  auto bgr = [](int r, int g, int bl) { return static_cast<std::uint32_t>(bl | g << 8 | r << 16); };
  for (int row : {0, 1, 20, kHeight - 6}) {
    for (int x : {0, 7, kWidth - 1}) {
      const int v = ValueAt(x, row);
      ASSERT_EQ(pixel(x, kHeight - 1 - row), bgr(v, v, v)) << x << "," << row;
    }
  }
  EXPECT_EQ(pixel(0, 0), bgr(153, 51, 102));  // row kHeight - 1 was never drawn
  EXPECT_EQ(pixel(kWidth - 1, 4), bgr(153, 51, 102));
  EXPECT_EQ(pixel(kWidth, 0), bgr(255, 255, 255));
  EXPECT_EQ(pixel(W - 1, H - 1), bgr(255, 255, 255));
  EXPECT_EQ(pixel(0, kHeight), bgr(255, 255, 255));
}

}  // namespace
