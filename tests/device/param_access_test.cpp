/*
 * Drives the parameter setters and getters of a device opened on a simulated sensor, and checks
 * both the value the device stores and the packets the sensor received. The fixture's helpers read
 * an id's limit row, read a value, and build a ParamValue request for SetParam. Most cases derive
 * their values from a row's min or max, so they stay inside the limits of the model under test.
 * Tests clear the sensor's traffic before the step they examine, and read events, with their
 * camera and time, from recorder_.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "device/dev_record.h"
#include "device/param_types.h"
#include "device/sensor_models.h"
#include "plat/beeps.h"
#include "support/sim_device_fixture.h"

namespace {

using test_support::SimDeviceTest;
using Packet = std::array<std::uint8_t, 8>;

class ParamAccess : public SimDeviceTest {
 protected:
  std::vector<Packet> sent() const { return sensor_->traffic().sentPackets(); }
  // Fails the test unless GetParamInfo returns 1, yet still returns the zero-initialised limit, so
  // a missing row shows up as a failed expectation rather than as garbage limits.
  ParamLimit row(int id) const {
    ParamLimit limit{};
    EXPECT_EQ(device_->GetParamInfo(id, limit), 1) << "id " << id;
    return limit;
  }
  int get(int id, int camera) const {
    // -99999 marks a value that GetParam left untouched; the expectation reports the failing
    // return.
    int value = -99999;
    EXPECT_EQ(device_->GetParam(id, value, camera), 1);
    return value;
  }
  // Returns SetParam's result, which these tests treat as 1 for accepted and 0 for refused; with
  // send 0 the value is stored but no packet goes out.
  int set(int id, int camera, int value, int send) {
    ParamValue request;
    request.Set(value, id, camera);
    return device_->SetParam(request, send);
  }
};

struct SetCase {
  int id;
  int camera;
  BYTE letter;
  // Camera + 1 for per-camera ids, and 0 for ids common to the device, as the rows below show.
  BYTE address;
  int valueOffset;            // added to the row's min
  std::vector<BYTE> payload;  // bytes 2.. of the packet for min + valueOffset (checked when not empty)
};

// Every parameter the setter stores and sends: the letter, the address and the payload layout.
TEST_F(ParamAccess, EachIdStoresSendsItsLetterAndReadsBack) {
  CTouchDevBase& device = openModel(8);
  // With a payload, the row spells out the packet's bytes 2 and 3; for example, LED_OFF at min + 1
  // gives 1, 0.
  const SetCase cases[] = {
      {EPRM_GAIN, 1, 'E', 2, 1, {}},
      {EPRM_OFFSET, 2, 'F', 3, 0, {}},
      {EPRM_INTEG_WIDTH, 3, 'G', 4, 2, {}},
      {EPRM_VSMOOTHER, 0, 'H', 1, 1, {}},
      {EPRM_HINVERT, 0, 'I', 1, 1, {1, 0}},
      {EPRM_VINVERT, 1, 'J', 2, 1, {1, 0}},
      {EPRM_LED_OFF, 3, 'D', 4, 1, {1, 0}},
      {EPRM_INTERVAL, 0, 'K', 0, 3, {}},
      {EPRM_LED_INTENSITY, 0, 'f', 0, 2, {2, 0}},
      {EPRM_MLVL, 0, 'L', 0, 5, {}},
      {EPRM_X_MIN, 0, 'g', 0, 0, {}},
      {EPRM_X_MAX, 0, 'h', 0, 1, {}},
      {EPRM_Y_MIN, 0, 'i', 0, 7, {}},
      {EPRM_Y_MAX, 0, 'j', 0, 9, {}},
      {EPRM_FIRST, 2, 'M', 3, 4, {}},
      {EPRM_LAST, 1, 'N', 2, 4, {}},
      {EPRM_DLVL, 0, 'O', 1, 3, {}},
      {EPRM_DLVL_SH, 3, 'P', 4, 3, {}},
      {EPRM_HLVL, 2, 'Q', 3, 3, {}},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.id);
    // Clearing the traffic for each case leaves only this case's packet to check.
    sensor_->traffic().clear();
    const int value = row(c.id).min + c.valueOffset;
    EXPECT_EQ(set(c.id, c.camera, value, 1), 1);
    EXPECT_EQ(get(c.id, c.camera), value);
    const auto packets = sent();
    // An accepted send produces exactly one packet: no query or read-back follows it.
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0][0], c.letter);
    EXPECT_EQ(packets[0][1], c.address);
    if (!c.payload.empty()) {
      EXPECT_EQ(packets[0][2], c.payload[0]);
      EXPECT_EQ(packets[0][3], c.payload[1]);
    } else {
      // With no payload given, bytes 2 and 3 hold the value's low 16 bits, low byte first: 300
      // would give 0x2C, 0x01.
      EXPECT_EQ(packets[0][2] | packets[0][3] << 8, value & 0xFFFF);  // little-endian word
    }
    // Bytes 4 to 7 stay zero for every id in the table.
    for (int i = 4; i < 8; ++i) EXPECT_EQ(packets[0][i], 0);
  }
  // The sensor took them: its values match what the device stores.
  const sim::SensorSettings settings = sensor_->settings();
  EXPECT_EQ(settings.cameras[1].gain, get(EPRM_GAIN, 1));
  EXPECT_EQ(settings.cameras[2].first, get(EPRM_FIRST, 2));
  EXPECT_EQ(settings.mlvl, get(EPRM_MLVL, 0));
  // Setting LED_OFF on one camera through SetParam leaves the LED-on flag at 1.
  EXPECT_EQ(device.GetLedOn(), 1);
}

TEST_F(ParamAccess, RefusalsChangeAndSendNothing) {
  openModel(1);  // two cameras, no row 27
  const ParamLimit gain = row(EPRM_GAIN);
  const int before = get(EPRM_GAIN, 0);
  // Values one past the max and one below the min are both refused.
  EXPECT_EQ(set(EPRM_GAIN, 0, gain.max + 1, 1), 0);
  EXPECT_EQ(set(EPRM_GAIN, 0, gain.min - 1, 1), 0);
  EXPECT_EQ(set(EPRM_GAIN, 2, gain.min, 1), 0);    // no camera 2 on this model
  EXPECT_EQ(set(EPRM_GAIN, 255, gain.min, 1), 0);  // per-camera ids need a camera
  EXPECT_EQ(set(EPRM_LEVEL_MIN_LIMIT, 255, 100, 1), 0);
  EXPECT_EQ(set(EPRM_NONE, 0, 0, 1), 0);
  EXPECT_EQ(get(EPRM_GAIN, 0), before);
  EXPECT_TRUE(sent().empty());

  // Row 10 exists: the request passes and changes nothing; its own setter moves the light line.
  const PeakRecord peak = DevRecord<DevRecordTable::kCameraCapture0>(*device_, 0).peak;
  EXPECT_EQ(set(EPRM_VPOS, 0, row(EPRM_VPOS).min, 1), 1);
  EXPECT_EQ(DevRecord<DevRecordTable::kCameraCapture0>(*device_, 0).peak.vpos, peak.vpos);
  EXPECT_TRUE(sent().empty());
}

TEST_F(ParamAccess, CommonIdsStillAskForARealCameraWhenRead) {
  openModel(1);
  int value = 0;
  EXPECT_EQ(device_->GetParam(EPRM_MLVL, value, 255), 0);
  EXPECT_EQ(device_->GetParam(EPRM_MLVL, value, 0), 1);
  EXPECT_EQ(device_->GetParam(EPRM_VPOS, value, 0), 0);  // kept in the peak record
  // Camera 2 lies past model 1's two cameras.
  EXPECT_EQ(device_->GetParam(EPRM_GAIN, value, 2), 0);
}

TEST_F(ParamAccess, EventsOfMlvlLineRangeAndDlvlShAroundTheSend) {
  openModel(8);
  // mlvl without sending: stored, silent, and the event still comes.
  const int mlvl = row(EPRM_MLVL).min + 1;
  EXPECT_EQ(set(EPRM_MLVL, 0, mlvl, 0), 1);
  EXPECT_EQ(get(EPRM_MLVL, 0), mlvl);
  EXPECT_TRUE(sent().empty());
  ASSERT_EQ(recorder_.events.size(), 1u);
  EXPECT_EQ(recorder_.events[0].number, EBC_MLVL_CHANGED);
  // The mlvl event carries 255, the camera value used for ids common to the device.
  EXPECT_EQ(recorder_.events[0].camera, 255);
  EXPECT_EQ(recorder_.events[0].device, device_.get());

  // With the send: the line-range event precedes the packet, the dlvl_sh event follows it. A send
  // right before makes each packet wait for the pacing, so the times tell the order.
  const auto eventVersusPacket = [&](int id, int camera, int eventNumber) {
    recorder_.events.clear();
    set(EPRM_GAIN, 0, row(EPRM_GAIN).min, 1);
    sensor_->traffic().clear();
    EXPECT_EQ(set(id, camera, row(id).min + 2, 1), 1);
    EXPECT_EQ(recorder_.count(eventNumber), 1);
    EXPECT_EQ(recorder_.events.back().camera, camera);
    const auto& records = sensor_->traffic().records();
    EXPECT_EQ(records.size(), 1u);
    // Event times are in milliseconds and traffic records in microseconds, so the event time is
    // scaled by 1000 before subtracting. A negative result means the event came first: an event at
    // 12 ms and a packet at 12 400 µs give -400.
    return static_cast<long long>(recorder_.events.back().timeMs) * 1000 -
           static_cast<long long>(records[0].timeUs);
  };
  EXPECT_LT(eventVersusPacket(EPRM_FIRST, 2, EBC_LINE_RANGE_CHANGED), 0);
  EXPECT_LT(eventVersusPacket(EPRM_LAST, 3, EBC_LINE_RANGE_CHANGED), 0);
  // GE allows the dlvl_sh event to fall within the same microsecond as its packet.
  EXPECT_GE(eventVersusPacket(EPRM_DLVL_SH, 1, EBC_DLVL_SH_CHANGED), 0);
}

TEST_F(ParamAccess, SetParamCamEveryCameraStopsAtTheFirstRefusal) {
  openModel(8);
  const ParamLimit gain = row(EPRM_GAIN);
  // Camera 254 addresses every camera: the value goes to cameras 0 to 3 of model 8, one paced
  // packet each.
  EXPECT_EQ(device_->SetParamCam(gain.min + 3, EPRM_GAIN, 254), 1);
  for (int camera = 0; camera < 4; ++camera) EXPECT_EQ(get(EPRM_GAIN, camera), gain.min + 3);
  EXPECT_EQ(sent().size(), 4u);
  EXPECT_EQ(sensor_->traffic().pacingViolations(), 0);

  // Out of range already on the first camera, so camera 0 keeps min + 3.
  EXPECT_EQ(device_->SetParamCam(gain.max + 1, EPRM_GAIN, 254), 0);
  EXPECT_EQ(get(EPRM_GAIN, 0), gain.min + 3);
}

TEST_F(ParamAccess, VerticalRatioIsClampedStoredAndAlwaysSent) {
  openModel(8);  // row 29 has max 3
  const auto ratioSent = [&] {
    const Packet p = sent().back();
    EXPECT_EQ(p[0], 'w');
    EXPECT_EQ(p[1], 0);
    float f;
    std::memcpy(&f, &p[2], 4);  // the host here is little-endian, as the payload is
    return f;
  };
  const auto* capture = &DevRecord<DevRecordTable::kDeviceCapture>(*device_);
  // 5.0 lies above the max of 3 and is clamped rather than refused; the clamped value is both
  // stored and sent.
  EXPECT_EQ(device_->SetFloatParam(5.0, EPRM_VERTICAL_RATIO, 255), 1);
  EXPECT_EQ(capture->vertical_ratio, 3.0f);
  EXPECT_EQ(ratioSent(), 3.0f);
  // 0.1 is clamped up to 1/3; the comparison casts the double 1/3 to float, as the stored value is
  // a float.
  EXPECT_EQ(device_->SetFloatParam(0.1, EPRM_VERTICAL_RATIO, 255), 1);
  EXPECT_EQ(capture->vertical_ratio, static_cast<float>(1.0 / 3.0));
  EXPECT_EQ(device_->SetFloatParam(0.5625, EPRM_VERTICAL_RATIO, 255), 1);
  EXPECT_EQ(ratioSent(), 0.5625f);
  EXPECT_FLOAT_EQ(sensor_->settings().verticalRatio, 0.5625f);
  // The camera geometry follows: the far-edge cameras stand at the screen height.
  const auto* cameras = DevRecord<DevRecordTable::kCameraGeom>(*device_);
  // The camera distance times the ratio, truncated to int; the highest camera y must lie within 1
  // of it.
  const int height = static_cast<int>(device_->GetSpec()->cameraDistance * 0.5625f);
  EXPECT_NEAR(std::max({cameras[0].y, cameras[1].y, cameras[2].y, cameras[3].y}), height, 1);

  const std::size_t before = sent().size();
  // NaN is refused rather than clamped. Neither this refusal nor the two below sends a packet or
  // changes the stored 0.5625.
  EXPECT_EQ(device_->SetFloatParam(std::nan(""), EPRM_VERTICAL_RATIO, 255), 0);
  EXPECT_EQ(device_->SetFloatParam(2.0, EPRM_LEVEL_MAXMIN_RATIO, 255), 0);  // no usable row on model 8
  EXPECT_EQ(device_->SetFloatParam(2.0, EPRM_GAIN, 0), 0);
  EXPECT_EQ(sent().size(), before);
  EXPECT_EQ(capture->vertical_ratio, 0.5625f);
}

TEST_F(ParamAccess, LevelMaxminRatioIsRangeChecked) {
  openModel(5);  // the one model where row 28 is usable: 1..10
  // 10.5 lies past the row's max of 10 and is refused, unlike the vertical ratio, which is
  // clamped.
  EXPECT_EQ(device_->SetFloatParam(10.5, EPRM_LEVEL_MAXMIN_RATIO, 255), 0);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(device_->SetFloatParam(2.5, EPRM_LEVEL_MAXMIN_RATIO, 255), 1);
  ASSERT_EQ(sent().size(), 1u);
  const Packet p = sent()[0];
  EXPECT_EQ(p, (Packet{'s', 0, 0x00, 0x00, 0x20, 0x40, 0, 0}));  // 2.5f little-endian
}

TEST_F(ParamAccess, CaptureModeAndWindowCommands) {
  CTouchDevBase& device = openModel(8);
  // Clearing the recorded beeps isolates the single beep that the refused mode below produces.
  plat::clearRecordedBeeps();
  // Mode 5 is refused with one 19000 Hz beep; nothing is sent and the mode stays 0.
  device.SetCaptureMode(5, 0);
  EXPECT_EQ(plat::recordedBeeps().size(), 1u);
  EXPECT_EQ(plat::recordedBeeps()[0].frequency, 19000u);
  EXPECT_EQ(device.GetCaptureMode(), 0);
  EXPECT_TRUE(sent().empty());

  const int imageRows = device.GetSpec()->imageRows;
  // Mode 4 sends a window command covering all image rows from row 1, then the mode command.
  device.SetCaptureMode(4, 0);
  const BYTE all = static_cast<BYTE>(imageRows);
  EXPECT_EQ(sent(), (std::vector<Packet>{{6, 1, 1, 1, all, 1, 0, 0}, {2, 4, 0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(device.GetCaptureMode(), 4);

  sensor_->traffic().clear();
  device.Set2DWindow(imageRows + 46, 20);  // past the image: start at the last row, one row
  const BYTE last = static_cast<BYTE>(imageRows);
  EXPECT_EQ(sent(), (std::vector<Packet>{{6, last, last, last, 1, last, 0, 0}, {2, 4, 0, 0, 0, 0, 0, 0}}));

  sensor_->traffic().clear();
  // Mode 3 with second argument 1 sends the mode command alone.
  device.SetCaptureMode(3, 1);
  EXPECT_EQ(sent(), (std::vector<Packet>{{2, 3, 0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(device.GetCaptureMode(), 3);
}

TEST_F(ParamAccess, TwoCameraWindowLeavesTheFarCamerasZero) {
  CTouchDevBase& device = openModel(1);
  device.Set2DWindow(10, 5);
  // In the window packet, bytes 1, 2, 3 and 5 hold the start rows of cameras 0 to 3 and byte 4
  // holds the row count, so a two-camera model leaves bytes 3 and 5 zero.
  EXPECT_EQ(sent()[0], (Packet{6, 10, 10, 0, 5, 0, 0, 0}));
}

TEST_F(ParamAccess, WindowStartFollowsTheLightLine) {
  CTouchDevBase& device = openModel(1);
  auto* capture = &DevRecord<DevRecordTable::kDeviceCapture>(device);
  auto* camera0 = &DevRecord<DevRecordTable::kCameraCapture0>(device, 0);
  // A 20-row window is centred on the light line: vpos 100 gives 100 - 10 = 90. The start is
  // clamped to 1 at the top, and to imageRows - 19 at the bottom so the window ends at the last
  // row.
  capture->windowRows = 20;
  const int imageRows = device.GetSpec()->imageRows;
  struct Case {
    int vpos;
    int start;
  };
  for (const Case c : {Case{3, 1}, Case{100, 90}, Case{imageRows - 4, imageRows - 19}}) {
    camera0->peak.vpos = static_cast<std::int16_t>(c.vpos);
    device.UpdateWindowStart(0);
    EXPECT_EQ(camera0->windowStart, c.start) << c.vpos;
  }
  // UpdateWindowStart only recomputes the start and sends nothing.
  EXPECT_TRUE(sent().empty());
}

TEST_F(ParamAccess, PeakRecordChecks) {
  CTouchDevBase& four = openModel(2);  // two cameras, four light-line points
  const ParamLimit vpos = row(EPRM_VPOS), shift = row(EPRM_SHIFT), seg = row(EPRM_PEAKSEG);
  // A valid record built from the row limits: vpos ten rows above its min, small shifts, and two
  // different peak segments.
  const PeakRecord good{static_cast<std::int16_t>(vpos.min + 10),
                        0,
                        1,
                        -1,
                        0,
                        static_cast<WORD>(seg.min),
                        static_cast<WORD>(seg.min + 5)};
  EXPECT_EQ(four.ValidatePeakRecord(good), kPeakRecordValid);
  PeakRecord r = good;
  r.vpos = static_cast<std::int16_t>(vpos.max + 1);
  EXPECT_EQ(four.ValidatePeakRecord(r), kPeakRecordBadVpos);
  r = good;
  r.shift3 = static_cast<std::int16_t>(shift.min - 1);
  EXPECT_EQ(four.ValidatePeakRecord(r), kPeakRecordBadShift);
  r = good;
  r.peakseg2 = static_cast<WORD>(seg.max + 1);
  EXPECT_EQ(four.ValidatePeakRecord(r), kPeakRecordBadPeakseg);
  r = good;
  // Two equal peak segments are each within range, but together they are inconsistent.
  r.peakseg2 = r.peakseg;
  EXPECT_EQ(four.ValidatePeakRecord(r), kPeakRecordInconsistent);
  r = good;
  r.vpos = static_cast<std::int16_t>(four.GetSpec()->imageRows - 1);
  r.shift1 = 2;  // one row past the image
  // The check runs only when the row limits admit such a record.
  if (r.vpos <= vpos.max && shift.max >= 2) {
    EXPECT_EQ(four.ValidatePeakRecord(r), kPeakRecordInconsistent);
  }
}

TEST_F(ParamAccess, ThreePointModelIgnoresShift3AndPeakseg2) {
  CTouchDevBase& three = openModel(1);
  const ParamLimit vpos = row(EPRM_VPOS), seg = row(EPRM_PEAKSEG);
  // 30000 in shift3 and a zero peakseg2 are left unchecked on a three-point model.
  PeakRecord r{static_cast<std::int16_t>(vpos.min + 10), 0, 0, 0, 30000, static_cast<WORD>(seg.min), 0};
  EXPECT_EQ(three.ValidatePeakRecord(r), kPeakRecordValid);
}

TEST_F(ParamAccess, PeakRecordWithSendWritesTheLightLinesAndMovesTheWindow) {
  CTouchDevBase& device = openModel(8);
  // Capture mode 4 is set first; the send then ends with a window command.
  device.SetCaptureMode(4, 1);
  sensor_->traffic().clear();
  const PeakRecord record{120, -3, 2, 0, 1, 20, 40};
  device.SetPeakRecord(2, record, 1);
  const auto packets = sent();
  ASSERT_EQ(packets.size(), 3u);
  // The peak-segment packet carries address 3 for camera 2, followed by the two segments as single
  // bytes.
  EXPECT_EQ(packets[0], (Packet{'A', 3, 20, 40, 0, 0, 0, 0}));
  // The light-line packet carries vpos 120, then the shifts as single bytes, with -3 sent as 0xFD.
  EXPECT_EQ(packets[1], (Packet{'B', 3, 120, 0xFD, 2, 0, 1, 0}));
  EXPECT_EQ(packets[2][0], 6);
  ASSERT_EQ(recorder_.count(EBC_PEAK_RECORD_CHANGED), 1);
  EXPECT_EQ(recorder_.events.back().camera, 2);
  const auto* camera2 = &DevRecord<DevRecordTable::kCameraCapture0>(device, 2);
  // Byte 3 of the window packet is camera 2's start row, which now equals its updated window
  // start.
  EXPECT_EQ(packets[2][3], static_cast<BYTE>(camera2->windowStart));
  EXPECT_EQ(sensor_->settings().cameras[2].shift[0], -3);

  // Without the send only the record and the window start change.
  sensor_->traffic().clear();
  // With send 0, the record and the window start change, but nothing goes out.
  device.SetPeakRecord(2, PeakRecord{100, 0, 0, 0, 0, 20, 40}, 0);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(camera2->peak.vpos, 100);
}

TEST_F(ParamAccess, LedOffForEveryCameraAndTheLedOnFlag) {
  CTouchDevBase& device = openModel(8);
  // One 'x' packet covers the whole device; afterwards the LED-on flag reads 0, and every camera's
  // LED_OFF reads 0.
  device.SetLedOffAll(3);
  EXPECT_EQ(sent(), (std::vector<Packet>{{'x', 0, 3, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(device.GetLedOn(), 0);
  for (int camera = 0; camera < 4; ++camera) EXPECT_EQ(get(EPRM_LED_OFF, camera), 0);

  sensor_->traffic().clear();
  // SetLedOn(1) sends one 'D' packet per camera, addressed camera + 1, each with value 0.
  device.SetLedOn(1);
  const auto packets = sent();
  ASSERT_EQ(packets.size(), 4u);
  for (int camera = 0; camera < 4; ++camera)
    EXPECT_EQ(packets[camera], (Packet{'D', BYTE(camera + 1), 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(device.GetLedOn(), 1);
}

TEST_F(ParamAccess, OffsetCorrectionSendsOnlyChanges) {
  CTouchDevBase& device = openModel(5);
  // The type is sent only when it changes: 3 sends nothing here, while 2 sends one 'q' packet
  // addressed to camera 1.
  device.SetOffsetCorrectType(1, 3);
  EXPECT_TRUE(sent().empty());
  device.SetOffsetCorrectType(1, 2);
  EXPECT_EQ(sent(), (std::vector<Packet>{{'q', 2, 2, 0, 0, 0, 0, 0}}));

  sensor_->traffic().clear();
  const ParamLimit value = row(EPRM_OFFSET_CORRECT_VALUE), level = row(EPRM_OFFSET_CORRECT_REFLEVEL);
  device.SetOffsetCorrection(0, value.max + 50, 300, 5);  // the value is clamped to its max
  ASSERT_EQ(sent().size(), 1u);
  const Packet p = sent()[0];
  EXPECT_EQ(p[0], 'p');
  EXPECT_EQ(p[1], 1);
  // Three little-endian words follow: the clamped value, the reference level capped at its max,
  // and 5.
  EXPECT_EQ(p[2] | p[3] << 8, value.max);
  EXPECT_EQ(p[4] | p[5] << 8, std::min(300, level.max));
  EXPECT_EQ(p[6] | p[7] << 8, 5);
  sensor_->traffic().clear();
  // Sending the same values again, now already stored, produces nothing.
  device.SetOffsetCorrection(0, value.max, 300, 5);
  EXPECT_TRUE(sent().empty());
}

TEST_F(ParamAccess, OffsetCorrectionNeedsRow23) {
  // Model 1 has no row 23, so the correction is not sent.
  CTouchDevBase& device = openModel(1);
  device.SetOffsetCorrection(0, 5, 5, 5);
  EXPECT_TRUE(sent().empty());
}

TEST_F(ParamAccess, OptionBitAndLensValues) {
  CTouchDevBase& device = openModel(1);
  auto* params = &DevRecord<DevRecordTable::kCalcParams>(device);
  // Option 1 corresponds to the bit with value 1 in calc_option.
  device.SetOptionBit(1, 1);
  EXPECT_EQ(params->calc_option & 1, 1);
  device.SetOptionBit(1, 0);
  EXPECT_EQ(params->calc_option & 1, 0);
  float lens[10];
  // Ten floats are copied from camera 1's lens values: cp first, p_ofs third and a[5] last.
  device.GetLensParams(1, lens);
  EXPECT_EQ(lens[0], params->cam[1].cp);
  EXPECT_EQ(lens[2], params->cam[1].p_ofs);
  EXPECT_EQ(lens[9], params->cam[1].a[5]);
  // Neither the option bit nor the lens values send anything to the sensor.
  EXPECT_TRUE(sent().empty());
}

}  // namespace
