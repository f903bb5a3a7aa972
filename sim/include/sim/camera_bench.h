#pragma once

// The camera-module test bench: what a camera module on the operator's bench shows besides the
// light line. Per camera a dark level of its own for every pixel column, a diffuser lit by the
// sensor's LED that lights every row of the 2D image evenly, and columns of the image sensor that
// answer brighter or darker than their neighbours. Everything is off by default, so a sensor
// off the bench shows none of it.
#include <array>
#include <vector>

namespace sim {

// A column of the image sensor whose pixels of the 2D image answer `percent` brighter (a negative
// percent: darker) than they should.
struct ColumnDefect {
  int column = 0;
  double percent = 0;
};

struct CameraBench {
  // The dark level at offset 0 of each pixel column, counted as the host receives the camera's
  // line in the model's own orientation; empty: the model's own level for every column. Columns
  // beyond the list keep the model's level.
  std::vector<double> darkLevels;
  // Light over the dark level in every row of the 2D image while the LED is on, at the model's
  // power-on gain, integration width and LED intensity; it scales with them as the light line does.
  double flatLight = 0;
  std::vector<ColumnDefect> defects;

  double darkAt(int column, double modelLevel) const;
  // What a column's defect multiplies its 2D pixels by: 1 + percent / 100, or 1 without a defect.
  double defectFactor(int column) const;
};

using Bench = std::array<CameraBench, 4>;

}  // namespace sim
