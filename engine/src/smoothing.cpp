#include "engine/smoothing.h"

#include <cstdlib>

namespace {

// A change in any of these status bits (touch valid, calculation type bits) restarts a filter.
constexpr std::uint32_t kRestartBits = 0x4B007;

bool MustRestart(const TouchCoord& pos, std::uint32_t csts, int id, const CalcParams& params,
                 const SmoothFilter& f) {
  if (((csts ^ f.j_csts) & kRestartBits) != 0) return true;
  if (id != -1 && id != f.j_id) return true;
  if (params.smooth_reset > 0) {
    if (std::abs(f.xsav[0] - pos.xc) > params.smooth_reset) return true;
    if (std::abs(static_cast<int>(f.ysav[0]) - static_cast<int>(pos.yc)) > params.smooth_reset) return true;
  }
  return false;
}

}  // namespace

void SmoothPosition(const TouchCoord& pos, std::uint32_t csts, int count, int id, const CalcParams& params,
                    SmoothFilter& f, TouchCoord& out) {
  if (MustRestart(pos, csts, id, params, f)) {
    f.count = 1;
    f.xsav[0] = pos.xc;
    f.xsum = pos.xc;
    f.ysav[0] = pos.yc;
    f.ysum = pos.yc;
    out.xc = pos.xc;
    out.yc = pos.yc;
  } else {
    // The history holds 16 positions; a depth outside 1..16 (a record not yet filled) would
    // index outside it.
    const int depth = params.smooth_depth < 1
                          ? 1
                          : (params.smooth_depth > kSmoothHistory ? kSmoothHistory : params.smooth_depth);
    if (f.count < depth) {
      ++f.count;
    } else if (f.count == depth) {
      f.xsum -= f.xsav[f.count - 1];
      f.ysum -= f.ysav[f.count - 1];
    } else {
      // The depth was lowered: drop the two oldest so the window shrinks by one per call.
      f.xsum -= f.xsav[f.count - 1] + f.xsav[f.count - 2];
      f.ysum -= f.ysav[f.count - 1] + f.ysav[f.count - 2];
      --f.count;
    }
    for (int i = f.count - 1; i >= 1; --i) {
      f.xsav[i] = f.xsav[i - 1];
      f.ysav[i] = f.ysav[i - 1];
    }
    f.xsav[0] = pos.xc;
    f.ysav[0] = pos.yc;
    f.xsum += pos.xc;
    f.ysum += pos.yc;
    out.xc = static_cast<std::int16_t>(f.xsum / f.count);
    out.yc = static_cast<std::uint16_t>(f.ysum / f.count);
  }
  out.wdl = pos.wdl;
  out.wdr = pos.wdr;
  f.j_csts = csts;
  f.j_scnt = static_cast<std::int16_t>(count);
  f.j_id = static_cast<std::int16_t>(id);
}

void SmoothInvalidate(SmoothFilter& filter) {
  filter.j_csts &= ~1u;
}
