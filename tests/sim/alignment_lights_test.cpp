// The four-camera sensor's light-line patterns: which alignment lights each pattern lights, and
// where a camera's 2D image shows them, worked out here from the geometry and the lens formula.
#include "sim/alignment_lights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "lens_oracle.h"
#include "sim/line_renderer.h"
#include "sim/model_table.h"
#include "sim/settings.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

TEST(AlignmentLights, BitZeroTurnsTheLightLinesOffAndEachLightNeedsBothOfItsBitsClear) {
  struct Case {
    int pattern;
    bool off, edges, sides, corners;
  };
  for (const Case& c :
       {Case{0, false, false, false, false}, Case{2, false, false, false, false},
        Case{1, true, true, true, true}, Case{3, true, true, false, false}, Case{9, true, false, true, false},
        Case{5, true, false, false, true}, Case{15, true, false, false, false}}) {
    SCOPED_TRACE(c.pattern);
    const auto pattern = static_cast<std::uint8_t>(c.pattern);
    EXPECT_EQ(sim::lightLinesOff(pattern), c.off);
    const sim::AlignmentLights lights = sim::alignmentLights(pattern);
    EXPECT_EQ(lights.cameraEdges, c.edges);
    EXPECT_EQ(lights.sides, c.sides);
    EXPECT_EQ(lights.corners, c.corners);
  }
}

class AlignmentImage : public ::testing::Test {
 protected:
  const sim::ModelInfo& model = sim::modelInfo(8);
  sim::SensorSettings settings = sim::powerOnSettings(model);
  sim::SensorConfig config;
  sim::Noise noise{1};

  // The image row through camera's light line under the pattern.
  std::vector<std::uint8_t> Row(int camera, int pattern) {
    settings.lightPattern = static_cast<std::uint8_t>(pattern);
    const sim::LineRenderer renderer(model, settings, config);
    return renderer.imageRow(camera, config.lightLines[static_cast<std::size_t>(camera)].vpos, {}, noise);
  }
  static bool Lit(std::uint8_t sample) { return sample >= 150; }
  // First and last lit pixel within [from, to).
  static std::pair<int, int> LitRun(const std::vector<std::uint8_t>& row, int from, int to) {
    int first = -1, last = -1;
    for (int x = from; x < to; ++x) {
      if (!Lit(row[static_cast<std::size_t>(x)])) continue;
      if (first < 0) first = x;
      last = x;
    }
    return {first, last};
  }
  double FarCorner() const {
    const double width = model.cameraDistance;
    const double height = std::trunc(static_cast<float>(model.cameraDistance) * settings.verticalRatio);
    return std::atan2(width, height);
  }
};

TEST_F(AlignmentImage, EachPatternShowsItsLightsWhereTheGeometryPutsThem) {
  for (int camera = 0; camera < 4; ++camera) {
    SCOPED_TRACE(camera);
    const sim_test::Lens lens = sim_test::lensOf(8, camera);
    const double atZero = lens.pixel(0), atHalfPi = lens.pixel(kHalfPi), atCorner = lens.pixel(FarCorner());
    // Looking along its camera edge (pi/2) and beyond: lit from there on; dark just before.
    const auto edges = Row(camera, 3);
    const double edgeStart = atHalfPi;
    const bool rising = atHalfPi > atZero;
    for (double offset : {-3.0, 3.0}) {
      const int x = static_cast<int>(std::lround(edgeStart + offset));
      EXPECT_EQ(Lit(edges[static_cast<std::size_t>(x)]), rising ? offset > 0 : offset < 0)
          << "edge " << offset;
    }
    // Looking along its side edge (0) and beyond, under the side pattern.
    const auto sides = Row(camera, 9);
    for (double offset : {-3.0, 3.0}) {
      const int x = static_cast<int>(std::lround(atZero + offset));
      EXPECT_EQ(Lit(sides[static_cast<std::size_t>(x)]), rising ? offset < 0 : offset > 0)
          << "side " << offset;
    }
    // The far corner's light, centred on the diagonal, alone in the middle half of the line.
    const auto corners = Row(camera, 5);
    const auto [first, last] = LitRun(corners, 400, 1200);
    ASSERT_GE(first, 0);
    EXPECT_NEAR((first + last) / 2.0, atCorner, 1.0);
    EXPECT_LT(last - first, 40);
  }
}

TEST_F(AlignmentImage, TheLightLinesShowOnlyWithBitZeroClear) {
  const auto normal = Row(0, 0);
  EXPECT_GT(std::count_if(normal.begin(), normal.end(), [](std::uint8_t s) { return Lit(s); }),
            static_cast<std::ptrdiff_t>(normal.size() / 2));
  // Only the dark level with every alignment light off as well.
  const auto dark = Row(0, 15);
  EXPECT_TRUE(std::all_of(dark.begin(), dark.end(), [](std::uint8_t s) { return s < 20; }));
}

}  // namespace
