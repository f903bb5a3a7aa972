#include "engine/quad_candidates.h"

#include <algorithm>
#include <cmath>

#include "engine/fixed_math.h"
#include "engine/quad_tracker.h"

namespace {

// Crossings of nearly parallel edges lie anywhere: differences of positions wrap as on the sensor.
float Side(const QuadEdgeLine& line, const QuadVertex& v) {
  return line.cos * static_cast<float>(WrapSub(v.y, line.y)) -
         line.sin * static_cast<float>(WrapSub(v.x, line.x));
}

// The crossing of two edge lines; where they run parallel (only by rounding, since the vertex
// lies on one side and its neighbour on the other) the fallback point stays.
QuadVertex Crossing(const QuadEdgeLine& a, const QuadEdgeLine& b, const QuadVertex& fallback) {
  QuadVertex v = fallback;
  IntersectLines(static_cast<float>(a.x), static_cast<float>(a.y), a.cos, a.sin, static_cast<float>(b.x),
                 static_cast<float>(b.y), b.cos, b.sin, &v);
  return v;
}

// The quadrilateral where the wedge of camera 1's shadow j (edges a1, a2) crosses the wedge of
// camera 0's shadow k (edges b1, b2).
void WedgeQuad(const QuadEdgeLine& a1, const QuadEdgeLine& a2, int j, const QuadEdgeLine& b1,
               const QuadEdgeLine& b2, int k, QuadCandidate& out) {
  out = {};
  // Corner i and the edge that leaves it toward corner i + 1.
  const QuadEdgeLine* pairs[4][2] = {{&a1, &b2}, {&a1, &b1}, {&a2, &b1}, {&a2, &b2}};
  const QuadEdgeLine* leaving[4] = {&a1, &b1, &a2, &b2};
  for (int i = 0; i < 4; ++i) {
    const QuadEdgeLine& p = *pairs[i][0];
    const QuadEdgeLine& q = *pairs[i][1];
    if (IntersectLines(static_cast<float>(p.x), static_cast<float>(p.y), p.cos, p.sin,
                       static_cast<float>(q.x), static_cast<float>(q.y), q.cos, q.sin, &out.vertex[i]) == 0) {
      out = {};
      return;
    }
    out.line[i] = *leaving[i];
  }
  out.count = 4;
  out.shadow[1] = static_cast<std::int16_t>(j + 1);
  out.shadow[0] = static_cast<std::int16_t>(k + 1);
}

bool ClipByWedge(QuadCandidate& polygon, const QuadEdgeLine& in, const QuadEdgeLine& out) {
  ClipPolygonByEdge(polygon, in, true);
  if (polygon.count == 0) return false;
  ClipPolygonByEdge(polygon, out, false);
  return polygon.count != 0;
}

}  // namespace

int IntersectLines(float ax, float ay, float ca, float sa, float bx, float by, float cb, float sb,
                   QuadVertex* out) {
  const float det = sa * cb - ca * sb;
  if (std::fabs(det) < 1e-6f) return 0;
  const float x = (sa * cb * ax - ca * sb * bx + cb * ca * (by - ay)) / det;
  const float y = (-sa * sb * (bx - ax) + sa * cb * by - ca * sb * ay) / det;
  // Nearly parallel edges cross beyond 32 bits: such a crossing converts as the instruction does.
  out->x = TruncToInt32(x);
  out->y = TruncToInt32(y);
  return 1;
}

QuadEdgeLine MakeEdgeLine(const CameraGeom& camera, int cameraIndex, std::int32_t angle, int edgeCode) {
  return {camera.x, camera.y, angle, cameraIndex, edgeCode, FixCos(angle), FixSin(angle)};
}

void BuildWedgeQuad(const CameraGeom* cameras, const DualTrackedShadow& left, int j,
                    const DualTrackedShadow& right, int k, QuadCandidate& out) {
  WedgeQuad(MakeEdgeLine(cameras[1], 1, left.shadow.angin, 2 * j),
            MakeEdgeLine(cameras[1], 1, left.shadow.angout, 2 * j + 1), j,
            MakeEdgeLine(cameras[0], 0, right.shadow.angin, 2 * k),
            MakeEdgeLine(cameras[0], 0, right.shadow.angout, 2 * k + 1), k, out);
}

