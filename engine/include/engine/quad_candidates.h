#pragma once

// The touch candidates of the four-camera solver: every pair of an L and an R shadow spans a
// quadrilateral where their wedges cross; each far-edge camera's wedges clip it further.
#include <cstdint>

#include "engine/calc_records.h"
#include "engine/dual_tracker.h"

constexpr int kQuadMaxCandidates = 96;
constexpr int kQuadMaxVertices = 8;

// The line an edge of a candidate polygon lies on: a shadow edge of one camera.
struct QuadEdgeLine {
  std::int32_t x;  // the camera's position
  std::int32_t y;
  std::int32_t angle;  // Q22
  std::int32_t camera;
  std::int32_t edgeCode;  // 2 x shadow index, + 1 for the out-edge
  float cos;
  float sin;
};

struct QuadVertex {
  std::int32_t x;
  std::int32_t y;
};

struct QuadCandidate {
  std::int32_t count;  // vertices; 0 = empty
  QuadVertex vertex[kQuadMaxVertices];
  QuadEdgeLine line[kQuadMaxVertices];  // the edge that starts at each vertex
  std::int16_t shadow[kCameraSlots];    // shadow index + 1 per camera, 0 = none
  std::uint8_t uniqueMask;              // bit c: the only candidate using its camera-c shadow
  std::uint8_t uniqueCount;
};

struct QuadCandidateResult {
  std::int32_t x;
  std::int32_t y;
  std::int16_t size[kCameraSlots];
};

// 1 and the crossing, or 0 when the lines are parallel.
int IntersectLines(float ax, float ay, float ca, float sa, float bx, float by, float cb, float sb,
                   QuadVertex* out);
QuadEdgeLine MakeEdgeLine(const CameraGeom& camera, int cameraIndex, std::int32_t angle, int edgeCode);
// camera 1 (shadow j) against camera 0 (shadow k); an empty candidate when two edges are parallel.
void BuildWedgeQuad(const CameraGeom* cameras, const DualTrackedShadow& left, int j,
                    const DualTrackedShadow& right, int k, QuadCandidate& out);
// Clips by one half-plane of a shadow edge; the count drops to 0 when nothing is left.
void ClipPolygonByEdge(QuadCandidate& polygon, const QuadEdgeLine& cut, bool inEdge);
// false when the polygon is empty after the in-edge or the out-edge.
bool ClipPolygonByWedge(QuadCandidate& polygon, const CameraGeom& camera, int cameraIndex,
                        const DualTrackedShadow& shadow, int shadowIndex);
struct QuadSelection;
// Every candidate of the selected shadows, one shadow of each camera, in the order L x R, then
// each far-edge camera's shadows; at most `capacity` (further ones are dropped). first and
// second are tables of `capacity` entries; *result points to the one holding the candidates.
int BuildQuadCandidates(const CameraGeom* cameras, const QuadSelection& selection, QuadCandidate* first,
                        QuadCandidate* second, int capacity, QuadCandidate** result);
// false (no result) for fewer than three vertices.
bool PolygonCentroidSize(const QuadCandidate& polygon, const CameraGeom* cameras,
                         const DualTrackedShadow (*selected)[4], QuadCandidateResult& out);
