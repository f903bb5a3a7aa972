#include "device/hid_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plat/clock.h"
#include "plat/device_bus.h"
#include "sim/attach.h"
#include "win/time.h"

namespace {

constexpr WORD kVendor = 0x1477;
constexpr WORD kQuadProduct = 0x1024;  // model 8
constexpr WORD kUsagePage = 0xFF00;
constexpr WORD kUsage = 1;

// Simulated sensors on the virtual bus and the virtual clock, starting at time 0.
class HidLink : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::clock().setMode(plat::ClockMode::Virtual);
    plat::deviceBus().useVirtual();
  }
  void TearDown() override {
    for (const auto& sensor : sensors_) sim::detachSensor(*sensor);
    plat::clock().setMode(plat::ClockMode::Real);
  }
  sim::Sensor& attach(int model, std::u16string serial = u"SIM000000001") {
    sim::SensorConfig config;
    config.model = model;
    config.serial = std::move(serial);
    sensors_.push_back(sim::attachSensor(config));
    return *sensors_.back();
  }
  static std::u16string text(const CString& s) { return s.str(); }
  static std::uint64_t ms(std::uint64_t micros) { return micros / 1000; }

  std::vector<std::shared_ptr<sim::Sensor>> sensors_;
};

TEST_F(HidLink, OpensByIdsAndUsageAndReadsItsIdentity) {
  attach(5, u"OTHER");  // another maker's sensor
  attach(8);
  CHidLink link;
  CString serial = u"SERNONE";
  ASSERT_EQ(link.Open(kVendor, kQuadProduct, kUsagePage, kUsage, serial), CHidLink::kOpened);
  EXPECT_TRUE(link.IsOpen());
  EXPECT_EQ(text(serial), u"SIM000000001");
  EXPECT_EQ(link.GetVendorId(), kVendor);
  EXPECT_EQ(link.GetProductId(), kQuadProduct);
  EXPECT_EQ(link.GetVersion(), 0x0102);
  EXPECT_EQ(link.GetCaps().UsagePage, kUsagePage);
  EXPECT_EQ(link.GetCaps().FeatureReportByteLength, 9);
  EXPECT_EQ(std::u16string(link.GetManufacturer()), u"Simulated Sensors");
  EXPECT_EQ(std::u16string(link.GetSerial()), u"SIM000000001");
  EXPECT_FALSE(std::u16string(link.GetProduct()).empty());
  // Three string reads, each paced from the link's construction at time 0.
  EXPECT_EQ(timeGetTime(), 42u);

  link.Close();
  EXPECT_FALSE(link.IsOpen());
  link.Close();  // closing twice is harmless
}

TEST_F(HidLink, NothingMatchingOrNothingPresentDoesNotOpen) {
  CHidLink link;
  CString serial = u"SERNONE";
  EXPECT_EQ(link.Open(kVendor, kQuadProduct, kUsagePage, kUsage, serial), CHidLink::kNotOpened);
  attach(8);
  EXPECT_EQ(link.Open(kVendor, 0x100D, kUsagePage, kUsage, serial), CHidLink::kNotOpened);
  EXPECT_EQ(link.Open(kVendor, kQuadProduct, kUsagePage, 2, serial), CHidLink::kNotOpened);
  EXPECT_EQ(text(serial), u"SERNONE");
  EXPECT_FALSE(link.IsOpen());
}

TEST_F(HidLink, ListingMatchesOnlyWhatIsAskedFor) {
  attach(8);
  attach(5, u"");  // a sensor without a serial string lists with an empty one
  const struct {
    WORD vendor, product, usagePage, usage;
    std::vector<std::u16string> serials;
  } cases[] = {
      {0, 0, 0, 0, {u"SIM000000001", u""}},  // zeros list every interface
      {kVendor, 0, 0, 0, {u"SIM000000001"}},
      {0x04DA, 0x104F, 0, 0, {u""}},
      {0, 0, kUsagePage, kUsage, {u"SIM000000001", u""}},
      {0, 0, 0, 2, {}},
      {0, kQuadProduct, 0x00FF, 0, {}},
  };
  for (const auto& c : cases) {
    CStringArray paths, serials;
    paths.Add(u"stale");
    const int count = CHidLink::EnumHidDevices(c.vendor, c.product, c.usagePage, c.usage, paths, serials);
    std::vector<std::u16string> listed;
    for (INT_PTR i = 0; i < serials.GetSize(); ++i) listed.push_back(text(serials[i]));
    EXPECT_EQ(listed, c.serials) << c.vendor << "/" << c.product << "/" << c.usagePage << "/" << c.usage;
    EXPECT_EQ(count, static_cast<int>(c.serials.size()));
    EXPECT_EQ(paths.GetSize(), count);
  }
}

