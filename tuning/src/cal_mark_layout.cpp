/*
 * Works out where calibration marks go on the screen and which grid node each mark stands for.
 * CalMarkGridFor sizes the grid from the generation settings, and CalMarkEdges turns margins in
 * units of 1/65535 into a pixel rectangle. CalMarkPositions spreads the marks over that rectangle
 * in the order CalMarkNode defines, and CalMarkOfNode reverses that order by search.
 */
#include "tuning/cal_mark_layout.h"

namespace {

constexpr int kMarginScale = 65535;

int MarginPixels(int margin, int size) {
  // Rounds to the nearest pixel. Example: margin 6554 on width 1920 gives (6554·1920 + 32767) /
  // 65535 = 192.
  return static_cast<int>((static_cast<long long>(margin) * size + kMarginScale / 2) / kMarginScale);
}

// Position i of n intervals between from and to, rounded to the nearest pixel.
int Between(int from, int to, int n, int i) {
  // Example: from 0 to 1000 over 3 intervals, i 1 gives (1000 + 1) / 3 = 333.
  return ((to - from) * i + n / 2) / n + from;
}

bool FourMarks(const CalMarkGrid& grid) {
  return grid.total == 4;
}

}  // namespace

CalMarkGrid CalMarkGridFor(int kind, int mode, int columnMajor, const CalibGenState& gen) {
  CalMarkGrid grid;
  grid.columnMajor = columnMajor != 0;
  // Any non-zero kind uses the basic grid. Mode 3 uses the edge set: the precise top row plus the
  // two bottom corners.
  if (kind != 0) {
    grid.columns = gen.basicNx + 1;
    grid.rows = gen.basicNy + 1;
    grid.total = grid.columns * grid.rows;
  } else if (mode == 3) {
    grid.columns = gen.preciseNx + 1;
    grid.rows = 2;
    grid.total = gen.preciseNx + 3;
    grid.edge = true;
  } else {
    grid.columns = gen.preciseNx + 1;
    grid.rows = gen.preciseNy + 1;
    grid.total = grid.columns * grid.rows;
  }
  // A grid of exactly four marks is always laid out as corners, never as the edge set.
  if (FourMarks(grid)) grid.edge = false;
  return grid;
}

RECT CalMarkEdges(const CalibGenState& gen, int width, int height) {
  return {MarginPixels(gen.marginX0, width), MarginPixels(gen.marginY0, height),
          MarginPixels(kMarginScale - gen.marginX1, width),
          MarginPixels(kMarginScale - gen.marginY1, height)};
}

void CalMarkPositions(const CalMarkGrid& grid, const RECT& e, CArray<POINT, POINT>& marks) {
  marks.RemoveAll();
  // The corners go top-left, bottom-left, bottom-right, top-right, the same order as kCorners in
  // CalMarkNode.
  if (FourMarks(grid)) {
    for (POINT p :
         {POINT{e.left, e.top}, POINT{e.left, e.bottom}, POINT{e.right, e.bottom}, POINT{e.right, e.top}})
      marks.Add(p);
    return;
  }
  const int nx = grid.columns - 1;
  const int ny = grid.rows - 1;
  if (grid.edge) {
    for (int i = 0; i <= nx; ++i) marks.Add(POINT{Between(e.left, e.right, nx, i), e.top});
    marks.Add(POINT{e.left, e.bottom});
    marks.Add(POINT{e.right, e.bottom});
    return;
  }
  for (int k = 0; k < grid.total; ++k) {
    const POINT node = CalMarkNode(grid, k);
    marks.Add(POINT{Between(e.left, e.right, nx, node.x), Between(e.top, e.bottom, ny, node.y)});
  }
}

POINT CalMarkNode(const CalMarkGrid& grid, int mark) {
  const int nx = grid.columns - 1;
  if (FourMarks(grid)) {
    constexpr POINT kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const POINT corner = kCorners[mark & 3];
    return {corner.x * nx, corner.y * (grid.rows - 1)};
  }
  if (grid.edge) {
    if (mark <= nx) return {mark, 0};
    // Mark nx+1 is the bottom-left corner and mark nx+2 the bottom-right.
    return {mark == nx + 1 ? 0 : nx, 1};
  }
  // Column-major order runs down each column first. Example: 3 rows, mark 4 gives node (1, 1).
  if (grid.columnMajor) return {mark / grid.rows, mark % grid.rows};
  return {mark % grid.columns, mark / grid.columns};
}

int CalMarkOfNode(const CalMarkGrid& grid, int column, int row) {
  for (int k = 0; k < grid.total; ++k) {
    const POINT node = CalMarkNode(grid, k);
    if (node.x == column && node.y == row) return k;
  }
  // -1 when no mark stands for the node.
  return -1;
}
