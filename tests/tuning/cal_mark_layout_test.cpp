// Where the calibration screen puts its marks and which grid node each stands for, from the
// margins and grid sizes of the calibration settings.
#include "tuning/cal_mark_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "win/gdi_geometry.h"

namespace {

CalibGenState Settings(int preciseN, int margin) {
  CalibGenState gen;
  gen.preciseNx = gen.preciseNy = static_cast<std::uint8_t>(preciseN);
  gen.marginX0 = gen.marginY0 = gen.marginX1 = gen.marginY1 = static_cast<std::int16_t>(margin);
  return gen;
}

std::vector<CPoint> Positions(const CalMarkGrid& grid, const RECT& edges) {
  CArray<POINT, POINT> marks;
  CalMarkPositions(grid, edges, marks);
  return {marks.GetData(), marks.GetData() + marks.GetSize()};
}

CPoint Node(const CalMarkGrid& grid, int mark) {
  return CalMarkNode(grid, mark);
}

TEST(CalMarkLayout, EdgesFromTheMarginsRoundToTheNearestPixel) {
  const struct {
    int margin;
    RECT expected;
  } cases[] = {
      {0, {0, 0, 1920, 1080}},
      // (6554 x 1920 + 32767) / 65535 = 192; (6554 x 1080 + 32767) / 65535 = 108.5 -> 108
      {6554, {192, 108, 1728, 972}},
      // The model default: 64.5 -> 64 and 36.5 -> 36 on the near edges, 1856.5 and 1044.5 far.
      {2185, {64, 36, 1856, 1044}},
  };
  for (const auto& c : cases) {
    const RECT e = CalMarkEdges(Settings(4, c.margin), 1920, 1080);
    EXPECT_EQ(e.left, c.expected.left) << c.margin;
    EXPECT_EQ(e.top, c.expected.top) << c.margin;
    EXPECT_EQ(e.right, c.expected.right) << c.margin;
    EXPECT_EQ(e.bottom, c.expected.bottom) << c.margin;
  }
}

TEST(CalMarkLayout, FourMarksGoRoundTheCornersFromTopLeft) {
  const RECT e{64, 36, 1856, 1044};
  const std::vector<CPoint> corners = {{64, 36}, {64, 1044}, {1856, 1044}, {1856, 36}};
  const std::vector<CPoint> nodes = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // A basic 1 x 1 grid, a precise 1 x 1 grid, and the edge layout with one interval.
  const struct { int kind, mode, preciseN; } cases[] = {{1, 0, 4}, {0, 0, 1}, {0, 3, 1}};
  for (const auto& c : cases) {
    const CalMarkGrid grid = CalMarkGridFor(c.kind, c.mode, 1, Settings(c.preciseN, 2185));
    EXPECT_EQ(grid.total, 4);
    EXPECT_EQ(Positions(grid, e), corners) << c.kind << " " << c.mode;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Node(grid, k), nodes[k]) << k;
  }
}

TEST(CalMarkLayout, FullGridInRowOrColumnOrder) {
  const RECT e{0, 0, 1920, 1080};
  const CalMarkGrid rows = CalMarkGridFor(0, 0, 0, Settings(4, 0));
  const CalMarkGrid columns = CalMarkGridFor(0, 2, 1, Settings(4, 0));
  EXPECT_EQ(rows.total, 25);
  EXPECT_EQ(columns.total, 25);
  const std::vector<CPoint> byRows = Positions(rows, e);
  const std::vector<CPoint> byColumns = Positions(columns, e);
  // Mark 6 is the second of the second row, or the second of the second column: both node (1, 1).
  EXPECT_EQ(byRows[1], (CPoint{480, 0}));
  EXPECT_EQ(byColumns[1], (CPoint{0, 270}));
  EXPECT_EQ(byRows[6], (CPoint{480, 270}));
  EXPECT_EQ(byColumns[7], (CPoint{480, 540}));
  EXPECT_EQ(Node(columns, 7), (CPoint{1, 2}));
  EXPECT_EQ(byRows[24], (CPoint{1920, 1080}));
  // Every node has exactly its mark.
  for (const CalMarkGrid& grid : {rows, columns})
    for (int k = 0; k < 25; ++k) {
      const POINT node = CalMarkNode(grid, k);
      EXPECT_EQ(CalMarkOfNode(grid, node.x, node.y), k);
    }
  EXPECT_EQ(CalMarkOfNode(rows, 5, 0), -1);
}

TEST(CalMarkLayout, EdgeLayoutIsTheTopRowThenTheBottomCorners) {
  const CalMarkGrid grid = CalMarkGridFor(0, 3, 0, Settings(4, 0));
  EXPECT_TRUE(grid.edge);
  EXPECT_EQ(grid.columns, 5);
  EXPECT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.total, 7);
  const std::vector<CPoint> marks = Positions(grid, {100, 50, 1100, 950});
  const std::vector<CPoint> expected = {{100, 50},  {350, 50},  {600, 50},  {850, 50},
                                        {1100, 50}, {100, 950}, {1100, 950}};
  EXPECT_EQ(marks, expected);
  EXPECT_EQ(Node(grid, 4), (CPoint{4, 0}));
  EXPECT_EQ(Node(grid, 5), (CPoint{0, 1}));
  EXPECT_EQ(Node(grid, 6), (CPoint{4, 1}));
  EXPECT_EQ(CalMarkOfNode(grid, 2, 1), -1);
}

TEST(CalMarkLayout, OddSpacingRoundsToTheNearestPixel) {
  // Three intervals over 1000 pixels: 333.3 -> 333, 666.7 -> 667.
  CalibGenState gen = Settings(3, 0);
  const std::vector<CPoint> marks = Positions(CalMarkGridFor(0, 0, 0, gen), {0, 0, 1000, 1000});
  EXPECT_EQ(marks[1].x, 333);
  EXPECT_EQ(marks[2].x, 667);
}

}  // namespace
