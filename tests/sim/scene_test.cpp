// The scene: shadow edges where the camera geometry and the lens put them, and camera levels
// that follow the capture settings. The expectations are computed here from the geometry and
// lens formulas, independently of the sensor's optics.
#include <cmath>

#include "frame_decoder.h"
#include "lens_oracle.h"
#include "sim_support.h"

namespace {

using sim_test::address;
using sim_test::decode;
using sim_test::layoutOf;
using sim_test::send;
using sim_test::SensorTest;

using sim_test::Lens;
using sim_test::lensOf;

// Pixel positions of one shadow's two edges on a camera's line, with from never greater than to.
struct Edges {
  double from, to;
};

// Camera R at (W/2, 0), L at (-W/2, 0), C at (W/2, H), D at (-W/2, H); angles from the edge's
// inward normal toward the other camera of the edge.
Edges expectedEdges(int model, int camera, double W, double H, double x, double y, double r) {
  // The finger centre's distance from the camera across the edge and along the edge's inward
  // normal; H only enters for cameras 2 and 3 (away = H - y).
  double across, away;
  switch (camera) {
    case 0:
      across = W / 2 - x, away = y;
      break;
    case 1:
      across = x + W / 2, away = y;
      break;
    case 2:
      across = W / 2 - x, away = H - y;
      break;
    default:
      across = x + W / 2, away = H - y;
      break;
  }
  // The finger's circle subtends an angle of half = asin(r / distance) on each side of its centre
  // direction; at a distance of 10000 with r = 200 that is asin(0.02), about 0.02 rad.
  const double centre = std::atan2(across, away);
  const double half = std::asin(r / std::hypot(across, away));
  // Mirrored cameras have a negative pixel pitch, so the lower angle can map to the higher pixel;
  // the min and max below put the pair back in order.
  const Lens lens = lensOf(model, camera);
  const double a = lens.pixel(centre - half);
  const double b = lens.pixel(centre + half);
  return {std::min(a, b), std::max(a, b)};
}

// The host's way of finding edges: the relative depth (1/1024 of the reference) crosses
// th = (3 pv + hlvl) / 4, interpolated linearly between pixels.
Edges levelCrossings(const std::vector<std::uint8_t>& live, const std::vector<std::uint8_t>& ref, int hlvl) {
  // The depth is in 1024ths of the reference, with the reference floored at 25 so a dark pixel
  // cannot inflate it; ref 200 and live 100 give 100 x 1024 / 200 = 512. The difference is taken
  // as int, so a brighter live pixel gives a negative depth.
  std::vector<double> q(live.size());
  for (std::size_t p = 0; p < live.size(); ++p)
    q[p] = (ref[p] - live[p]) * 1024.0 / std::max<int>(ref[p], 25);
  const auto deepest = std::max_element(q.begin(), q.end()) - q.begin();
  // With pv = 512 and hlvl = 100, th = floor((1536 + 100) / 4) = 409.
  const double pv = std::floor(q[static_cast<std::size_t>(deepest)]);
  const double th = std::floor((3 * pv + hlvl) / 4);
  // Walks left from the peak to the first pixel at or below th, which has to exist inside the
  // line. It then places the edge between k and k + 1: q[k] = 300 and q[k + 1] = 500 give from = k
  // + 109 / 200 = k + 0.545.
  auto k = static_cast<std::size_t>(deepest);
  while (q[k] > th) --k;
  const double from = k + (th - q[k]) / (q[k + 1] - q[k]);
  // The same walk to the right, interpolating back toward j - 1.
  auto j = static_cast<std::size_t>(deepest);
  while (q[j] > th) ++j;
  const double to = j - (th - q[j]) / (q[j - 1] - q[j]);
  return {from, to};
}

// Physical mode: a partly covered pixel is darkened by the covered part of its width.
Edges coverageEdges(const std::vector<std::uint8_t>& live, const std::vector<std::uint8_t>& ref,
                    double depth) {
  std::vector<double> cover(live.size());
  // Darkening as a share of the reference, divided by the shadow depth: 1 for a fully covered
  // pixel and the covered fraction for a partly covered one.
  for (std::size_t p = 0; p < live.size(); ++p) cover[p] = (ref[p] - live[p]) / (ref[p] * depth);
  const auto deepest = static_cast<std::size_t>(std::max_element(cover.begin(), cover.end()) - cover.begin());
  // Neighbours above 0.995 count as fully covered, so rounding in the 8-bit samples does not stop
  // the walk early.
  std::size_t k = deepest;
  while (cover[k - 1] > 0.995) --k;
  std::size_t j = deepest;
  while (cover[j + 1] > 0.995) ++j;
  // Pixel k - 1 spans k - 1.5 to k - 0.5, and its covered part starts from its inner side. With k
  // = 100 and cover[99] = 0.3, from = 99.5 - 0.3 = 99.2.
  return {k - 0.5 - cover[k - 1], j + 0.5 + cover[j + 1]};
}

class Scene : public SensorTest {
 protected:
  // Lines of a frame without and with the fingers.
  std::pair<sim_test::DecodedFrame, sim_test::DecodedFrame> frames(sim::Sensor& sensor,
                                                                   const std::vector<sim::Finger>& fingers) {
    // The first read comes before any finger is added, so it serves as the shadow-free reference.
    // The second read is taken after the fingers are placed, so reordering these steps would
    // compare two identical frames.
    startStreaming(sensor);
    EXPECT_TRUE(send(sensor, {2, 3}));
    const auto& m = layoutOf(sensor.model().id);
    const auto empty = decode(m, read(sensor));
    for (const auto& f : fingers) sensor.scene().add(f);
    return {empty, decode(m, read(sensor))};
  }
};

TEST_F(Scene, ShadowEdgesLandWhereGeometryAndLensPutThemToAFewHundredthsOfAPixel) {
  struct Case {
    int model;
    double x, y, r;
  };
  const Case cases[] = {
      {8, 3000, 9000, 300}, {8, -7000, 4000, 150}, {1, 2500, 14000, 200}, {7, -4000, 20000, 250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    sim::Sensor sensor(config(c.model));
    const auto [empty, touched] = frames(sensor, {{c.x, c.y, c.r}});
    const double W = sensor.model().cameraDistance;
    // For models 1 and 7, H is given as 0.
    const double H = c.model == 8 ? 18431 : 0;
    for (int cam = 0; cam < sensor.model().cameras; ++cam) {
      SCOPED_TRACE(cam);
      const auto i = static_cast<std::size_t>(cam);
      const Edges want = expectedEdges(c.model, cam, W, H, c.x, c.y, c.r);
      // Each camera's own hlvl sets the threshold, as the host's edge finder does.
      const Edges got = levelCrossings(touched.lines[i], empty.lines[i], sensor.model().hlvl[i]);
      EXPECT_NEAR(got.from, want.from, 0.05);
      EXPECT_NEAR(got.to, want.to, 0.05);
    }
  }
}

TEST_F(Scene, PhysicalModeDarkensPixelsByTheirCoveredWidth) {
  sim::SensorConfig cfg = config(8);
  cfg.shadowMode = sim::ShadowMode::Physical;
  sim::Sensor sensor(cfg);
  const auto [empty, touched] = frames(sensor, {{-2000, 11000, 260}});
  for (int cam = 0; cam < 4; ++cam) {
    SCOPED_TRACE(cam);
    const auto i = static_cast<std::size_t>(cam);
    // The model-8 width and height are written out here because the physical test only uses model
    // 8.
    const Edges want = expectedEdges(8, cam, 32767, 18431, -2000, 11000, 260);
    const Edges got = coverageEdges(touched.lines[i], empty.lines[i], cfg.shadowDepth);
    EXPECT_NEAR(got.from, want.from, 0.03);
    EXPECT_NEAR(got.to, want.to, 0.03);
  }
}

TEST_F(Scene, FingersMoveAndLiftOnTheClock) {
  sim::Sensor sensor(config(4));
  const auto now = plat::clock().now();
  sim::Finger finger{0, 10000, 200};
  finger.vx = 1000;  // units per second
  // The finger lifts 3600 ms after now, so it is gone at 4000 ms. At 500 ms it has moved 1000 x
  // 0.5 = 500 units.
  finger.untilUs = now + plat::millis(3000) + plat::millis(600);
  const int id = sensor.scene().add(finger);
  const auto at = sensor.scene().at(now + plat::millis(500));
  ASSERT_EQ(at.size(), 1u);
  EXPECT_DOUBLE_EQ(at[0].x, 500);
  EXPECT_TRUE(sensor.scene().at(now + plat::millis(4000)).empty());
  ASSERT_TRUE(sensor.scene().find(id));
  // find hands back the live finger, so editing it changes what at reports.
  sensor.scene().find(id)->y = 12000;
  EXPECT_DOUBLE_EQ(sensor.scene().at(now)[0].y, 12000);
  EXPECT_TRUE(sensor.scene().remove(id));
  EXPECT_TRUE(sensor.scene().at(now).empty());
}

TEST_F(Scene, ARepeatingFingerTouchesAgainEachRoundUntilItsEnd) {
  sim::Scene scene;
  sim::Finger finger{1000, 9000, 200};
  finger.vx = 1000;  // units per second
  finger.sinceUs = plat::millis(1000);
  finger.untilUs = plat::millis(1400);  // 400 ms of each round of 1000 ms
  // Each 1000 ms round touches for 400 ms from its start, and x restarts at 1000 each round. At
  // 3300 ms the round began at 3000, so x = 1000 + 300 = 1300. At 3999 ms that round's window
  // (3000 to 3400) is over, and from 4000 ms endUs stops it for good.
  finger.repeatUs = plat::millis(1000);
  finger.endUs = plat::millis(4000);  // three rounds
  scene.add(finger);
  struct Case {
    std::uint64_t ms;
    double x;  // 0: not touching
  };
  // An x of 0 marks no touch; this works because no touching case has x at 0.
  const Case cases[] = {{999, 0},     {1000, 1000}, {1399, 1399}, {1400, 0}, {1999, 0},
                        {2000, 1000}, {3300, 1300}, {3999, 0},    {4000, 0}, {5200, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    const auto at = scene.at(plat::millis(c.ms));
    if (c.x == 0) {
      EXPECT_TRUE(at.empty());
    } else {
      ASSERT_EQ(at.size(), 1u);
      EXPECT_DOUBLE_EQ(at[0].x, c.x);
      EXPECT_DOUBLE_EQ(at[0].y, 9000);
    }
  }
}

class Levels : public SensorTest {
 protected:
  double mean(sim::Sensor& sensor, int camera) {
    const auto d = decode(layoutOf(sensor.model().id), read(sensor));
    const auto& line = d.lines[static_cast<std::size_t>(camera)];
    double sum = 0;
    for (auto v : line) sum += v;
    return sum / static_cast<double>(line.size());
  }
  void SetUp() override {
    SensorTest::SetUp();
    // The sensor is built after the base SetUp has switched the clock to virtual, and is then left
    // streaming line frames in capture mode 3.
    owned = std::make_unique<sim::Sensor>(config(8));
    startStreaming(sensor());
    ASSERT_TRUE(send(sensor(), {2, 3}));
  }
  sim::Sensor& sensor() { return *owned; }
  std::unique_ptr<sim::Sensor> owned;
};

TEST_F(Levels, TheDarkLevelMovesOneSamplePerOffsetStepAtGainSixteen) {
  // The host's offset adjustment relies on this slope: new offset = offset - (mean - 4).
  ASSERT_TRUE(send(sensor(), {'D', address(1), 1}));
  ASSERT_TRUE(send(sensor(), {'E', address(1), 16, 0}));
  ASSERT_TRUE(send(sensor(), {'F', address(1), 36, 0}));
  // At gain 16 one offset step moves the mean by one sample. Sampled once, a mean of 20.7 gives
  // adjusted = 36 - 16 = 20, which should land the mean near 4.
  const double high = mean(sensor(), 1);
  EXPECT_GT(high, 4);
  EXPECT_LT(high, 100);
  const int adjusted = 36 - static_cast<int>(high - 4);
  ASSERT_TRUE(send(sensor(), {'F', address(1), static_cast<std::uint8_t>(adjusted), 0xFF}));
  EXPECT_NEAR(mean(sensor(), 1), 4, 1);
}

TEST_F(Levels, LightRisesWithIntegrationGainAndIntensityUntilItSaturates) {
  const double base = mean(sensor(), 0);
  EXPECT_GT(base, 150);
  EXPECT_LT(base, 221);
  ASSERT_TRUE(send(sensor(), {'G', address(0), 50, 0}));
  const double shorter = mean(sensor(), 0);
  EXPECT_LT(shorter, base);
  // 0x2C, 0x01 is integration 300 in little-endian order, long enough to saturate every sample of
  // camera 0.
  ASSERT_TRUE(send(sensor(), {'G', address(0), 0x2C, 0x01}));
  EXPECT_EQ(mean(sensor(), 0), 255);  // saturated
  ASSERT_TRUE(send(sensor(), {'G', address(0), 100, 0}));
  ASSERT_TRUE(send(sensor(), {'E', address(0), 10, 0}));
  EXPECT_LT(mean(sensor(), 0), base);
  ASSERT_TRUE(send(sensor(), {'E', address(0), 21, 0}));
  ASSERT_TRUE(send(sensor(), {'f', 0, 0}));
  EXPECT_LT(mean(sensor(), 0), base);
}

TEST_F(Levels, ALightLineReadOffItsRowGoesDark) {
  const double on = mean(sensor(), 2);
  // After 'B' with 25 the camera reads away from its light line's row, so the line drops below a
  // tenth of its lit level.
  ASSERT_TRUE(send(sensor(), {'B', address(2), 25, 0, 0, 0, 0}));
  EXPECT_LT(mean(sensor(), 2), on / 10);
  ASSERT_TRUE(send(sensor(), {4, 0}));  // the initialisation finds the line again
  // The line comes back only once the configured initialisation time has passed on the clock.
  plat::clock().advance(plat::millis(sensor().config().lightLineInitMs));
  EXPECT_GT(mean(sensor(), 2), on * 0.95);
}

}  // namespace
