// The four-camera scope step's searches over small images drawn by the tests: the row of the lit
// band, with its limits and the second-band rule, and the bright run's edges on that row.
#include "tuning/scope_image_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kImageRows = 254;  // the model's image rows: bands of 10 to 127 lines pass

// An image of rowCount lines, `width` samples each, starting at sensor row 39.
struct Image {
  Image(int rows, int width) : pixels(static_cast<std::size_t>(rows * width), 0) {
    record.firstRow = 39;
    record.rowCount = rows;
    record.width = width;
  }
  // Lines [from, to] get `value` on columns [x0, x1].
  void Fill(int from, int to, int x0, int x1, BYTE value) {
    for (int line = from; line <= to; ++line)
      for (int x = x0; x <= x1; ++x) pixels[static_cast<std::size_t>(line * record.width + x)] = value;
  }
  int OptimumLine(int& row) const { return FindOptimumLine(0, pixels.data(), record, 400, kImageRows, row); }

  std::vector<BYTE> pixels;
  ScopeCaptureRecord record;
};

TEST(FindOptimumLine, TheBrightestLineOfABandOfAcceptedThickness) {
  struct Case {
    const char* name;
    int bandLines;
    int expected;
  };
  // Samples of 200 across 40 columns: every band line is lit (sum 8000 >= 1275).
  for (const Case& c :
       {Case{"thinnest accepted", 10, kScopeFound}, Case{"too thin", 9, kScopeLevelTooLow},
        Case{"thickest accepted", 127, kScopeFound}, Case{"too thick", 128, kScopeTooBright}}) {
    SCOPED_TRACE(c.name);
    Image image(178, 40);
    image.Fill(20, 20 + c.bandLines - 1, 0, 39, 200);
    image.Fill(24, 24, 0, 39, 250);
    int row = -1;
    EXPECT_EQ(image.OptimumLine(row), c.expected);
    if (c.expected == kScopeFound) {
      EXPECT_EQ(row, 39 + 24);
    }
  }
}

TEST(FindOptimumLine, DimLinesCountForTheBandButNotAsLit) {
  // Samples under 100 are not summed; samples of 100 to 127 over ten columns stay under 1275.
  Image dark(178, 40);
  dark.Fill(10, 40, 0, 39, 99);
  int row = -1;
  EXPECT_EQ(dark.OptimumLine(row), kScopeLevelTooLow);
  Image dim(178, 40);
  dim.Fill(10, 40, 0, 9, 120);
  EXPECT_EQ(dim.OptimumLine(row), kScopeLevelTooLow);
}

TEST(FindOptimumLine, AnEqualSumFurtherDownWinsAndANearlyAsBrightSecondBandIsTaken) {
  {
    SCOPED_TRACE("tie");
    Image image(178, 40);
    image.Fill(30, 60, 0, 39, 200);
    int row = -1;
    ASSERT_EQ(image.OptimumLine(row), kScopeFound);
    EXPECT_EQ(row, 39 + 60);
  }
  // A second band at least 5 lines below the brightest, with 96 % of its sum, whose two upper
  // neighbours are not brighter, is taken; at 95 % it is not.
  struct Case {
    BYTE second;
    int expectedLine;
  };
  for (const Case& c : {Case{240, 50}, Case{238, 30}}) {
    SCOPED_TRACE(static_cast<int>(c.second));
    Image image(178, 40);
    image.Fill(20, 70, 0, 39, 100);
    image.Fill(30, 30, 0, 39, 250);
    image.Fill(50, 50, 0, 39, c.second);  // 240 / 250 = 96 %, 238 / 250 = 95.2 %
    int row = -1;
    ASSERT_EQ(image.OptimumLine(row), kScopeFound);
    EXPECT_EQ(row, 39 + c.expectedLine);
  }
}

TEST(FindBrightRunEdge, RunsOfThreeFromEitherSideOrTheirMiddleOnTheCamerasWholeLine) {
  Image image(20, 100);
  image.record.columnOffset[2] = 1200;
  // Two bright samples at 10, 11 (too short a run); the run proper from 20 to 59.
  image.Fill(5, 5, 10, 11, 200);
  image.Fill(5, 5, 20, 59, 150);
  struct Case {
    int side;
    int position;
  };
  for (const Case& c :
       {Case{kScopeSideFromLeft, 1220}, Case{kScopeSideFromRight, 1259}, Case{kScopeSideBoth, 1239}}) {
    SCOPED_TRACE(c.side);
    int position = -1;
    ASSERT_EQ(FindBrightRunEdge(2, 39 + 5, c.side, image.pixels.data(), image.record, 600, position),
              kScopeFound);
    EXPECT_EQ(position, c.position);
  }
  // Samples just under 600 / 4, a row outside the image, and an unknown side find nothing.
  image.Fill(6, 6, 20, 59, 149);
  int position = -1;
  EXPECT_EQ(FindBrightRunEdge(2, 39 + 6, kScopeSideBoth, image.pixels.data(), image.record, 600, position),
            kScopeNoCorner);
  EXPECT_EQ(FindBrightRunEdge(2, 39 + 20, kScopeSideBoth, image.pixels.data(), image.record, 600, position),
            kScopeNoCorner);
  EXPECT_EQ(FindBrightRunEdge(2, 39 + 5, 3, image.pixels.data(), image.record, 600, position),
            kScopeNoCorner);
}

TEST(ScopeFixedPoint, PixelsToQ16AndQ22AnglesBackToFloat) {
  EXPECT_EQ(FloatToQ16(1.0f), 65536);
  EXPECT_EQ(FloatToQ16(1477.0f), 1477 * 65536);
  EXPECT_EQ(FloatToQ16(-0.5f), -32768);
  EXPECT_EQ(FloatToQ16(1.99999f), 131071);  // truncated
  EXPECT_FLOAT_EQ(Q22ToFloat(6588397), 1.5707963f);
  EXPECT_FLOAT_EQ(Q22ToFloat(-4194304), -1.0f);
}

}  // namespace
