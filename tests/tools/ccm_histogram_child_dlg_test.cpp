// The all-lines test's histogram panel: its counts and percentages for known images (counted
// here by value range), its row texts and layout, and the highlight requests it sends the image
// view.
#include "tools/ccm_histogram_child_dlg.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "param_window_support.h"
#include "res/ccm_histogram_ids.h"
#include "res/ccm_histogram_row_ids.h"

namespace {

namespace ids = res::ccm_histogram_row;

// Every percentage divides by kWidth * kHeight, which is 406400 pixels; the panel is built with
// these sizes.
constexpr int kWidth = 1600;
constexpr int kHeight = 254;

// Stands in for the image view: it records each WM_CCM_HIGHLIGHT_LEVEL as (wParam, lParam), seen
// here as (level, 1) to turn a highlight on and (level, 0) to turn it off, and answers 0 without
// passing it on.
class ImageViewRecorder : public CDialog {
 public:
  ImageViewRecorder() : CDialog(res::ccm_histogram::kTemplate) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CCM_HIGHLIGHT_LEVEL) {
      requests.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<int, int>> requests;
};

// Formats with two decimals and widens the ASCII result one char at a time, so 100.0 becomes
// u"100.00".
std::u16string Percent(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

class Histogram : public param_test::SensorFixture {
 protected:
  // The view is created before the panel because the panel is given &view_ as its highlight
  // target; requests sent while creating are cleared, so each test sees only its own.
  void SetUp() override {
    SensorFixture::SetUp();
    hub_.SetWindowPos(nullptr, 0, 0, 400, 500, SWP_NOZORDER | SWP_SHOWWINDOW);  // room for every row
    view_.Create(res::ccm_histogram::kTemplate, &hub_);
    view_.ShowWindow(SW_HIDE);  // it only takes messages here; shown, it would cover the panel
    panel_ = std::make_unique<CcmHistoGramChildDlg>(kWidth, kHeight, &view_, &hub_);
    ASSERT_TRUE(panel_->Create(10, 20, &hub_));
    session_.runUntilIdle();
    view_.requests.clear();
  }
  void TearDown() override {
    panel_.reset();
    view_.DestroyWindow();
    SensorFixture::TearDown();
  }
  HWND row(int index) const { return panel_->GetRow(index)->GetSafeHwnd(); }
  std::u16string text(int index, int id) const { return session_.text(row(index), id); }
  void expectCounts(const std::vector<BYTE>& image) {
    for (int level = 0; level < 16; ++level) {
      SCOPED_TRACE(level);
      int count = 0;
      // Level L holds values 16L to 16L + 15; for example, level 6 is 96..111.
      for (const BYTE v : image) count += (v >= level * 16 && v <= level * 16 + 15) ? 1 : 0;
      const std::string digits = std::to_string(count);
      EXPECT_EQ(text(level, ids::kCount), std::u16string(digits.begin(), digits.end()));
      EXPECT_EQ(text(level, ids::kPercent), Percent(count * 100.0 / (kWidth * kHeight)));
      // A level's highlight box is enabled exactly when its count is non-zero.
      EXPECT_EQ(session_.isEnabled(row(level), ids::kHighlight), count > 0);
    }
  }

  ImageViewRecorder view_;
  std::unique_ptr<CcmHistoGramChildDlg> panel_;
};

TEST_F(Histogram, CountsEveryPixelInItsLevelForKnownImages) {
  std::vector<BYTE> image(kWidth * kHeight);
  unsigned seed = 12345;
  for (BYTE& v : image) {
    // The fixed seed makes the image the same on every run; % 200 keeps values at 0..199, so level
    // 12 (192..207) is only partly filled.
    seed = seed * 1103515245u + 12345u;
    v = static_cast<BYTE>((seed >> 16) % 200);  // levels 13 to 15 stay almost or wholly empty
  }
  // The bounds of a level: 15 is the last of level 0, 16 the first of level 1, and 255 the only
  // pixel of level 15.
  image[0] = 15;
  image[1] = 16;
  image[2] = 255;
  panel_->UpdateHistogram(image.data());
  session_.runUntilIdle();
  expectCounts(image);

  const std::vector<BYTE> dark(kWidth * kHeight, 0);
  panel_->UpdateHistogram(dark.data());
  session_.runUntilIdle();
  expectCounts(dark);
  // All 406400 pixels are 0, so level 0 reads 100.00.
  EXPECT_EQ(text(0, ids::kPercent), u"100.00");
  EXPECT_EQ(text(15, ids::kPercent), u"0.00");
}

TEST_F(Histogram, RowsShowTheirRangesHeaderOnTopAndLevelZeroAtTheBottom) {
  EXPECT_EQ(text(0, ids::kRange), u" 1 (0 to 15)");
  EXPECT_EQ(text(1, ids::kRange), u" 2 (to  31)");
  EXPECT_EQ(text(15, ids::kRange), u"16 (to 255)");
  EXPECT_EQ(text(16, ids::kRange), u"level");
  EXPECT_EQ(text(16, ids::kCount), u"count");
  EXPECT_EQ(text(16, ids::kPercent), u"% ");
  EXPECT_FALSE(session_.isVisible(row(16), ids::kHighlight));
  EXPECT_FALSE(session_.isVisible(row(16), ids::kSwatch));
  // Before any update a count is empty text, whereas ClearCounts later writes "0".
  EXPECT_EQ(text(3, ids::kCount), u"");  // cleared at start
  EXPECT_FALSE(session_.isEnabled(row(3), ids::kHighlight));
  for (int index = 0; index <= 16; ++index) {
    const RECT r = param_test::ChildRect(row(index));
    EXPECT_EQ(r.left, 4);
    // Row 16 is the header at top 4, and row 0 lies lowest at 4 + 16 x 20 = 324.
    EXPECT_EQ(r.top, 4 + (16 - index) * 20);
    EXPECT_EQ(r.right - r.left, 265);
    EXPECT_EQ(r.bottom - r.top, 20);
  }
  const RECT panel = param_test::ChildRect(panel_->GetSafeHwnd());
  EXPECT_EQ(panel.left, 10);
  EXPECT_EQ(panel.top, 20);
  // The panel is 4 + 265 + 4 = 273 wide and 4 + 17 x 20 + 4 = 348 high.
  EXPECT_EQ(panel.right - panel.left, 273);
  EXPECT_EQ(panel.bottom - panel.top, 348);
}

TEST_F(Histogram, AHighlightedLevelThatEmptiesLosesItsHighlight) {
  // 100 falls in level 6 (96..111), and 200 later falls in level 12 (192..207).
  std::vector<BYTE> image(kWidth * kHeight, 100);  // level 6
  panel_->UpdateHistogram(image.data());
  session_.runUntilIdle();
  view_.requests.clear();
  session_.check(row(6), ids::kHighlight, true);
  session_.runUntilIdle();
  ASSERT_TRUE(session_.isChecked(row(6), ids::kHighlight));
  ASSERT_EQ(view_.requests, (std::vector<std::pair<int, int>>{{6, 1}}));

  std::fill(image.begin(), image.end(), 200);  // level 12: level 6 empties
  view_.requests.clear();
  panel_->UpdateHistogram(image.data());
  session_.runUntilIdle();
  EXPECT_FALSE(session_.isChecked(row(6), ids::kHighlight));
  EXPECT_FALSE(session_.isEnabled(row(6), ids::kHighlight));
  // When level 6 empties, the panel unchecks and disables its box and sends (6, 0) among its
  // requests.
  EXPECT_NE(std::find(view_.requests.begin(), view_.requests.end(), std::make_pair(6, 0)),
            view_.requests.end());
  EXPECT_TRUE(session_.isEnabled(row(12), ids::kHighlight));

  view_.requests.clear();
  panel_->ClearCounts();
  session_.runUntilIdle();
  EXPECT_EQ(text(12, ids::kCount), u"0");
  EXPECT_EQ(text(12, ids::kPercent), u"0.00");
  // ClearCounts sends one request for each of the 16 levels.
  EXPECT_EQ(view_.requests.size(), 16u);
}

}  // namespace
