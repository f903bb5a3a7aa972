// The checks of a measured grid and the texts of the calculator's errors.
#include <cstdlib>

#include "tuning/cal_calculator.h"

namespace {

// Each buffer row is read as an array of POINT. The first index is the grid row and the second is
// the node within that row.
const POINT& At(const C2DBuffer& g, int row, int column) {
  return static_cast<const POINT*>(g.Row(row))[column];
}

// Packs a node with its column in the low 16 bits and its row in the high 16 bits.
// FormatGridErrors and the screen's ErrorNode unpack it the same way. Example: column 3, row 2
// gives 0x00020003.
UINT Entry(int column, int row) {
  return static_cast<UINT>(column & 0xFFFF) | (static_cast<UINT>(row & 0xFFFF) << 16);
}

// Lists every node of the full grid that is not strictly inside its row and column neighbours.
bool ListOutOfOrder(int nx, int ny, const C2DBuffer& M, int* count, UINT* list) {
  // Walks all (nx+1)×(ny+1) nodes and appends each bad node at most once, so the list must have
  // room for that many entries.
  for (int i = 0; i <= ny; ++i) {
    for (int j = 0; j <= nx; ++j) {
      const POINT& p = At(M, i, j);
      // A node is bad when its x is not strictly between its left and right neighbours' x, or its
      // y is not strictly between the y of the nodes above and below. Edge nodes skip the
      // neighbour they lack. Both nodes of a crossed pair get listed.
      const bool bad = (j > 0 && At(M, i, j - 1).x >= p.x) || (j < nx && p.x >= At(M, i, j + 1).x) ||
                       (i > 0 && At(M, i - 1, j).y >= p.y) || (i < ny && p.y >= At(M, i + 1, j).y);
      if (bad) list[(*count)++] = Entry(j, i);
    }
  }
  // The count is only added to here, so callers must reset it first.
  return *count > 0;
}

// Half a cell of the measured corners, by integer division.
POINT Tolerance(int nx, int ny, POINT tl, POINT br) {
  // Example: tl (100, 50), br (900, 650), nx 4, ny 3 gives (800/8, 600/6) = (100, 100).
  return {(br.x - tl.x) / (2 * nx), (br.y - tl.y) / (2 * ny)};
}

bool OffPlace(const POINT& m, const POINT& u, POINT tol) {
  // Off place when either axis differs from the second point by at least the tolerance on that
  // axis.
  return std::labs(static_cast<long>(u.x) - m.x) >= tol.x || std::labs(static_cast<long>(u.y) - m.y) >= tol.y;
}

}  // namespace

// The corners are checked before any node. A box that is not strictly left-above to right-below
// returns the x or y code with count 0.
CalErrorCode CCalCalculator::CheckGridOrder(int nx, int ny, const C2DBuffer& M, POINT tl, POINT br,
                                            int* count, UINT* list) {
  *count = 0;
  if (tl.x >= br.x) return kCalErrMinMaxX;
  if (tl.y >= br.y) return kCalErrMinMaxY;
  return ListOutOfOrder(nx, ny, M, count, list) ? kCalErrNodeOrder : kCalSuccess;
}

// The gap pass runs only on a grid that is fully in order, so an order error lists only order
// faults. Gap entries go onto the list that CheckGridOrder reset.
CalErrorCode CCalCalculator::CheckGrid(int nx, int ny, const C2DBuffer& M, const C2DBuffer& U, POINT tl,
                                       POINT br, int* count, UINT* list) {
  const CalErrorCode order = CheckGridOrder(nx, ny, M, tl, br, count, list);
  if (order != kCalSuccess) return order;
  const POINT tol = Tolerance(nx, ny, tl, br);
  for (int i = 0; i <= ny; ++i) {
    for (int j = 0; j <= nx; ++j) {
      if (OffPlace(At(M, i, j), At(U, i, j), tol)) list[(*count)++] = Entry(j, i);
    }
  }
  return *count > 0 ? kCalErrNodeGap : kCalSuccess;
}

