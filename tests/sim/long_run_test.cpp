// A simulated sensor that runs for a long time, as in a demonstration: its traffic log stays
// bounded while it streams, and it can be unplugged and plugged in again any number of times.
#include "plat/device_bus.h"
#include "sim/attach.h"
#include "sim_support.h"

namespace {

using sim_test::address;
using sim_test::query;
using sim_test::send;
using sim_test::SensorTest;
using sim_test::word;

TEST_F(SensorTest, HalfAnHourOfStreamingKeepsTheTrafficLogBoundedAndItsNewestRecords) {
  sim::Sensor sensor(config(8));
  startStreaming(sensor);
  ASSERT_TRUE(send(sensor, {2, 3}));
  // A host reading every frame for 30 minutes of the clock: 180 000 reads.
  const std::uint64_t end = plat::clock().now() + plat::millis(30 * 60 * 1000);
  std::size_t largest = 0;
  int frames = 0;
  while (plat::clock().now() < end) {
    if (!read(sensor).empty()) ++frames;
    largest = std::max(largest, sensor.traffic().records().size());
  }
  EXPECT_GT(frames, 170000);
  EXPECT_LE(largest, sim::TrafficLog::kDefaultCapacity);
  // What it kept is the latest traffic, in order.
  const auto& records = sensor.traffic().records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().timeUs, plat::clock().now());
  EXPECT_EQ(records.back().kind, sim::TrafficKind::ReadPipe);
  EXPECT_GE(records.size(), sim::TrafficLog::kDefaultCapacity / 2);
}

TEST(TrafficLog, AFullLogForgetsItsOlderHalfAndASmallerCapacityTakesEffectAtOnce) {
  sim::TrafficLog log;
  log.setCapacity(8);
  for (std::uint64_t t = 1; t <= 9; ++t) log.add({sim::TrafficKind::FlushPipe, t, true});
  // The ninth record found the log full: records 1 to 4 went.
  ASSERT_EQ(log.records().size(), 5u);
  EXPECT_EQ(log.records().front().timeUs, 5u);
  EXPECT_EQ(log.records().back().timeUs, 9u);
  log.setCapacity(3);
  ASSERT_LE(log.records().size(), 3u);
  EXPECT_EQ(log.records().back().timeUs, 9u);
  log.setCapacity(0);  // at least two are kept
  EXPECT_EQ(log.capacity(), 2u);
}

TEST_F(SensorTest, PluggedInAgainTheSensorPowersOnWithItsFlashAndBenchAndNoFinger) {
  plat::deviceBus().useVirtual();
  std::shared_ptr<sim::Sensor> sensor = sim::attachSensor(config(4));
  ASSERT_TRUE(send(*sensor, {'E', address(0), 30, 0}));  // gain 30, written to flash
  ASSERT_TRUE(send(*sensor, {3, 0}));
  ASSERT_TRUE(send(*sensor, {'E', address(1), 40, 0}));  // gain 40, not written
  sensor->bench()[1].flatLight = 77;
  sensor->scene().add({0, 9000, 200});
  sim::detachSensor(*sensor);

  const std::shared_ptr<sim::Sensor> again = sim::plugInAgain(*sensor);
  EXPECT_EQ(again->model().id, 4);
  EXPECT_EQ(again->config().serial, sensor->config().serial);
  EXPECT_EQ(word(*query(*again, 'E', address(0)), 2), 30);
  EXPECT_EQ(word(*query(*again, 'E', address(1)), 2), 21);  // the power-on gain
  EXPECT_EQ(again->bench()[1].flatLight, 77);
  EXPECT_TRUE(again->scene().at(plat::clock().now()).empty());
  EXPECT_EQ(again->streamMode(), 0);
  sim::detachSensor(*again);
}

}  // namespace
