#pragma once

namespace res {

// The 41 x 41 calibration marks (154 to 166) the mark window and the calibration screen draw.
void InstallCalMarkBitmaps();

}  // namespace res
