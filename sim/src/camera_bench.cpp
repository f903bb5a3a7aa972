/*
 * Per-column bench effects of one camera: measured dark levels and gain defects.
 */
#include "sim/camera_bench.h"

namespace sim {

double CameraBench::darkAt(int column, double modelLevel) const {
  if (column < 0 || static_cast<std::size_t>(column) >= darkLevels.size()) return modelLevel;
  return darkLevels[static_cast<std::size_t>(column)];
}

double CameraBench::defectFactor(int column) const {
  double factor = 1.0;
  // Defects on one column compound: +10 and -10 percent give 0.99.
  for (const ColumnDefect& defect : defects)
    if (defect.column == column) factor *= 1.0 + defect.percent / 100.0;
  return factor;
}

}  // namespace sim
