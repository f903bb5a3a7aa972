/*
 * Tests SetWinUsbMode, which switches a simulated sensor between HID only and streaming over a
 * WinUSB pipe, on the virtual clock. The device first sends kModeQuery, and sends the on or off
 * packet only when the sensor's mode differs. A change makes the sensor re-enumerate, after which
 * the device reopens its HID link and, when switching on, the pipe. Failed reopens are measured by
 * elapsed virtual time and counted through the recorded refusal beep. The last test drives
 * CWinUsbPipe directly to show that a pipe is matched to its sensor by release and serial.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "device/sensor_models.h"
#include "device/win_usb_pipe.h"
#include "plat/beeps.h"
#include "support/sim_device_fixture.h"

namespace {

using test_support::SimDeviceTest;
using Packet = std::array<std::uint8_t, 8>;

// These packets are compared exactly as the simulator records them. kStreamOn and kStreamOff
// differ only in their third byte.
constexpr Packet kModeQuery = {1, '@', 0, 0, 0, 0, 0, 0};
constexpr Packet kStreamOn = {'@', 0, 1, 0, 0, 0, 0, 0};
constexpr Packet kStreamOff = {'@', 0, 0, 0, 0, 0, 0, 0};
// refusals() compares only frequency and duration; the third field is not used.
const plat::BeepRecord kRefusal{19000, 1, 0};

class StreamingSwitch : public SimDeviceTest {
 protected:
  void SetUp() override {
    SimDeviceTest::SetUp();
    // Beeps are cleared in every test, so refusals() counts only the beeps of the current test.
    plat::clearRecordedBeeps();
  }
  static int refusals() {
    int count = 0;
    for (const plat::BeepRecord& beep : plat::recordedBeeps()) {
      if (beep.frequency == kRefusal.frequency && beep.durationMs == kRefusal.durationMs) ++count;
    }
    return count;
  }
};

TEST_F(StreamingSwitch, SwitchingOnReenumeratesAndReopensBothLinks) {
  sim::Sensor& sensor = attach(4);
  auto device = open(4);
  sensor.traffic().clear();
  const DWORD start = timeGetTime();
  ASSERT_EQ(device->SetWinUsbMode(1), kOpenConnected);
  // The switch takes the sensor's re-enumeration time of at least 3000 ms of virtual time but less
  // than 3200 ms, so both links reopen on the first try without a 500 ms retry pause.
  const DWORD took = timeGetTime() - start;
  EXPECT_GE(took, 3000u);
  EXPECT_LT(took, 3200u);
  EXPECT_TRUE(device->HasHidLink());
  EXPECT_TRUE(device->HasWinUsbPipe());
  EXPECT_FALSE(device->IsBusy());
  EXPECT_EQ(sensor.streamMode(), 1);
  const auto sent = sensor.traffic().sentPackets();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], kModeQuery);
  EXPECT_EQ(sent[1], kStreamOn);
  EXPECT_EQ(sent.size(), 2u);  // nothing is read back again
  CString serial;
  // The serial is unchanged after the reopen, so the device reconnected to the same sensor.
  EXPECT_EQ(device->GetHidSerial(serial), u"SIM000000001");
  EXPECT_EQ(refusals(), 0);
}

// When the sensor already streams, only the mode query goes out and the pipe reopens without
// re-enumeration, in well under 100 ms.
TEST_F(StreamingSwitch, AlreadyStreamingOnlyReopensThePipe) {
  sim::Sensor& sensor = attach(8);
  auto device = open(8);
  ASSERT_EQ(device->SetWinUsbMode(1), kOpenConnected);
  sensor.traffic().clear();
  const DWORD start = timeGetTime();
  ASSERT_EQ(device->SetWinUsbMode(1), kOpenConnected);
  EXPECT_LT(timeGetTime() - start, 100u);
  EXPECT_EQ(sensor.traffic().sentPackets(), std::vector<Packet>{kModeQuery});
  EXPECT_TRUE(device->HasWinUsbPipe());

  // The same holds for off while the sensor is off: nothing but the question.
  sim::Sensor& idle = attach(5);
  auto other = open(5);
  idle.traffic().clear();
  EXPECT_EQ(other->SetWinUsbMode(0), kOpenConnected);
  EXPECT_EQ(idle.traffic().sentPackets(), std::vector<Packet>{kModeQuery});
  EXPECT_FALSE(other->HasWinUsbPipe());
}

TEST_F(StreamingSwitch, SwitchingOffReenumeratesAndLeavesNoPipe) {
  sim::Sensor& sensor = attach(4);
  auto device = open(4);
  ASSERT_EQ(device->SetWinUsbMode(1), kOpenConnected);
  sensor.traffic().clear();
  EXPECT_EQ(device->SetWinUsbMode(0), kOpenConnected);
  EXPECT_EQ(sensor.traffic().sentPackets()[1], kStreamOff);
  EXPECT_TRUE(device->HasHidLink());
  EXPECT_FALSE(device->HasWinUsbPipe());
  EXPECT_EQ(sensor.streamMode(), 0);
}

// HID gets 13 attempts and WinUSB gets 8, each followed by a 500 ms pause. So losing HID takes
// 3000 + 6500 = 9500 ms and losing WinUSB takes 7000 ms, with a single refusal beep either way.
TEST_F(StreamingSwitch, InterfacesThatNeverComeBackAreGivenUpAfterTheirAttempts) {
  struct Case {
    const char* name;
    int model;
    bool sim::Faults::*fault;
    OpenResult result;
    DWORD attempts;
    bool hidLink;
  };
  const Case cases[] = {
      {"HID never back", 4, &sim::Faults::hidMissingAfterReenumeration, kOpenNoHid, 13, false},
      {"no WinUSB interface", 7, &sim::Faults::winUsbMissingAfterReenumeration, kOpenNoWinUsb, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Sensor& sensor = attach(c.model);
    auto device = open(c.model);
    // The member pointer selects which fault flag this case sets on the sensor.
    sensor.faults().*c.fault = true;
    plat::clearRecordedBeeps();
    const DWORD start = timeGetTime();
    EXPECT_EQ(device->SetWinUsbMode(1), c.result);
    // The re-enumeration wait, then a 500 ms pause after each failed attempt.
    const DWORD took = timeGetTime() - start;
    EXPECT_GE(took, 3000u + c.attempts * 500u);
    EXPECT_LT(took, 3000u + c.attempts * 500u + 200u);
    // When only WinUSB is missing, the HID link survives.
    EXPECT_EQ(device->HasHidLink(), c.hidLink);
    EXPECT_FALSE(device->HasWinUsbPipe());
    EXPECT_FALSE(device->IsBusy());
    EXPECT_EQ(refusals(), 1);
    // The device is destroyed before its sensor is detached, and sensors_ is emptied so that
    // TearDown does not detach the sensor again.
    device.reset();
    sim::detachSensor(sensor);
    sensors_.clear();
  }
}

// Each fault makes the WinUSB interface differ from the HID sensor in one respect: release,
// serial, pipe type or descriptor format. Each case expects kOpenNoWinUsb and one refusal.
TEST_F(StreamingSwitch, OnlyTheInterfaceOfTheSameSensorMatches) {
  struct Case {
    const char* name;
    bool sim::Faults::*fault;
  };
  const Case cases[] = {
      {"release differs", &sim::Faults::identityMismatch},
      {"serial differs", &sim::Faults::serialMismatch},
      {"pipe 0 is not bulk IN", &sim::Faults::pipeNotBulkIn},
      {"string descriptor length wrong", &sim::Faults::malformedStringDescriptor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Sensor& sensor = attach(8);
    auto device = open(8);
    ASSERT_EQ(device->SetWinUsbMode(1), kOpenConnected);
    sensor.faults().*c.fault = true;
    plat::clearRecordedBeeps();
    // The sensor already streams: the pipe is reopened at once, and refused.
    EXPECT_EQ(device->SetWinUsbMode(1), kOpenNoWinUsb);
    EXPECT_FALSE(device->HasWinUsbPipe());
    EXPECT_EQ(refusals(), 1);
    device.reset();
    sim::detachSensor(sensor);
    sensors_.clear();
  }
}

// An empty serial on the sensor still matches a HID link whose serial is empty.
TEST_F(StreamingSwitch, ASensorWithoutSerialMatchesALinkWithoutSerial) {
  sim::SensorConfig config;
  config.model = 4;
  config.serial = u"";
  attach(config);
  auto device = open(4);
  CString serial;
  ASSERT_TRUE(device->GetHidSerial(serial).IsEmpty());
  EXPECT_EQ(device->SetWinUsbMode(1), kOpenConnected);
  EXPECT_TRUE(device->HasWinUsbPipe());
}

// Puts a sensor into streaming mode from its own side of the bus.
void startStreaming(sim::Sensor& sensor) {
  // The first byte 0 leads the report, and the bytes after it are the same as kStreamOn. Sleeping
  // past reenumerationMs lets the WinUSB interface appear.
  const std::uint8_t report[9] = {0, '@', 0, 1, 0, 0, 0, 0, 0};
  ASSERT_TRUE(sensor.setFeature(report));
  Sleep(sensor.config().reenumerationMs + 10);
  ASSERT_TRUE(sensor.winUsbPresent());
}

// The two sensors differ only in serial, ABC and ABD. Both stream, so two WinUSB paths exist and
// OpenMatching must pick a pipe by release and serial.
TEST_F(StreamingSwitch, ThePipeOfTwoAlikeSensorsIsTheOneWhoseIdentityMatches) {
  sim::SensorConfig first;
  first.model = 4;
  first.serial = u"ABC";
  sim::SensorConfig second = first;
  second.serial = u"ABD";
  sim::Sensor& a = attach(first);
  sim::Sensor& b = attach(second);
  startStreaming(a);
  startStreaming(b);
  a.traffic().clear();
  b.traffic().clear();

  // These attributes are built the way a HID link to either sensor would report them; only their
  // serial differs.
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof(attributes);
  attributes.VendorID = 0x1477;
  attributes.ProductID = 0x1023;
  attributes.VersionNumber = first.release;
  CStringArray paths;
  ASSERT_EQ(CWinUsbPipe::EnumWinUsbDevicePaths(*FindModelTable(4)->winUsbGuid, paths), 2);

  // b is opened before a, so a match cannot come from simply taking the first path.
  for (sim::Sensor* wanted : {&b, &a}) {
    CWinUsbPipe pipe(*FindModelTable(4)->winUsbGuid);
    const std::u16string serial = wanted->config().serial;
    ASSERT_EQ(pipe.OpenMatching(attributes, reinterpret_cast<LPCWSTR>(serial.c_str())), CWinUsbPipe::kOpened);
    EXPECT_EQ(pipe.GetPipeId(), 0x81);
    // A pipe that is already open refuses a second OpenMatching.
    EXPECT_EQ(pipe.OpenMatching(attributes, u"ABC"), CWinUsbPipe::kNotOpened);  // already open
    wanted->traffic().clear();
    std::vector<BYTE> buffer(FindModelTable(4)->frameSizes->receive);
    DWORD length = static_cast<DWORD>(buffer.size());
    // Read returns false in capture mode 0, but the sensor still records a ReadPipe request.
    EXPECT_FALSE(pipe.Read(buffer.data(), length));  // capture mode 0: nothing comes, nothing is reset
    ASSERT_FALSE(wanted->traffic().records().empty());
    EXPECT_EQ(wanted->traffic().records().back().kind, sim::TrafficKind::ReadPipe);
  }

  CWinUsbPipe none(*FindModelTable(4)->winUsbGuid);
  // A serial prefix, an empty serial or another release number matches neither sensor. OpenFirst,
  // which takes no identity, still opens a path.
  EXPECT_EQ(none.OpenMatching(attributes, u"AB"), CWinUsbPipe::kNotOpened);
  EXPECT_EQ(none.OpenMatching(attributes, u""), CWinUsbPipe::kNotOpened);
  attributes.VersionNumber = 0x0103;
  EXPECT_EQ(none.OpenMatching(attributes, u"ABC"), CWinUsbPipe::kNotOpened);
  EXPECT_EQ(none.OpenFirst(), CWinUsbPipe::kOpened);
  EXPECT_TRUE(none.IsOpen());
  none.Close();
  EXPECT_FALSE(none.IsOpen());
}

}  // namespace
