// Flash pages and status timing, and the light-line initialisation, as the host sees them.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "sim_support.h"

namespace {

using sim_test::address;
using sim_test::query;
using sim_test::send;
using sim_test::SensorTest;
using sim_test::word;

// Fixture adding a helper that reads the flash status from the 'd' query.
class Flash : public SensorTest {
 protected:
  static int status(sim::Sensor& sensor) {
    const auto answer = query(sensor, 'd');
    // Yields the word at byte 4 only when an answer came back and echoes 'd'. Otherwise it gives
    // -1, which the tests treat as a nonzero status.
    return answer && (*answer)[0] == 'd' ? word(*answer, 4) : -1;
  }
};

// A flash operation ({3, 0}) with a 2200 ms busy time keeps the status nonzero at 2000 ms and
// reports zero exactly at the 2200 ms mark.
TEST_F(Flash, StatusIsBusyAfterAnOperationAndZeroWhenDone) {
  sim::SensorConfig cfg = config(8);
  cfg.flashBusyMs = 2200;
  sim::Sensor sensor(cfg);
  EXPECT_EQ(status(sensor), 0);
  ASSERT_TRUE(send(sensor, {3, 0}));
  const auto start = plat::clock().now();
  EXPECT_NE(status(sensor), 0);
  // The host sleeps 2000 ms, then 500 ms, then polls: the operation is over by then.
  plat::clock().advance(plat::millis(2000) - (plat::clock().now() - start));
  EXPECT_NE(status(sensor), 0);
  // Putting the clock exactly on the end of the busy time shows that the end instant already
  // counts as done.
  plat::clock().setVirtualNow(start + plat::millis(2200));
  EXPECT_EQ(status(sensor), 0);
}

TEST_F(Flash, IdleWaitsJumpToTheEndOfTheOperation) {
  sim::Sensor sensor(config(8));
  ASSERT_TRUE(send(sensor, {3, 1}));
  const auto start = plat::clock().now();
  // With config(8)'s 2200 ms busy time, idling toward a 10 s target stops at the end of the
  // operation instead.
  EXPECT_EQ(plat::clock().idleUntil(start + plat::millis(10000)), start + plat::millis(2200));
}

// flashStuck keeps the status nonzero even after 10 s. flashSilent then makes 'd' go unanswered,
// so the query comes back empty.
TEST_F(Flash, StuckOrSilentStatusFaults) {
  sim::Sensor sensor(config(8));
  sensor.faults().flashStuck = true;
  ASSERT_TRUE(send(sensor, {3, 0}));
  plat::clock().advance(plat::millis(10000));
  EXPECT_NE(status(sensor), 0);
  sensor.faults().flashSilent = true;
  EXPECT_FALSE(query(sensor, 'd'));
}

// Operands 4 and 13 of command 3 start no busy period, so the status stays at 0.
TEST_F(Flash, UnusedOperandsDoNothing) {
  sim::Sensor sensor(config(8));
  ASSERT_TRUE(send(sensor, {3, 4}));
  EXPECT_EQ(status(sensor), 0);
  ASSERT_TRUE(send(sensor, {3, 13}));
  EXPECT_EQ(status(sensor), 0);
}

// Saves gain 30 and grid 6 and then overwrites them with 5 and 2. Loading parameters (3, 5) brings
// back gain 30 but leaves grid 2; loading calibration (3, 6) brings back grid 6. After clearing
// (3, 9), a parameter load gives 21, model 4's power-on gain.
TEST_F(Flash, PagesWriteLoadAndClearTheirOwnValues) {
  sim::Sensor sensor(config(4));
  const auto gain = [&] { return word(*query(sensor, 'E', address(0)), 2); };
  const auto grid = [&] { return query(sensor, '^')->at(2); };
  ASSERT_TRUE(send(sensor, {'E', address(0), 30, 0}));
  ASSERT_TRUE(send(sensor, {'^', 0, 6, 6}));
  ASSERT_TRUE(send(sensor, {3, 0}));  // parameters
  ASSERT_TRUE(send(sensor, {3, 1}));  // calibration
  ASSERT_TRUE(send(sensor, {'E', address(0), 5, 0}));
  ASSERT_TRUE(send(sensor, {'^', 0, 2, 2}));
  ASSERT_TRUE(send(sensor, {3, 5}));  // load parameters: the calibration stays as it is
  EXPECT_EQ(gain(), 30);
  EXPECT_EQ(grid(), 2);
  ASSERT_TRUE(send(sensor, {3, 6}));
  EXPECT_EQ(grid(), 6);
  ASSERT_TRUE(send(sensor, {3, 9}));  // clear parameters: a load gives the power-on values
  ASSERT_TRUE(send(sensor, {3, 5}));
  EXPECT_EQ(gain(), 21);
}

TEST_F(Flash, PagesOutliveTheSensorInAFile) {
  // The process id in the name keeps test processes running in parallel from sharing one file.
  // Removing it first starts from an empty flash.
  const auto file =
      std::filesystem::path(::testing::TempDir()) / ("sim_flash_" + std::to_string(::getpid()) + ".bin");
  std::filesystem::remove(file);
  sim::SensorConfig cfg = config(8);
  cfg.flashFile = file.string();
  {
    sim::Sensor sensor(cfg);
    // Bytes 0x2C, 0x01 are 300 little-endian, written as camera 2's 'G' value. The save ({3, 0})
    // happens before the sensor is destroyed at the closing brace.
    ASSERT_TRUE(send(sensor, {'G', address(2), 0x2C, 0x01}));
    ASSERT_TRUE(send(sensor, {3, 0}));
  }
  sim::Sensor again(cfg);
  EXPECT_EQ(word(*query(again, 'G', address(2)), 2), 300);
  // Another model does not take this model's flash.
  cfg.model = 4;
  sim::Sensor other(cfg);
  // Model 4 ignores the model-8 pages in the file and reports its own power-on value of 100.
  EXPECT_EQ(word(*query(other, 'G', address(0)), 2), 100);
  std::filesystem::remove(file);
}

class LightLineInit : public SensorTest {};

TEST_F(LightLineInit, RunsForItsTimeThenReportsTheMeasuredLines) {
  // lightLines[1] sets what initialisation measures for camera 1: row 118, four signed offsets,
  // and the 'A' values 20 and 40.
  sim::SensorConfig cfg = config(2);  // four light-line points
  cfg.lightLineInitMs = 2500;
  cfg.lightLines[1] = {118, {2, -3, 4, -1}, 20, 40};
  sim::Sensor sensor(cfg);
  ASSERT_TRUE(send(sensor, {'B', address(1), 25, 0, 0, 0, 0}));
  // Command {4, 0} starts initialisation. Until it ends, 'e' byte 2 reads 0 and the 'B' written
  // before it still reads 25.
  ASSERT_TRUE(send(sensor, {4, 0}));
  const auto start = plat::clock().now();
  EXPECT_EQ(query(sensor, 'e')->at(2), 0);
  EXPECT_EQ(query(sensor, 'B', address(1))->at(2), 25);
  EXPECT_EQ(plat::clock().idleUntil(start + plat::millis(60000)), start + plat::millis(2500));
  EXPECT_NE(query(sensor, 'e')->at(2), 0);
  const auto b = *query(sensor, 'B', address(1));
  EXPECT_EQ(b[2], 118);
  // Offsets are signed bytes, so each is cast to int8_t before comparing.
  EXPECT_EQ(static_cast<std::int8_t>(b[3]), 2);
  EXPECT_EQ(static_cast<std::int8_t>(b[4]), -3);
  EXPECT_EQ(static_cast<std::int8_t>(b[5]), 4);
  EXPECT_EQ(static_cast<std::int8_t>(b[6]), -1);
  const auto a = *query(sensor, 'A', address(1));
  EXPECT_EQ(a[2], 20);
  EXPECT_EQ(a[3], 40);
}

// Passes if any camera's 'B' answer or camera 0's 'A' byte 2 (power-on 24) differs after
// initialisation.
TEST_F(LightLineInit, TheDefaultLinesDifferFromThePowerOnRecord) {
  sim::Sensor sensor(config(8));
  std::vector<sim_test::Packet> before;
  for (int c = 0; c < 4; ++c) before.push_back(*query(sensor, 'B', address(c)));
  ASSERT_TRUE(send(sensor, {4, 0}));
  // Advancing by the configured init time lets initialisation finish before the answers are
  // compared.
  plat::clock().advance(plat::millis(sensor.config().lightLineInitMs));
  bool changed = false;
  for (int c = 0; c < 4; ++c)
    changed |= *query(sensor, 'B', address(c)) != before[static_cast<std::size_t>(c)];
  changed |= query(sensor, 'A', address(0))->at(2) != 24;
  EXPECT_TRUE(changed);
}

}  // namespace
