// Each model's identity and descriptor as a sensor of that model presents them.
#include "sim_support.h"

namespace {

using sim_test::query;
using sim_test::SensorTest;

// Expected per-model identity and sizes. receiveBytes is lineBytes + 2000 and statusBytes is
// lineBytes + 52 in every row.
struct IdentityRow {
  int model;
  std::uint16_t vid;
  std::uint16_t pid;
  int cameras;
  int pixels;
  int rows;
  int points;
  int segmentWidth;
  int packets;
  int distance;
  std::uint32_t lineBytes, statusBytes, receiveBytes;
  std::uint32_t guidData1;
};

// Models 4 to 8 share one interface GUID Data1 value, and model 5 has a different vendor id.
const IdentityRow kIdentities[] = {
    {1, 0x1477, 0x100D, 2, 1600, 254, 3, 32, 50, 32767, 3272, 3324, 5272, 0x2849AD47},
    {2, 0x1477, 0x1009, 2, 1600, 254, 4, 32, 50, 6144, 3272, 3324, 5272, 0x32A754CB},
    {3, 0x1477, 0x100C, 2, 800, 254, 3, 16, 25, 16383, 1672, 1724, 3672, 0x8CE808D3},
    {4, 0x1477, 0x1023, 2, 1600, 254, 3, 32, 50, 32767, 3272, 3324, 5272, 0x7625B1A0},
    {5, 0x04DA, 0x104F, 2, 1600, 254, 3, 32, 50, 32767, 3272, 3324, 5272, 0x7625B1A0},
    {6, 0x1477, 0x1021, 2, 1600, 254, 3, 32, 50, 32767, 3272, 3324, 5272, 0x7625B1A0},
    {7, 0x1477, 0x1022, 2, 1200, 126, 3, 24, 38, 32767, 2504, 2556, 4504, 0x7625B1A0},
    {8, 0x1477, 0x1024, 4, 1600, 254, 3, 32, 100, 32767, 6472, 6524, 8472, 0x7625B1A0},
};

class Identity : public SensorTest {};

TEST_F(Identity, EveryModelPresentsItsUsbIdentityDescriptorAndPowerOnState) {
  for (const auto& row : kIdentities) {
    SCOPED_TRACE(row.model);
    sim::SensorConfig cfg = config(row.model);
    // A non-default release checks that the config's release reaches the USB identity unchanged.
    cfg.release = 0x0315;
    sim::Sensor sensor(cfg);
    const auto id = sensor.identity();
    EXPECT_EQ(id.vendorId, row.vid);
    EXPECT_EQ(id.productId, row.pid);
    EXPECT_EQ(id.release, 0x0315);
    EXPECT_EQ(id.serial, u"SIM000000001");
    EXPECT_EQ(sensor.hidUsagePage(), 0xFF00);
    EXPECT_EQ(sensor.hidUsage(), 1);
    EXPECT_EQ(sensor.hidFeatureReportLength(), 9);
    EXPECT_TRUE(sensor.hidPresent());
    EXPECT_FALSE(sensor.winUsbPresent());  // HID only until streaming is switched on
    EXPECT_EQ(sensor.winUsbInterfaceGuid().Data1, row.guidData1);

    const auto& m = sensor.model();
    EXPECT_EQ(m.cameras, row.cameras);
    EXPECT_EQ(m.pixels, row.pixels);
    EXPECT_EQ(m.rows, row.rows);
    EXPECT_EQ(m.lightLinePoints, row.points);
    EXPECT_EQ(m.segmentWidth, row.segmentWidth);
    EXPECT_EQ(m.packets, row.packets);
    EXPECT_EQ(m.cameraDistance, row.distance);
    EXPECT_EQ(m.lineFrameBytes, row.lineBytes);
    EXPECT_EQ(m.statusFrameBytes, row.statusBytes);
    EXPECT_EQ(m.receiveBytes, row.receiveBytes);

    // Power-on: stream mode 0, initialisation completed, flash idle, no offset correction or therm.
    EXPECT_EQ(query(sensor, '@')->at(2), 0);
    EXPECT_NE(query(sensor, 'e')->at(2), 0);
    EXPECT_EQ(sim_test::word(*query(sensor, 'd'), 4), 0);
    EXPECT_EQ(sim_test::word(*query(sensor, 'n', sim_test::address(0)), 2), 0);
    EXPECT_EQ(query(sensor, 'p', sim_test::address(0))->at(3), 0);
  }
}

// Models 5 and 6 are not listed. The float values are compared with exact equality, so they must
// match bit for bit.
TEST_F(Identity, PowerOnValuesFollowTheModelTables) {
  struct Row {
    int model;
    int gain, offset, integ, vsmoother, hInvert, vInvert, interval, led;
    int first1, last1, hlvl0;
    float cp0, ph1, phy0;
  };
  const Row rows[] = {
      {1, 40, 0, 150, 2, 1, 0, 10, 2, 100, 1500, 250, 800, -0.0012115093f, 0.7854f},
      {2, 16, 0, 150, 2, 0, 0, 10, 2, 100, 1500, 250, 800, -0.001554311f, 0.002950814f},
      {3, 50, 0, 150, 2, 0, 0, 10, 2, 100, 700, 200, 400, -0.00222337f, 0.772237f},
      {4, 21, 0, 100, 5, 1, 0, 10, 1, 180, 1500, 250, 800, -0.00115942f, 0.785398f},
      {7, 21, 0, 100, 2, 0, 1, 10, 1, 180, 1120, 250, 600, -0.00163265f, 0.785398f},
      {8, 21, 0, 100, 5, 1, 0, 10, 1, 180, 1500, 250, 800, -0.00115942f, 0.785398f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.model);
    sim::Sensor sensor(config(r.model));
    using sim_test::address;
    using sim_test::word;
    EXPECT_EQ(word(*query(sensor, 'E', address(0)), 2), r.gain);
    EXPECT_EQ(static_cast<std::int16_t>(word(*query(sensor, 'F', address(1)), 2)), r.offset);
    EXPECT_EQ(word(*query(sensor, 'G', address(1)), 2), r.integ);
    EXPECT_EQ(word(*query(sensor, 'H', address(0)), 2), r.vsmoother);
    EXPECT_EQ(query(sensor, 'I', address(0))->at(2), r.hInvert);
    EXPECT_EQ(query(sensor, 'J', address(1))->at(2), r.vInvert);
    EXPECT_EQ(word(*query(sensor, 'K'), 2), r.interval);
    EXPECT_EQ(query(sensor, 'f')->at(2), r.led);
    EXPECT_EQ(word(*query(sensor, 'M', address(1)), 2), r.first1);
    EXPECT_EQ(word(*query(sensor, 'N', address(1)), 2), r.last1);
    EXPECT_EQ(word(*query(sensor, 'Q', address(0)), 2), r.hlvl0);
    // Camera 0's 'P' value is 300 on every listed model.
    EXPECT_EQ(word(*query(sensor, 'P', address(0)), 2), 300);
    EXPECT_EQ(sim_test::floatAt(*query(sensor, 'S', address(0)), 2), r.cp0);
    EXPECT_EQ(sim_test::floatAt(*query(sensor, 'T', address(1)), 2), r.ph1);
    EXPECT_EQ(sim_test::floatAt(*query(sensor, 'R', address(0)), 2), r.phy0);
    const auto b = *query(sensor, 'B', address(0));
    EXPECT_EQ(b[2], 122);
    const auto a = *query(sensor, 'A', address(1));
    EXPECT_EQ(a[2], 24);
    EXPECT_EQ(a[3], 48);
  }
  sim::Sensor quad(config(8));
  // Only the four-camera model 8 has a nonzero 'w'; model 4 reports 0.0.
  EXPECT_EQ(sim_test::floatAt(*query(quad, 'w'), 2), 0.5625f);
  EXPECT_EQ(sim_test::floatAt(*query(quad, 'T', sim_test::address(3)), 2), 0.00115942f);
  sim::Sensor two(config(4));
  EXPECT_EQ(sim_test::floatAt(*query(two, 'w'), 2), 0.0f);
  // Cameras the model lacks do not answer.
  EXPECT_NE(query(two, 'E', sim_test::address(2))->at(0), 'E');
}

TEST_F(Identity, CalibrationStartsFromTheModelDefaults) {
  sim::Sensor sensor(config(1));
  using sim_test::word;
  const auto grid = *query(sensor, '^');
  EXPECT_EQ(grid[2], 4);
  EXPECT_EQ(grid[3], 4);
  EXPECT_EQ(query(sensor, 0x60)->at(2), 1);
  EXPECT_EQ(static_cast<std::int16_t>(word(*query(sensor, 'b'), 2)), -30000);
  EXPECT_EQ(word(*query(sensor, 'b'), 4), 2000);
  // The x range runs from -30000 to 30000, the 60000 width used below.
  EXPECT_EQ(word(*query(sensor, 'c'), 2), 30000);
  // Precise node (column 1, row 2): x = 1 x 60000 / 4 - 30000, y = 2000 + 2 x 48000 / 4.
  const auto node = *query(sensor, '_', 0, 1, 2);
  EXPECT_EQ(static_cast<std::int16_t>(word(node, 4)), -15000);
  EXPECT_EQ(word(node, 6), 26000);
  // Basic node (1, 1): the far corner inset by the margins.
  const auto basic = *query(sensor, 'a', 0, 1, 1);
  // Both coordinates are 65535 - 2185 = 63350.
  EXPECT_EQ(word(basic, 4), 65535 - 2185);
  EXPECT_EQ(word(basic, 6), 65535 - 2185);
}

TEST_F(Identity, ModelFourAndSixVariantsCarryTheirProductIdAndString) {
  sim::SensorConfig cfg = config(6);
  // Model 6's config can override both the product id and the product string.
  cfg.productId = 0x1223;
  cfg.product = u"HID-Pyx1";
  sim::Sensor pyx(cfg);
  EXPECT_EQ(pyx.identity().productId, 0x1223);
  EXPECT_EQ(pyx.identity().product, u"HID-Pyx1");
  sim::Sensor plain(config(4));
  EXPECT_NE(plain.identity().product, u"HID-Pyx1");
  EXPECT_NE(plain.identity().product, u"HID-Pyx2");
}

TEST_F(Identity, AnyModelOutsideOneToEightIsRefused) {
  // The sensor constructor throws for a model below 1 or above 8.
  EXPECT_THROW(sim::Sensor(config(0)), std::out_of_range);
  EXPECT_THROW(sim::Sensor(config(9)), std::out_of_range);
}

}  // namespace
