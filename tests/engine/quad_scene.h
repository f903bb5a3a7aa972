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

// The worst case of the candidate search: four wide shadows on every camera, each camera's
// boundaries (radians from the start of its quarter-turn view of the screen) placed so that
// the wedges cross in 162 ghost polygons, more than the solver's table holds; with `stray`,
// camera C's first shadow is a narrow one that few of them use.
inline Frame AdversarialFrame(bool stray) {
  static constexpr double kCuts[4][5] = {{-0.1550, 0.2412, 1.3238, 1.3339, 1.7936},
                                         {-0.2500, -0.2424, 0.5750, 1.4247, 1.8200},
                                         {-0.0279, 0.4681, 0.4809, 0.4829, 1.2803},
                                         {-0.2067, 0.4310, 0.4421, 0.5647, 1.7903}};
  const double pi = std::numbers::pi;
  // The views start at the ray directions R pi/2, L 0, C pi, D 3pi/2.
  const double base[4] = {pi / 2, 0, pi, 3 * pi / 2};
  Frame f;
  auto set = [&](int c, int j, double from, double to) {
    f.lists[c][j].angin = static_cast<std::int32_t>((base[c] + from) * 4194304.0);
    f.lists[c][j].angout = static_cast<std::int32_t>((base[c] + to) * 4194304.0);
    f.lists[c][j].peak = 800;
  };
  for (int c = 0; c < kCameraSlots; ++c) {
    f.counts[c] = 4;
    for (int j = 0; j < 4; ++j) set(c, j, kCuts[c][j] + 0.0005, kCuts[c][j + 1] - 0.0005);
  }
  if (stray) set(2, 0, 0.9, 0.902);
  return f;
}

}  // namespace quadscene
