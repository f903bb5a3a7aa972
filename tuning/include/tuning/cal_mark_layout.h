#pragma once

// Where the calibration screen puts its + marks and which node of the measured grid each mark
// stands for. Three layouts: four corner marks whenever there are four marks in all; the edge
// layout of the precise calibration's mode 3 (the top row, then the two bottom corners); and the
// full grid, visited row by row or column by column.
#include "device/calib_gen_state.h"
#include "win/collections.h"
#include "win/types.h"

struct CalMarkGrid {
  int columns = 2;
  int rows = 2;
  int total = 4;
  bool edge = false;         // precise mode 3 with more than four marks
  bool columnMajor = false;  // full grid only
};

// kind 0 precise, 1 basic; mode the calculator's (3: edge).
CalMarkGrid CalMarkGridFor(int kind, int mode, int columnMajor, const CalibGenState& gen);

// The pixel edges of the outer marks from the margins: left, top, right, bottom.
RECT CalMarkEdges(const CalibGenState& gen, int width, int height);

// The marks' screen positions in visiting order.
void CalMarkPositions(const CalMarkGrid& grid, const RECT& edges, CArray<POINT, POINT>& marks);

// The grid node of a mark: x the column, y the row.
POINT CalMarkNode(const CalMarkGrid& grid, int mark);
// The mark of a grid node, or -1 when no mark stands for it.
int CalMarkOfNode(const CalMarkGrid& grid, int column, int row);
