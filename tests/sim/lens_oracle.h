#pragma once

// The models' lens formula worked out by the tests themselves, independently of the sensor's
// optics: the angle of a pixel, and the pixel of an angle by Newton's method.
#include <array>
#include <cmath>

namespace sim_test {

struct Lens {
  double cp, ph, phy0;
  std::array<double, 6> a;
  double angle(double p) const {
    const double x = (p - cp) * ph;
    const double b = std::fabs(x);
    return x * (a[0] + a[1] * b + a[2] * b * b + a[3] * b * b * b + a[4] * b * b * b * b +
                a[5] * b * b * b * b * b) +
           phy0;
  }
  // Newton's method from the lens centre, with a numeric slope.
  double pixel(double target) const {
    double p = cp;
    for (int i = 0; i < 100; ++i) {
      const double slope = (angle(p + 0.01) - angle(p - 0.01)) / 0.02;
      p -= (angle(p) - target) / slope;
    }
    return p;
  }
};

// Lens floats of the model tables.
inline const std::array<double, 6> kA4{0.997721, 0.019169, -0.146358, 0.296642, -0.310016, 0.167675};
inline const std::array<double, 6> kA1{1.005057,   -0.002596598, 0.15571915,
                                       -0.5753758, 0.7292253,    -0.29667535};
inline const std::array<double, 6> kA7{1.011013, -0.108865, 0.153783, -0.458037, 0.161802, 0.169035};

inline Lens lensOf(int model, int camera) {
  const bool mirrored = camera == 1 || camera == 2;
  switch (model) {
    case 1:
      return {800, mirrored ? -0.0012115093 : 0.0012115093, 0.7854, kA1};
    case 7:
      return {600, mirrored ? -0.00163265 : 0.00163265, 0.785398, kA7};
    default:
      return {800, mirrored ? -0.00115942 : 0.00115942, 0.785398, kA4};
  }
}

}  // namespace sim_test