void ClipPolygonByEdge(QuadCandidate& polygon, const QuadEdgeLine& cut, bool inEdge) {
  const int n = polygon.count;
  bool inside[kQuadMaxVertices] = {};
  int insideCount = 0;
  for (int i = 0; i < n; ++i) {
    const float s = Side(cut, polygon.vertex[i]);
    inside[i] = inEdge ? s >= -1e-6f : s <= 1e-6f;
    insideCount += inside[i] ? 1 : 0;
  }
  if (insideCount == n) return;
  if (insideCount == 0) {
    polygon.count = 0;
    return;
  }
  // A convex polygon leaves one run of outside vertices: it lies between the inside vertex
  // `enter` and the inside vertex after `leave`.
  int enter = 0;
  while (!(inside[enter] && !inside[(enter + 1) % n])) ++enter;
  int leave = (enter + 1) % n;
  while (!inside[(leave + 1) % n]) leave = (leave + 1) % n;
  const int newCount = insideCount + 2;
  if (newCount > kQuadMaxVertices) return;  // four clips of a quadrilateral never get here

  const QuadVertex first = Crossing(cut, polygon.line[enter], polygon.vertex[(enter + 1) % n]);
  const QuadVertex second = Crossing(cut, polygon.line[leave], polygon.vertex[leave]);
  const QuadEdgeLine leaveLine = polygon.line[leave];
  QuadVertex vertex[kQuadMaxVertices];
  QuadEdgeLine line[kQuadMaxVertices];
  int m = 0;
  for (int i = 0; i < n; ++i) {
    if (!inside[i]) continue;
    vertex[m] = polygon.vertex[i];
    line[m++] = polygon.line[i];
    if (i == enter) {
      vertex[m] = first;
      line[m++] = cut;
      vertex[m] = second;
      line[m++] = leaveLine;
    }
  }
  std::copy(vertex, vertex + m, polygon.vertex);
  std::copy(line, line + m, polygon.line);
  polygon.count = m;
}

bool ClipPolygonByWedge(QuadCandidate& polygon, const CameraGeom& camera, int cameraIndex,
                        const DualTrackedShadow& shadow, int shadowIndex) {
  return ClipByWedge(polygon, MakeEdgeLine(camera, cameraIndex, shadow.shadow.angin, 2 * shadowIndex),
                     MakeEdgeLine(camera, cameraIndex, shadow.shadow.angout, 2 * shadowIndex + 1));
}

bool PolygonCentroidSize(const QuadCandidate& polygon, const CameraGeom* cameras,
                         const DualTrackedShadow (*selected)[4], QuadCandidateResult& out) {
  if (polygon.count < 3) return false;
  std::int64_t sx = 0;
  std::int64_t sy = 0;
  for (int i = 0; i < polygon.count; ++i) sx += polygon.vertex[i].x, sy += polygon.vertex[i].y;
  out.x = static_cast<std::int32_t>(sx / polygon.count);
  out.y = static_cast<std::int32_t>(sy / polygon.count);
  for (int c = 0; c < kCameraSlots; ++c) {
    out.size[c] = 0;
    if (polygon.shadow[c] == 0) continue;
    const DualShadow& s = selected[c][polygon.shadow[c] - 1].shadow;
    const float distance = std::hypot(static_cast<float>(WrapSub(out.x, cameras[c].x)),
                                      static_cast<float>(WrapSub(out.y, cameras[c].y)));
    const float size = FixSin(WrapHalfDifference(s.angout, s.angin)) * distance * 2.0f;
    out.size[c] = static_cast<std::int16_t>(std::clamp(size, -32768.0f, 32767.0f));
  }
  return true;
}

int BuildQuadCandidates(const CameraGeom* cameras, const QuadSelection& sel, QuadCandidate* first,
                        QuadCandidate* second, int capacity, QuadCandidate** result) {
  // Each shadow edge's line once: the clips visit a far-edge camera's edges for every candidate.
  QuadEdgeLine edges[kCameraSlots][4][2];
  for (int cam = 0; cam < kCameraSlots; ++cam) {
    for (int j = 0; j < sel.counts[cam]; ++j) {
      const DualShadow& shadow = sel.shadows[cam][j].shadow;
      edges[cam][j][0] = MakeEdgeLine(cameras[cam], cam, shadow.angin, 2 * j);
      edges[cam][j][1] = MakeEdgeLine(cameras[cam], cam, shadow.angout, 2 * j + 1);
    }
  }
  QuadCandidate* list = first;
  QuadCandidate* next = second;
  int count = 0;
  for (int j = 0; j < sel.counts[1]; ++j) {
    for (int k = 0; k < sel.counts[0] && count < capacity; ++k) {
      WedgeQuad(edges[1][j][0], edges[1][j][1], j, edges[0][k][0], edges[0][k][1], k, list[count]);
      if (list[count].count != 0) ++count;
    }
  }
  for (int cam = 2; cam < kCameraSlots; ++cam) {
    int made = 0;
    for (int i = 0; i < count; ++i) {
      for (int l = 0; l < sel.counts[cam] && made < capacity; ++l) {
        next[made] = list[i];
        if (!ClipByWedge(next[made], edges[cam][l][0], edges[cam][l][1])) continue;
        next[made].shadow[cam] = static_cast<std::int16_t>(l + 1);
        ++made;
      }
    }
    std::swap(list, next);
    count = made;
  }
  *result = list;
  return count;
}
