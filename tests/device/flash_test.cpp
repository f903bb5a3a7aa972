/*
 * Tests the device's flash and serial-number operations against a simulated sensor. Each test
 * opens one model through the fixture and may set fault flags on sensor_. It then drives the
 * device and checks the packets logged in the sensor's traffic record, the events collected in
 * recorder_, or the values left in the device's records. Timing checks measure with timeGetTime
 * around the device call. The read-back tests change the device's records directly so that a value
 * reaching them can only have come from the sensor.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "device/dev_record.h"
#include "device/flash_op.h"
#include "device/sensor_models.h"
#include "support/sim_device_fixture.h"

namespace {

using test_support::SimDeviceTest;
using Packet = std::array<std::uint8_t, 8>;

// The expectations below show these two packets opening and closing a batch: a serial write is
// wrapped in two of each, and a settings load's read-back starts with kUpdateOn and ends with
// kUpdateOff.
constexpr Packet kUpdateOn = {7, 1, 0, 0, 0, 0, 0, 0};
constexpr Packet kUpdateOff = {7, 0, 0, 0, 0, 0, 0, 0};

class Flash : public SimDeviceTest {
 protected:
  // flashBusyMs is how long the simulated sensor stays busy after a flash command. The returned
  // reference belongs to the fixture.
  CTouchDevBase& openModel(int model, std::uint32_t flashBusyMs = 2200) {
    sim::SensorConfig config;
    config.model = model;
    config.flashBusyMs = flashBusyMs;
    return SimDeviceTest::openModel(config);
  }
  // Returns a copy of every packet sent since the sensor was opened or since the last
  // traffic().clear().
  std::vector<Packet> sent() const { return sensor_->traffic().sentPackets(); }
};

TEST_F(Flash, WriteWaitsThenPollsUntilTheSensorIsDone) {
  CTouchDevBase& device = openModel(1, 3000);
  const DWORD start = timeGetTime();
  EXPECT_EQ(device.FlashWrite(FlashOp::Write(kFlashPageCalibration), 1), kFlashDone);
  const DWORD took = timeGetTime() - start;
  EXPECT_GE(took, 3000u);  // busy for 3 s from the command
  EXPECT_LT(took, 3100u);
  const auto packets = sent();
  // The first packet is the write command. Every packet after it must be the same status poll, so
  // the device sends nothing else while it waits.
  EXPECT_EQ(packets[0], (Packet{3, 1, 0, 0, 0, 0, 0, 0}));
  for (std::size_t i = 1; i < packets.size(); ++i) EXPECT_EQ(packets[i], (Packet{1, 'd', 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sensor_->traffic().pacingViolations(), 0);
}

TEST_F(Flash, StuckStatusFailsAfterFourSecondsOfPolling) {
  CTouchDevBase& device = openModel(1);
  sensor_->faults().flashStuck = true;
  const DWORD start = timeGetTime();
  EXPECT_NE(device.FlashWrite(FlashOp::Write(kFlashPageParams), 1), kFlashDone);
  // The first 2500 ms after the command are not counted. The polling alone must then last 4000 to
  // 4100 ms before FlashWrite gives up with something other than kFlashDone.
  const DWORD polling = timeGetTime() - start - 2500;
  EXPECT_GE(polling, 4000u);
  EXPECT_LT(polling, 4100u);
}

TEST_F(Flash, NoAnswerIsStatusFour) {
  CTouchDevBase& device = openModel(1);
  sensor_->faults().flashSilent = true;
  EXPECT_EQ(device.GetFlashStatus(), kFlashNoAnswer);
  // FlashWrite passes the no-answer code through unchanged rather than reporting some other
  // failure.
  EXPECT_EQ(device.FlashWrite(FlashOp::Write(kFlashPageParams), 1), kFlashNoAnswer);
}

TEST_F(Flash, OperandsTheSensorIgnoresAreNotSentAndOnlySettingsLoadsReadBack) {
  CTouchDevBase& device = openModel(8);
  device.FlashCommand(4);
  device.FlashCommand(13);
  // On model 8 these two operands produce no packet at all.
  EXPECT_TRUE(sent().empty());

  const DWORD start = timeGetTime();
  device.FlashCommand(FlashOp::Load(kFlashPageSerial));
  EXPECT_EQ(sent(), (std::vector<Packet>{{3, 8, 0, 0, 0, 0, 0, 0}}));
  EXPECT_GE(timeGetTime() - start, 2000u);
  // Loading this page sends only its command and waits out the busy time, but it triggers no
  // read-back, so no events are raised.
  EXPECT_TRUE(recorder_.events.empty());

  sensor_->traffic().clear();
  device.FlashCommand(FlashOp::Load(kFlashPageParams));
  const auto packets = sent();
  EXPECT_EQ(packets[0], (Packet{3, 5, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(packets[1], kUpdateOn);  // the read-back
  EXPECT_EQ(packets.back(), kUpdateOff);
  // The read-back raises one event per camera, and the last four events come in camera order 0 to
  // 3.
  ASSERT_EQ(recorder_.count(EBC_PARAMS_UPDATED), 4);
  for (int camera = 0; camera < 4; ++camera)
    EXPECT_EQ(recorder_.events[recorder_.events.size() - 4 + camera].camera, camera);
}

TEST_F(Flash, SerialNumberAsPackedBcd) {
  CTouchDevBase& device = openModel(1);
  EXPECT_EQ(device.WriteSerialNumber("123", 3, 0), 1);
  // The digits are packed two per byte and right-aligned: "123" becomes 0x01, 0x23 in the last two
  // bytes, with a leading zero nibble.
  EXPECT_EQ(sent(), (std::vector<Packet>{
                        kUpdateOn, kUpdateOn, {'k', 0, 0, 0, 0, 0, 0x01, 0x23}, kUpdateOff, kUpdateOff}));
  char digits[12];
  EXPECT_EQ(device.ReadSerialNumber(digits), 1);
  // The digits come back as twelve ASCII characters, left-padded with '0'.
  EXPECT_EQ(std::string(digits, 12), "000000000123");

  sensor_->traffic().clear();
  EXPECT_EQ(device.WriteSerialNumber("98765432101234", 14, 1), 1);  // only the first twelve
  // "987654321012" packs into 0x98 0x76 0x54 0x32 0x10 0x12, and the two extra digits are dropped.
  // The third argument changes byte 1 to 0x08.
  EXPECT_EQ(sent()[2], (Packet{'k', 0x08, 0x98, 0x76, 0x54, 0x32, 0x10, 0x12}));
  EXPECT_EQ(device.WriteSerialNumber("1x", 2, 0), 1);  // a non-digit counts as 0
  EXPECT_EQ(device.ReadSerialNumber(digits), 1);
  // "1x" becomes the digits 1 and 0, right-aligned as "10".
  EXPECT_EQ(std::string(digits, 12), "000000000010");

  int status = -1;
  EXPECT_EQ(device.ReadSerialStatus(digits, status), 1);
  EXPECT_EQ(status, 1);  // written, not yet in the flash
  EXPECT_EQ(device.SendSerialSubCommand(), 1);
  EXPECT_EQ(sent().back(), (Packet{'k', 0x10, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(device.ReadSerialStatus(digits, status), 1);
  EXPECT_EQ(status, 0);

  sensor_->faults().unanswered.insert('k');
  EXPECT_EQ(device.ReadSerialNumber(digits), 0);
  // When the sensor does not answer, the call returns 0 and fills the buffer with '0' rather than
  // leaving the earlier digits.
  EXPECT_EQ(std::string(digits, 12), "000000000000");
}

TEST_F(Flash, ReadBackKeepsValuesWhoseAnswerIsMissingOrOutOfRange) {
  CTouchDevBase& device = openModel(8);
  int gain = 0, first = 0;
  device.GetParam(EPRM_GAIN, gain, 0);
  device.GetParam(EPRM_FIRST, first, 0);
  sensor_->faults().outOfRange = {'E', 'w'};
  sensor_->faults().unanswered = {'M'};
  // The sensor's gain and ratio change, but neither they nor first can be read.
  ParamValue request;
  request.Set(gain + 1, EPRM_GAIN, 0);
  device.SetParam(request, 1);
  request.Set(gain, EPRM_GAIN, 0);
  device.SetParam(request, 0);
  device.SetFloatParam(0.9, EPRM_VERTICAL_RATIO, 255);
  // The record's ratio is set apart from the 0.9 that was sent, so an unchanged 0.75 after
  // ReadAllParams shows that no read-back overwrote it.
  DevRecord<DevRecordTable::kDeviceCapture>(*device_).vertical_ratio = 0.75f;
  device.ReadAllParams();
  int value = 0;
  device.GetParam(EPRM_GAIN, value, 0);
  // The record holds the original gain again, so a read-back of the sensor's gain+1 would fail
  // here.
  EXPECT_EQ(value, gain);
  device.GetParam(EPRM_FIRST, value, 0);
  EXPECT_EQ(value, first);
  EXPECT_EQ(DevRecord<DevRecordTable::kDeviceCapture>(*device_).vertical_ratio, 0.75f);
}

TEST_F(Flash, ReadBackTakesTheCalibrationOnlyWhole) {
  CTouchDevBase& device = openModel(1);
  CalibrationData& cal = DevRecord<DevRecordTable::kCalibrationData>(*device_);
  device.SetAngleParams(CalAngleParam{1, 100, 200, 300}, 1);
  // The record is cleared, so only a read-back can bring the written values back.
  cal.angle = CalAngleParam{0, 0, 0, 0};
  sensor_->faults().unanswered.insert('a');
  device.ReadAllParams();
  EXPECT_EQ(cal.angle.dDeltaL, 0);  // the angle part answered, but the basic table did not

  sensor_->faults().unanswered.clear();
  // With every command answered, the whole calibration is taken, including the angle part.
  device.ReadAllParams();
  EXPECT_EQ(cal.angle.bAngleEnb, 1);
  EXPECT_EQ(cal.angle.dDeltaR, 200);
}

TEST_F(Flash, ReadBackOfTheSensorsValues) {
  CTouchDevBase& device = openModel(5);
  // The sensor holds values the device's records have since forgotten.
  ParamValue request;
  request.Set(250, EPRM_DLVL_SH, 1);
  device.SetParam(request, 1);
  device.SetOffsetCorrectType(1, 2);
  device.SetOffsetCorrection(1, 7, 100, 200);
  auto& corrections = DevRecord<DevRecordTable::kOffsetCorrection0>(*device_, 1);
  // The offset corrections and dlvl_sh are wiped from the records, so the checks below pass only
  // if ReadAllParams fetches them from the sensor.
  corrections = OffsetCorrection{};
  auto& params = DevRecord<DevRecordTable::kCalcParams>(*device_);
  params.cam[1].dlvl_sh = 0;
  device.ReadAllParams();
  EXPECT_EQ(params.cam[1].dlvl_sh, 250);
  EXPECT_EQ(corrections.offset_correct_type, 2);
  EXPECT_EQ(corrections.offset_correct_value, 7);
  EXPECT_EQ(corrections.offset_correct_reflevel, 100);
  EXPECT_EQ(corrections.offset_correct_refpos, 200);
}

}  // namespace