TEST_F(HidLink, ListedSerialStopsAtItsThirtyTwoByteBuffer) {
  attach(8, u"ABCDEFGHIJKLMNOPQRSTUV");
  CStringArray paths, serials;
  ASSERT_EQ(CHidLink::EnumHidDevices(0, 0, 0, 0, paths, serials), 1);
  EXPECT_EQ(text(serials[0]), u"ABCDEFGHIJKLMNOP");
  CHidLink link;
  CString serial;
  ASSERT_EQ(link.Open(0, 0, 0, 0, serial), CHidLink::kOpened);
  EXPECT_EQ(text(serial), u"ABCDEFGHIJKLMNOP");
  EXPECT_EQ(std::u16string(link.GetSerial()), u"ABCDEFGHIJKLMNOPQRSTUV");  // the link's own buffer is larger
}

TEST_F(HidLink, TransfersStartFourteenMillisecondsAfterThePreviousEnded) {
  sim::Sensor& sensor = attach(8);
  CHidLink link;
  CString serial;
  ASSERT_EQ(link.Open(kVendor, kQuadProduct, kUsagePage, kUsage, serial), CHidLink::kOpened);
  const DeviceCommand ping;
  EXPECT_TRUE(link.SendPacket(ping.data()));
  EXPECT_TRUE(link.SendPacket(ping.data()));
  Sleep(30);  // a pause longer than the pacing costs nothing more
  EXPECT_TRUE(link.SendPacket(ping.data()));
  BYTE answer[kPacketSize];
  EXPECT_TRUE(link.Query(answer, '@', 0, 255, 0));

  std::vector<std::uint64_t> times;
  for (const auto& record : sensor.traffic().records()) times.push_back(ms(record.timeUs));
  // After the three string reads of the open (14, 28, 42): two pings, a pause, a ping, a query.
  EXPECT_EQ(times, (std::vector<std::uint64_t>{56, 70, 100, 114, 128}));
  EXPECT_EQ(sensor.traffic().pacingViolations(), 0);
}

TEST_F(HidLink, QueryRoundTripAndTheEchoRule) {
  sim::Sensor& sensor = attach(8);
  CHidLink link;
  CString serial;
  ASSERT_EQ(link.Open(kVendor, kQuadProduct, kUsagePage, kUsage, serial), CHidLink::kOpened);
  sensor.traffic().clear();

  BYTE answer[kPacketSize] = {};
  ASSERT_TRUE(link.Query(answer, 'e', 0, 255, 0));
  EXPECT_EQ(answer[0], 'e');
  EXPECT_NE(answer[2], 0);  // light-line initialisation completed at power-on
  const auto sent = sensor.traffic().sentPackets();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (std::array<std::uint8_t, 8>{1, 'e', 0, 0, 0, 0, 0, 0}));

  sensor.faults().wrongEcho.insert('@');
  std::fill(std::begin(answer), std::end(answer), 0xEE);
  EXPECT_FALSE(link.Query(answer, '@', 0, 255, 0));
  for (BYTE b : answer) EXPECT_EQ(b, 0);
}

TEST_F(HidLink, LastSuccessClockAndTheClosedLink) {
  sim::Sensor& sensor = attach(8);
  CHidLink link;
  Sleep(25);
  EXPECT_EQ(link.GetMsSinceLastSuccess(), 25u);  // no success yet: since construction
  const DeviceCommand ping;
  EXPECT_FALSE(link.SendPacket(ping.data()));  // closed: fails at once, without waiting
  EXPECT_EQ(timeGetTime(), 25u);

  CString serial;
  ASSERT_EQ(link.Open(kVendor, kQuadProduct, kUsagePage, kUsage, serial), CHidLink::kOpened);
  // The first string read needed no wait (25 ms had passed); then two paced ones. None of them
  // is a feature transfer, so the clock still runs from construction.
  EXPECT_EQ(timeGetTime(), 53u);
  EXPECT_EQ(link.GetMsSinceLastSuccess(), 53u);
  EXPECT_TRUE(link.SendPacket(ping.data()));
  const DWORD sentAt = timeGetTime();
  EXPECT_EQ(link.GetMsSinceLastSuccess(), 0u);
  sensor.faults().unplugged = true;
  EXPECT_FALSE(link.SendPacket(ping.data()));
  EXPECT_EQ(timeGetTime(), sentAt + 14);  // a failed transfer is paced as well
  Sleep(400);
  EXPECT_EQ(link.GetMsSinceLastSuccess(), 414u);
  WCHAR product[CHidLink::kStringChars] = {};
  link.Close();
  EXPECT_FALSE(link.GetProductString(product, sizeof(product)));
  BYTE report[kFeatureReportSize] = {};
  EXPECT_FALSE(link.GetFeature(report, sizeof(report)));
}

}  // namespace
