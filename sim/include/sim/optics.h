#pragma once

// Where a finger's shadow falls on a camera line. Cameras sit at the corners of the touch area:
// R (0) at (+W/2, 0), L (1) at (-W/2, 0), C (2) at (+W/2, H), D (3) at (-W/2, H), with W the camera
// distance and H = trunc(W x vertical ratio). A camera's angle is measured from the inward normal
// of its edge, positive toward the other camera of that edge; the lens maps a pixel p to that
// angle through x = (p - cp) p_h + x offset, angle = x (a0 + a1|x| + ... + a5|x|^5) + phy0.
#include <optional>
#include <vector>

#include "sim/model_table.h"
#include "sim/scene.h"

namespace sim {

struct CameraPlace {
  double x = 0;
  double y = 0;
};

struct ShadowSpan {
  double from = 0;  // pixel positions (pixel centres are whole numbers), from < to
  double to = 0;
};

CameraPlace cameraPlace(int camera, double width, double height);
// The angle at which the camera sees the point, or nothing when the point is not in front of it.
std::optional<double> cameraAngle(int camera, double width, double height, double x, double y);
double lensAngle(const LensDefaults& lens, double pixel);
// The pixel position of an angle, by bisection over the line (the lens is monotonic there);
// an angle beyond either end gives a position one pixel outside that end.
double lensPixel(const LensDefaults& lens, double angle, int pixels);
// The shadows of the fingers on one camera's line.
std::vector<ShadowSpan> shadowSpans(int camera, double width, double height, const LensDefaults& lens,
                                    int pixels, const std::vector<FingerAt>& fingers);

}  // namespace sim
