// Where the cameras and the screen's sides stand for a camera distance and vertical ratio.
#include <gtest/gtest.h>

#include <limits>

#include "engine/camera_geometry.h"
#include "engine/fixed_math.h"
#include "engine/quad_pipeline.h"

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

// Each camera's edge angles become ray directions from its own base; a shadow running past
// either end of the detection window is marked.
TEST(QuadAngles, DirectionsByCameraTypeAndCutShadows) {
  CameraGeom cameras[4];
  CameraSide sides[4];
  SetupCameraGeometry(6144, 0.5625f, cameras, sides, 0);
  CalcParams params{};
  CalcWork work{};
  CalcResult result{};
  for (int c = 0; c < 4; ++c) {
    params.cam[c].first = 100;
    params.cam[c].last = 1400;
    work.scntCam[c] = 1;
    ShadowRecord& s = work.shadows[c][0];
    s.phi1 = 1000000 + c, s.phi2 = 2000000 + c;
    s.phi1flg = s.phi2flg = 1;  // angles already known this frame
    s.pv = static_cast<std::int16_t>(500 + c);
    s.en1 = c == 1 ? 99 : 100;
    s.en2 = c == 2 ? 1401 : 1400;
  }
  work.scntCam[3] = 2;
  work.shadows[3][1] = work.shadows[3][0];
  work.shadows[3][1].en1 = 50, work.shadows[3][1].en2 = 1500;
  ConvertQuadAngles(4, params, cameras, work, result);
  const std::int32_t in[4] = {6588397 + 1000000, 6588397 - 1000001, 19765192 - 1000002, 19765192 + 1000003};
  const std::int32_t out[4] = {6588397 + 2000000, 6588397 - 2000001, 19765192 - 2000002, 19765192 + 2000003};
  const std::int16_t partial[4] = {0, 1, 2, 0};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(work.quadAngles[c][0].angin, in[c]) << c;
    EXPECT_EQ(work.quadAngles[c][0].angout, out[c]) << c;
    EXPECT_EQ(work.quadAngles[c][0].partial_flg, partial[c]) << c;
    EXPECT_EQ(work.quadAngles[c][0].peak, 500 + c);
    EXPECT_EQ(work.quadAngles[c][0].ang, 0);
    EXPECT_EQ(result.scntCam[c], work.scntCam[c]);
  }
  EXPECT_EQ(work.quadCount[3], 2);
  EXPECT_EQ(work.quadAngles[3][1].partial_flg, 3);

  cameras[2].type = kCameraNone;  // no base for a camera the geometry does not place
  ConvertQuadAngles(4, params, cameras, work, result);
  EXPECT_EQ(work.quadAngles[2][0].angin, 0);
  EXPECT_EQ(work.quadCount[2], 1);
  ConvertQuadAngles(2, params, cameras, work, result);
  EXPECT_EQ(work.quadCount[2], 0) << "cameras past the model's count are cleared";
}

// A lens no camera has (an angle offset of 1000 rad converts to the indefinite integer) puts the
// edge angles anywhere in 32 bits: each direction wraps around its base as on the sensor.
TEST(QuadAngles, EdgeAnglesAnywhereWrapAroundTheirBase) {
  CameraGeom cameras[4];
  CameraSide sides[4];
  SetupCameraGeometry(6144, 0.5625f, cameras, sides, 0);
  CalcParams params{};
  CalcWork work{};
  CalcResult result{};
  for (int c = 0; c < 4; ++c) {
    params.cam[c].last = 1400;
    work.scntCam[c] = 1;
    ShadowRecord& s = work.shadows[c][0];
    s.phi1 = INT32_MIN, s.phi2 = INT32_MAX;
    s.phi1flg = s.phi2flg = 1;
  }
  ConvertQuadAngles(4, params, cameras, work, result);
  // The base plus or minus the angle, kept to its low 32 bits.
  const auto wrapped = [](std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  };
  const std::int64_t base[4] = {6588397, 6588397, 19765192, 19765192};
  const int direction[4] = {1, -1, -1, 1};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(work.quadAngles[c][0].angin, wrapped(base[c] + direction[c] * std::int64_t{INT32_MIN})) << c;
    EXPECT_EQ(work.quadAngles[c][0].angout, wrapped(base[c] + direction[c] * std::int64_t{INT32_MAX})) << c;
  }
}

// A vertical ratio no screen has still places the far edge where the conversion instruction puts
// it, rather than converting out of range.
TEST(CameraGeometry, RatiosBeyondThirtyTwoBitsGiveTheIndefiniteHeight) {
  CameraGeom cameras[4];
  CameraSide sides[4];
  for (const float ratio : {1e6f, -1e6f, std::numeric_limits<float>::quiet_NaN()}) {
    SetupCameraGeometry(32767, ratio, cameras, sides, 0);
    EXPECT_EQ(cameras[2].y, INT32_MIN) << ratio;
    EXPECT_EQ(sides[1].length, INT32_MIN) << ratio;
  }
}

}  // namespace
