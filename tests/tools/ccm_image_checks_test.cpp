// The camera-module tests' arithmetic, against the worked numbers of its rules: the rounded mean,
// the offset that brings a dark mean to 5 with its gain, and the vertical-line defect check.
#include "tools/ccm_image_checks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const ParamLimit kOffsetRow{EPRM_OFFSET, EPRM_ACCESS_EDIT, -219, 36};
const ParamLimit kGainRow{EPRM_GAIN, EPRM_ACCESS_EDIT, 1, 64};

TEST(CcmLineAverage, RoundsHalvesUpAndReportsTheExtremes) {
  const BYTE bytes[] = {1, 2, 9, 0};
  int low = -1, high = -1;
  EXPECT_EQ(CalcLineAverage(bytes, 4, &low, &high), 3);  // (2 + 12) / 4
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 9);
  EXPECT_EQ(CalcLineAverage(bytes, 2, nullptr, nullptr), 2);  // (1 + 3) / 2
  EXPECT_EQ(CalcLineAverage(bytes, 0, &low, &high), 0);
}

TEST(CcmOffset, MovesTheDarkMeanToFiveAndPairsTheGain) {
  struct Case {
    int mean, current, adjustMin;
    int ok, offset, gain;
    const char16_t* reason;
  } cases[] = {
      {5, 36, -60, 1, 36, 16, u""},                                     // already at 5; 4080 / 255
      {25, 36, -60, 1, 16, 17, u""},                                    // 20 lower; 4080 / 235
      {101, 36, -60, 1, -60, 25, u""},                                  // 4080 / 159 = 25
      {102, 36, -60, 0, 0, 0, u"calculated offset -61 is TOO SMALL."},  // the row would allow it
      {102, 36, -100, 1, -61, 25, u""},
      {0, 36, -60, 0, 0, 0, u"calculated offset 41 is TOO LARGE."},
      {5, -200, -300, 1, -200, 64, u""},  // 4080 / 19 = 214, clamped to the row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mean " << c.mean << " current " << c.current);
    int offset = 0, gain = 0;
    CString reason = u"left over";
    EXPECT_EQ(CalcCcmOffset(c.mean, c.current, c.adjustMin, kOffsetRow, kGainRow, offset, gain, reason),
              c.ok);
    EXPECT_EQ(reason.str(), c.reason);
    if (c.ok) {
      EXPECT_EQ(offset, c.offset);
      EXPECT_EQ(gain, c.gain);
    }
  }
}

TEST(CcmOffset, AnOffsetAtTheBottomOfTheRowTakesTheHighestGain) {
  int offset = 0, gain = 0;
  CString reason;
  ASSERT_EQ(CalcCcmOffset(260, 36, -300, kOffsetRow, kGainRow, offset, gain, reason), 1);
  EXPECT_EQ(offset, -219);
  EXPECT_EQ(gain, 64);
}

// An image of one level with some columns set apart.
class LineCheckImage {
 public:
  LineCheckImage(int width, int height, BYTE level)
      : width_(width), height_(height), pixels_(width * height, level) {}
  void SetColumn(int x, BYTE level) {
    for (int y = 0; y < height_; ++y) pixels_[static_cast<size_t>(y * width_ + x)] = level;
  }
  void SetRow(int y, BYTE level) {
    for (int x = 0; x < width_; ++x) pixels_[static_cast<size_t>(y * width_ + x)] = level;
  }
  CcmLineCheck Check(int fringeX = 4, int fringeY = 3, int evalLines = 10, int rate = 12) const {
    return CheckVerticalLines(pixels_.data(), width_, height_, {fringeX, fringeY, evalLines, rate});
  }

 private:
  int width_, height_;
  std::vector<BYTE> pixels_;
};

TEST(CcmVerticalLines, AnEvenImageIsOkAndTheThresholdNeedsAnAverageOfThirty) {
  const CcmLineCheck even = LineCheckImage(200, 40, 30).Check();  // 12 % of 30 rounds to 4
  EXPECT_EQ(even.result, kCcmTestOk);
  EXPECT_EQ(even.defects, 0);
  EXPECT_EQ(even.position, 4);  // no gap anywhere: the first column judged
  EXPECT_EQ(
      even.text.str(),
      u"OK : Vertical line check.\r\n---- Max Level Gap ----\r\nratio : +0.0 % ( level 120 / nearby ave. 120 "
      u")\r\npix position : 4\r\n");

  const CcmLineCheck dim = LineCheckImage(200, 40, 29).Check();  // 12 % of 29 rounds to 3
  EXPECT_EQ(dim.result, kCcmTestTooDark);
  EXPECT_EQ(
      dim.text.str(),
      u"ALERT : To evaluate level gaps,\r\nTOO LOW average level 116 around pix position 4 \r\nor TOO SMALL "
      u"defectThresholdRate 12 .");
}

TEST(CcmVerticalLines, TheFirstColumnIsJudgedAgainstItselfAndTheTenToItsRight) {
  LineCheckImage image(200, 40, 100);
  image.SetColumn(4, 150);   // fringe 4: the first column judged
  image.SetColumn(15, 112);  // the eleventh to its right: with it the mean would be 106
  image.SetColumn(3, 0);     // in the fringe: never looked at
  const CcmLineCheck first = image.Check();
  // (11 / 2 + 150 + 10 x 100) / 11 = 105, gap 45, 42.9 % of 105.
  EXPECT_EQ(first.position, 4);
  EXPECT_EQ(first.level, 150);
  EXPECT_EQ(first.average, 105);
  EXPECT_EQ(first.gap, 45);
  EXPECT_EQ(first.result, kCcmTestDefects);
  EXPECT_NE(first.text.str().find(u"ratio : +42.9 % ( level 600 / nearby ave. 420 )\r\npix position : 4\r\n"),
            std::u16string::npos);
}

TEST(CcmVerticalLines, CountsEveryDefectiveColumnNamesTheLeftOfEqualGapsAndSkipsTheFringeRows) {
  LineCheckImage image(400, 60, 100);
  image.SetColumn(100, 130);
  image.SetColumn(300, 130);                                 // the same gap as column 100
  image.SetColumn(200, 108);                                 // below the threshold
  for (int y : {0, 1, 2, 57, 58, 59}) image.SetRow(y, 255);  // the fringe rows do not count
  const CcmLineCheck check = image.Check();
  EXPECT_EQ(check.result, kCcmTestDefects);
  EXPECT_EQ(check.defects, 2);
  EXPECT_EQ(check.position, 100);
  EXPECT_TRUE(
      check.text.str().starts_with(u"FAILED : Vertical line check found 2 defect line(s)\r\n---- Max"));
  // A darker column counts as well, and a wider fringe leaves a column at the edge out.
  LineCheckImage dark(400, 60, 100);
  dark.SetColumn(10, 60);
  EXPECT_EQ(dark.Check().defects, 1);
  EXPECT_EQ(dark.Check(/*fringeX=*/11).defects, 0);
}

}  // namespace
