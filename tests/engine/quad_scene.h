#pragma once

// A four-camera scene worked out in double precision, independent of the engine's fixed-point
// code: fingers (discs) in the screen plane and the shadow wedges each corner camera sees,
// as the ray directions the four-camera solver takes (radians from the +x axis, Q22). Cameras:
// R (0) at (+W/2, 0), L (1) at (-W/2, 0), C (2) at (+W/2, H), D (3) at (-W/2, H).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/calc_records.h"

namespace quadscene {

struct Disc {
  double x;
  double y;
  double r;
};

struct Frame {
  std::uint16_t counts[kCameraSlots] = {};
  PeakAngle lists[kCameraSlots][kShadowSlots] = {};
};

inline void CameraPosition(int camera, double w, double h, double* x, double* y) {
  *x = (camera == 0 || camera == 2) ? std::trunc(w / 2) : -std::trunc(w / 2);
  *y = camera >= 2 ? h : 0.0;
}

// The shadow wedges one camera sees, overlapping wedges merged, in the order of their in-edge.
inline std::vector<std::pair<double, double>> Wedges(int camera, double w, double h,
                                                     const std::vector<Disc>& discs) {
  double cx = 0;
  double cy = 0;
  CameraPosition(camera, w, h, &cx, &cy);
  std::vector<std::pair<double, double>> spans;
  for (const Disc& d : discs) {
    double dir = std::atan2(d.y - cy, d.x - cx);
    if (dir < 0) dir += 2 * std::numbers::pi;  // the far-edge cameras look toward -y
    const double half = std::asin(std::min(1.0, d.r / std::hypot(d.x - cx, d.y - cy)));
    spans.emplace_back(dir - half, dir + half);
  }
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<double, double>> merged;
  for (const auto& s : spans) {
    if (!merged.empty() && s.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, s.second);
    } else {
      merged.push_back(s);
    }
  }
  return merged;
}

inline Frame MakeFrame(double w, double h, const std::vector<Disc>& discs) {
  Frame f;
  for (int c = 0; c < kCameraSlots; ++c) {
    const auto wedges = Wedges(c, w, h, discs);
    const int n = std::min<int>(static_cast<int>(wedges.size()), kShadowSlots);
    f.counts[c] = static_cast<std::uint16_t>(n);
    for (int j = 0; j < n; ++j) {
      f.lists[c][j].angin = static_cast<std::int32_t>(wedges[j].first * 4194304.0);
      f.lists[c][j].angout = static_cast<std::int32_t>(wedges[j].second * 4194304.0);
      f.lists[c][j].peak = 800;
    }
  }
  return f;
}

// The worst case of the candidate search: four wide shadows on every camera, filling `fill` of
// each quarter of the camera's view, so that the wedges cross in many ghost polygons; with
// `stray`, camera C gets a narrow fifth shadow toward the screen's edge besides them.
inline Frame WideWedgeFrame(double w, double h, double fill, bool stray) {
  Frame f;
  (void)w, (void)h;
  // Each camera's view of the screen is a quarter turn: R from pi/2, L from 0, C from pi, D from 3pi/2.
  const double base[4] = {std::numbers::pi / 2, 0, std::numbers::pi, 3 * std::numbers::pi / 2};
  for (int c = 0; c < kCameraSlots; ++c) {
    f.counts[c] = 4;
    for (int j = 0; j < 4; ++j) {
      const double quarter = std::numbers::pi / 8;
      const double centre = base[c] + (j + 0.5) * quarter;
      f.lists[c][j].angin = static_cast<std::int32_t>((centre - fill * quarter / 2) * 4194304.0);
      f.lists[c][j].angout = static_cast<std::int32_t>((centre + fill * quarter / 2) * 4194304.0);
      f.lists[c][j].peak = 800;
    }
  }
  if (stray) {
    f.counts[2] = 5;
    f.lists[2][4].angin = static_cast<std::int32_t>((std::numbers::pi + 1.45) * 4194304.0);
    f.lists[2][4].angout = f.lists[2][4].angin + 2000;
    f.lists[2][4].peak = 300;
  }
  return f;
}

}  // namespace quadscene
