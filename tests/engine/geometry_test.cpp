// Where the cameras and the screen's sides stand for a camera distance and vertical ratio.
#include <gtest/gtest.h>

#include "engine/camera_geometry.h"
#include "engine/fixed_math.h"

namespace {

TEST(CameraGeometry, CornersAndSidesOfTheWorkedExample) {
  CameraGeom cameras[4];
  CameraSide sides[4];
  SetupCameraGeometry(6144, 0.5625f, cameras, sides, 0);
  const std::uint32_t types[4] = {0, 1, 2, 3};
  const std::int32_t xs[4] = {3072, -3072, 3072, -3072};
  const std::int32_t ys[4] = {0, 0, 3456, 3456};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cameras[i].type, types[i]);
    EXPECT_EQ(cameras[i].x, xs[i]);
    EXPECT_EQ(cameras[i].y, ys[i]);
  }
  struct Side {
    std::int32_t length, angle, midX, midY, a, b;
    float cos, sin;
  };
  const Side expect[4] = {{6144, 0, 0, 0, 1, 0, 1.0f, 0.0f},
                          {3456, 6588397, 3072, 1728, 0, 2, 0.0f, 1.0f},
                          {6144, 13176795, 0, 3456, 2, 3, -1.0f, 0.0f},
                          {3456, 19765192, -3072, 1728, 3, 1, 0.0f, -1.0f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sides[i].length, expect[i].length) << i;
    EXPECT_EQ(sides[i].angle, expect[i].angle) << i;
    EXPECT_EQ(sides[i].midX, expect[i].midX) << i;
    EXPECT_EQ(sides[i].midY, expect[i].midY) << i;
    EXPECT_EQ(sides[i].cameraA, expect[i].a) << i;
    EXPECT_EQ(sides[i].cameraB, expect[i].b) << i;
    EXPECT_EQ(sides[i].cos, FixCos(sides[i].angle)) << "the engine's own cosine";
    EXPECT_NEAR(sides[i].cos, expect[i].cos, 1e-4) << i;
    EXPECT_NEAR(sides[i].sin, expect[i].sin, 1e-4) << i;
  }
}

TEST(CameraGeometry, HeightTruncatesAndOddDistancesStaySymmetric) {
  CameraGeom cameras[4];
  CameraSide sides[4];
  SetupCameraGeometry(32767, 0.5625f, cameras, sides, 0);  // 18431.4375
  EXPECT_EQ(cameras[2].y, 18431);
  EXPECT_EQ(cameras[0].x, 16383);
  EXPECT_EQ(cameras[1].x, -16383);
  EXPECT_EQ(sides[1].midY, 9215);
  SetupCameraGeometry(-5, 1.0f, cameras, sides, 0);
  EXPECT_EQ(cameras[0].x, -2) << "halves round toward zero";
  EXPECT_EQ(cameras[1].x, 2);
}

TEST(CameraGeometry, TwoCameraOnlyDropsTheFarEdgeAndEveryCallOverwrites) {
  CameraGeom cameras[4];
  CameraSide sides[4];
  SetupCameraGeometry(6144, 0.5625f, cameras, sides, 1);
  EXPECT_EQ(cameras[2].type, 255u);
  EXPECT_EQ(cameras[3].type, 255u);
  EXPECT_EQ(sides[0].length, 6144);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(sides[i].length, 0);
  EXPECT_EQ(FindCameraByType(kCameraRLow, cameras), 255u);
  SetupCameraGeometry(6144, 0.5f, cameras, sides, 0);
  EXPECT_EQ(cameras[3].type, 3u);
  EXPECT_EQ(cameras[3].y, 3072);
}

TEST(CameraGeometry, FindCameraByTypeTakesTheLastMatch) {
  CameraGeom cameras[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {255, 0, 0}};
  EXPECT_EQ(FindCameraByType(1, cameras), 2u);
  EXPECT_EQ(FindCameraByType(0, cameras), 0u);
  EXPECT_EQ(FindCameraByType(3, cameras), 255u);
}

}  // namespace