// Only row 0 is checked node by node. Lower rows take part only through the bottom corners at row
// ny.
CalErrorCode CCalCalculator::CheckEdgeOrder(int nx, int ny, const C2DBuffer& M, POINT tl, POINT br,
                                            int* count, UINT* list) {
  *count = 0;
  // The bottom-left node is read before the corner checks, so M must already hold row ny.
  const POINT& bl = At(M, ny, 0);
  if (tl.x >= br.x) return kCalErrMinMaxX;
  if (tl.y >= br.y) return kCalErrMinMaxY;
  // The bottom-left node must also lie left of br and below tl.
  if (bl.x >= br.x) return kCalErrMinMaxX;
  if (tl.y >= bl.y) return kCalErrMinMaxY;
  for (int j = 0; j <= nx; ++j) {
    const POINT& p = At(M, 0, j);
    // A top-row node is also bad when it is at or below the bottom edge br.y.
    if ((j > 0 && At(M, 0, j - 1).x >= p.x) || (j < nx && p.x >= At(M, 0, j + 1).x) || p.y >= br.y) {
      list[(*count)++] = Entry(j, 0);
    }
  }
  return *count > 0 ? kCalErrNodeOrder : kCalSuccess;
}

CalErrorCode CCalCalculator::CheckEdgeGrid(int nx, int ny, const C2DBuffer& M, const C2DBuffer& U, POINT tl,
                                           POINT br, int* count, UINT* list) {
  const CalErrorCode order = CheckEdgeOrder(nx, ny, M, tl, br, count, list);
  if (order != kCalSuccess) return order;
  const POINT tol = Tolerance(nx, ny, tl, br);
  for (int j = 0; j <= nx; ++j) {
    if (OffPlace(At(M, 0, j), At(U, 0, j), tol)) list[(*count)++] = Entry(j, 0);
  }
  // Only the two bottom corners of the lower row are gap-checked, and they are listed with row ny.
  if (OffPlace(At(M, ny, 0), At(U, ny, 0), tol)) list[(*count)++] = Entry(0, ny);
  if (OffPlace(At(M, ny, nx), At(U, ny, nx), tol)) list[(*count)++] = Entry(nx, ny);
  return *count > 0 ? kCalErrNodeGap : kCalSuccess;
}

// Writes one "(column, row) -> (x, y)" item per listed node, taken from M. Codes other than
// success, order or gap, or an empty list, leave the message as it was, so text set by
// GetErrorText stands.
void CCalCalculator::FormatGridErrors(const C2DBuffer& M, CalErrorCode code, int count, const UINT* list,
                                      CString& message) {
  if (code == kCalSuccess) {
    message.Empty();
    return;
  }
  if ((code != kCalErrNodeOrder && code != kCalErrNodeGap) || count < 1) return;
  message.Empty();
  for (int k = 0; k < count; ++k) {
    // The length is tested before each item, so the item that crosses 1199 characters is still
    // written before the marker ends the text.
    if (message.GetLength() > 1199) {
      message += u", more errors...";
      return;
    }
    if (k > 0) message += u", ";
    const int column = static_cast<int>(list[k] & 0xFFFF);
    const int row = static_cast<int>(list[k] >> 16);
    const POINT& p = At(M, row, column);
    message.AppendFormat(u"(%d, %d) -> (%d, %d) ", column, row, static_cast<int>(p.x), static_cast<int>(p.y));
  }
}

void CCalCalculator::GetErrorText(CalErrorCode code, CString& message) {
  switch (code) {
    case kCalErrNodeOrder:
    case kCalErrNodeGap:
      // Order and gap codes keep the node list that FormatGridErrors built.
      return;
    case kCalErrInput:
      message = u"ERR : input parameter(s).";
      return;
    case kCalErrMinMaxX:
      message = u"ERR : minimum x is greater than maximum x.";
      return;
    case kCalErrMinMaxY:
      message = u"ERR : minimum y is greater than maximum y.";
      return;
    case kCalErrAngleCalc:
      message = u"ERR : can't calculate the angle adjust parameter.";
      return;
    case kCalErrDeltaL:
      message = u"ERR : too large deltaL in the angle adjust parameter.";
      return;
    case kCalErrDeltaR:
      message = u"ERR : too large deltaR in the angle adjust parameter.";
      return;
    case kCalErrDeltaD:
      message = u"ERR : too large deltaD in the angle adjust parameter.";
      return;
    default:
      message = u"undefined err.";
      return;
  }
}
