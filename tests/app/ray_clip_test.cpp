#include "app/ray_clip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct RayCase {
  const char* name;
  POINT camera;
  POINT corner;
  float angle;
  int hits;
  POINT end;
};

// Slopes of 1/2 and 2 meet the far side and the far edge of a 100 x 100 box at whole numbers; in
// float the tangent may land a hair below them and the end truncates, so ends are checked to 1.
const RayCase kRays[] = {
    {"vertical", {0, 0}, {100, 100}, 1.5707964f, 1, {0, 100}},
    {"almost vertical", {40, 0}, {100, 100}, 1.5707964f + 0.0009f, 1, {40, 100}},
    {"three quarter turn", {40, 100}, {100, 0}, 4.712389f, 1, {40, 0}},
    {"meets the far side", {0, 0}, {100, 100}, std::atan(0.5f), 1, {100, 50}},
    {"meets the far edge", {0, 0}, {100, 100}, std::atan(2.0f), 1, {50, 100}},
    {"flat", {0, 30}, {100, 100}, 0.0f, 1, {100, 30}},
    {"points away", {0, 0}, {100, 100}, std::atan(-1.0f), 0, {0, 0}},
};

TEST(RayClip, EndsOnTheBoxEdgeOrNowhere) {
  for (const RayCase& c : kRays) {
    POINT end{-1, -1};
    EXPECT_EQ(ClipRayToRect(c.camera, c.corner, c.angle, &end), c.hits) << c.name;
    if (c.hits) {
      EXPECT_NEAR(end.x, c.end.x, 1) << c.name;
      EXPECT_NEAR(end.y, c.end.y, 1) << c.name;
    }
  }
}

TEST(RayClip, FourCameraRightCameraLooksAcrossToTheFarLeftCorner) {
  // The right camera of a 32767-wide sensor with vertical ratio 0.5625 and its far corner; a ray
  // at 135 degrees falls 1721 units left of the centre on the far edge.
  POINT end{};
  ASSERT_EQ(ClipRayToRect({16383, 0}, {-16056, 18104}, FixedAngleToRadians(13176795 * 3 / 4), &end), 1);
  EXPECT_NEAR(end.x, -1721, 2);
  EXPECT_EQ(end.y, 18104);
}

TEST(RayClip, FixedAnglesAreQ22Radians) {
  EXPECT_FLOAT_EQ(FixedAngleToRadians(6588397), 1.5707964f);
  EXPECT_FLOAT_EQ(FixedAngleToRadians(-4194304), -1.0f);
}

}  // namespace
