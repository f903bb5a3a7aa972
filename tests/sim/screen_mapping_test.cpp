// A screen under the sensor: screen pixels to sensor points with the screen square, sheared and
// shifted, fingers put on the screen, and a sensor unplugged at a set time.
#include "sim/screen_mapping.h"

#include <gtest/gtest.h>

#include "sim_support.h"

namespace {

using sim_test::query;
using sim_test::SensorTest;

struct MappingCase {
  const char* name;
  double skewX, skewY, offsetX, offsetY;
  sim::ScreenPoint pixel;
  sim::SensorPoint expected;
};

// A 1000 x 500 screen over x -5000..5000 and y 2000..7000: 10 units per pixel either way.
TEST(ScreenMapping, PixelsToSensorPoints) {
  const MappingCase cases[] = {
      {"top-left", 0, 0, 0, 0, {0, 0}, {-5000, 2000}},
      {"bottom-right", 0, 0, 0, 0, {1000, 500}, {5000, 7000}},
      {"centre", 0, 0, 0, 0, {500, 250}, {0, 4500}},
      {"sheared rows move in x", 2, 0, 0, 0, {100, 400}, {-4000 + 800, 6000}},
      {"sheared columns move in y", 0, -1.5, 0, 0, {100, 400}, {-4000, 6000 - 150}},
      {"shifted", 0, 0, 300, -200, {100, 400}, {-3700, 5800}},
      {"all at once", 2, -1.5, 300, -200, {1000, 0}, {5000 + 300, 2000 - 1500 - 200}},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::ScreenMapping m;
    m.widthPx = 1000;
    m.heightPx = 500;
    m.topLeft = {-5000, 2000};
    m.bottomRight = {5000, 7000};
    m.skewX = c.skewX;
    m.skewY = c.skewY;
    m.offset = {c.offsetX, c.offsetY};
    const sim::SensorPoint p = m.toSensor(c.pixel);
    EXPECT_DOUBLE_EQ(p.x, c.expected.x);
    EXPECT_DOUBLE_EQ(p.y, c.expected.y);
  }
}

TEST(ScreenMapping, AFingerOnTheScreenTouchesOnlyWhileItIsDown) {
  sim::Scene scene;
  sim::ScreenMapping m;  // 1920 x 1080 over x -14000..14000, y 3000..18750
  const int id = sim::touchScreen(scene, m, {960, 540}, 1000, 5000, 200);
  ASSERT_NE(scene.find(id), nullptr);
  EXPECT_TRUE(scene.at(999).empty());
  const auto down = scene.at(1000);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_DOUBLE_EQ(down[0].x, 0);
  EXPECT_DOUBLE_EQ(down[0].y, (3000 + 18750) / 2.0);
  EXPECT_DOUBLE_EQ(down[0].radius, 200);
  EXPECT_TRUE(scene.at(5000).empty());
}

class ScheduledUnplug : public SensorTest {};

TEST_F(ScheduledUnplug, TheSensorGoesAtItsTimeAndAnIdleWaitStopsThere) {
  sim::Sensor sensor(config(4));
  const std::uint64_t at = plat::clock().now() + plat::millis(3000);
  sensor.faults().unplugAtUs = at;
  EXPECT_TRUE(query(sensor, 'd').has_value());
  EXPECT_TRUE(sensor.hidPresent());
  // Nothing else is due: a waiting loop wakes exactly when the sensor goes.
  EXPECT_EQ(plat::clock().idleUntil(at + plat::millis(10000)), at);
  EXPECT_FALSE(sensor.hidPresent());
  EXPECT_FALSE(query(sensor, 'd').has_value());
  EXPECT_TRUE(sensor.faults().unplugged);
}

}  // namespace
