/*
 * Drives calibration, lens, light-line, thermal and one-byte transfers through a simulated sensor,
 * then checks the exact 8-byte packets sent, what the sensor holds afterwards and what reads back
 * into the device's records. Each test opens a model through SimDeviceTest, acts on the device and
 * inspects sensor_->traffic() and sensor_->settings(). sensor_->faults() makes the sensor withhold
 * answers, echo a wrong letter, answer out-of-range values or report oversized grids. Bracketed
 * writes send kUpdateOn twice before their payload and kUpdateOff twice after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

#include "device/dev_record.h"
#include "device/sensor_models.h"
#include "support/sim_device_fixture.h"

namespace {

using test_support::SimDeviceTest;
using Packet = std::array<std::uint8_t, 8>;

// These are the packets that open and close a bracketed write; each one appears twice in a row.
constexpr Packet kUpdateOn = {7, 1, 0, 0, 0, 0, 0, 0};
constexpr Packet kUpdateOff = {7, 0, 0, 0, 0, 0, 0, 0};

class Transfers : public SimDeviceTest {
 protected:
  // Returns the packets recorded in the sensor's traffic log since it was last cleared.
  std::vector<Packet> sent() const { return sensor_->traffic().sentPackets(); }
  // Returns the device's own calibration record by reference, so a test can change it or take a
  // copy.
  CalibrationData& calibration() const { return DevRecord<DevRecordTable::kCalibrationData>(*device_); }
};

// A precise table whose every node differs, including negative x values.
CalPreciseParam MakePrecise(int nx, int ny) {
  CalPreciseParam p{};
  p.nx1 = static_cast<std::uint8_t>(nx);
  p.ny1 = static_cast<std::uint8_t>(ny);
  // x starts at -3000 and climbs 700 per column, so columns 0..4 stay negative in every row (row
  // 9, column 4 gives -83). y drops 5000 per row and adds the column, so no two nodes are equal.
  for (int row = 0; row < 10; ++row)
    for (int column = 0; column < 10; ++column)
      p.devTbl[row][column] = {static_cast<std::int16_t>(-3000 + 700 * column + 13 * row),
                               static_cast<std::uint16_t>(60000 - 5000 * row + column)};
  return p;
}

CalBasicParam MakeBasic(int nx, int ny) {
  CalBasicParam b{};
  b.devMin = {-12345, 321};
  b.devMax = {23456, 54321};
  b.nx2 = static_cast<std::uint8_t>(nx);
  b.ny2 = static_cast<std::uint8_t>(ny);
  // The hiTbl values start near the top of the uint16 range and fall by column and row. devMin.x
  // is negative so the signed corner fields are exercised too.
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 5; ++column)
      b.hiTbl[row][column] = {static_cast<std::uint16_t>(65535 - 1111 * column - row),
                              static_cast<std::uint16_t>(17 * row + 40000 + column)};
  return b;
}

// Grid sizes are inclusive indices, so 4 and 4 mean 5 x 5 = 25 node packets after one '^' header.
// With the brackets that makes 2 + 1 + 25 + 2 = 30 packets.
TEST_F(Transfers, PreciseTableTravelsInOneBracketRowsOuter) {
  CTouchDevBase& device = openModel(8);
  const CalPreciseParam table = MakePrecise(4, 4);
  device.SetPreciseTable(table, 1);

  const auto packets = sent();
  ASSERT_EQ(packets.size(), 2u + 1 + 25 + 2);
  EXPECT_EQ(packets[0], kUpdateOn);
  EXPECT_EQ(packets[1], kUpdateOn);
  EXPECT_EQ(packets[2], (Packet{'^', 0, 4, 4, 0, 0, 0, 0}));
  for (int i = 0; i < 25; ++i) {
    // Rows are the outer loop and columns change fastest, matching the order the packets go out.
    const int row = i / 5, column = i % 5;
    const CalDevPoint node = table.devTbl[row][column];
    // The signed x is split as its uint16 bit pattern, low byte first: -3000 becomes 0xF448, sent
    // as 0x48 then 0xF4.
    const auto x = static_cast<std::uint16_t>(node.x);
    EXPECT_EQ(packets[3 + i], (Packet{'_', 0, BYTE(column), BYTE(row), BYTE(x), BYTE(x >> 8), BYTE(node.y),
                                      BYTE(node.y >> 8)}));
  }
  EXPECT_EQ(packets[28], kUpdateOff);
  EXPECT_EQ(packets[29], kUpdateOff);
  EXPECT_EQ(sensor_->traffic().pacingViolations(), 0);
}

// Sizes 9 and 7 cover a 10-column by 8-row precise grid, and 4 and 3 cover a 5 x 4 basic grid;
// that is why the loops below run with <=.
TEST_F(Transfers, CalibrationWrittenAndReadBackByteIdentical) {
  CTouchDevBase& device = openModel(8);
  const CalAngleParam angle{1, -16384, 1234, -7};
  const CalPreciseParam precise = MakePrecise(9, 7);
  const CalBasicParam basic = MakeBasic(4, 3);
  device.SetAngleParams(angle, 1);
  device.SetPreciseTable(precise, 1);
  device.SetBasicTable(basic, 1);

  // The sensor holds exactly what was sent.
  const sim::CalibrationSettings held = sensor_->settings().calibration;
  EXPECT_EQ(held.angleEnable, 1);
  EXPECT_EQ(held.deltaL, -16384);
  EXPECT_EQ(held.deltaR, 1234);
  EXPECT_EQ(held.deltaD, -7);
  EXPECT_EQ(held.nx1, 9);
  EXPECT_EQ(held.ny1, 7);
  for (int row = 0; row <= 7; ++row)
    for (int column = 0; column <= 9; ++column) {
      // The sensor keeps x unsigned, so the comparison is against the uint16 cast of the signed
      // value; this checks that the bit pattern survives.
      EXPECT_EQ(held.precise[row][column].x, static_cast<std::uint16_t>(precise.devTbl[row][column].x));
      EXPECT_EQ(held.precise[row][column].y, precise.devTbl[row][column].y);
    }
  // -12345 is held as its uint16 pattern, 53191.
  EXPECT_EQ(held.devMin.x, static_cast<std::uint16_t>(-12345));
  EXPECT_EQ(held.devMax.y, 54321);
  EXPECT_EQ(held.nx2, 4);
  EXPECT_EQ(held.ny2, 3);
  for (int row = 0; row <= 3; ++row)
    for (int column = 0; column <= 4; ++column) {
      EXPECT_EQ(held.basic[row][column].x, basic.hiTbl[row][column].x);
      EXPECT_EQ(held.basic[row][column].y, basic.hiTbl[row][column].y);
    }

  // And reading it back gives the same records.
  CalibrationData back{};
  EXPECT_EQ(device.ReadAngleCalibration(back.angle), 1);
  EXPECT_EQ(device.ReadPreciseCalTable(back.precise), 1);
  EXPECT_EQ(device.ReadBasicCalTable(back.basic), 1);
  EXPECT_EQ(back.angle.bAngleEnb, 1);
  EXPECT_EQ(back.angle.dDeltaL, angle.dDeltaL);
  EXPECT_EQ(back.angle.dDeltaD, angle.dDeltaD);
  for (int row = 0; row <= 7; ++row)
    for (int column = 0; column <= 9; ++column) {
      EXPECT_EQ(back.precise.devTbl[row][column].x, precise.devTbl[row][column].x);
      EXPECT_EQ(back.precise.devTbl[row][column].y, precise.devTbl[row][column].y);
    }
  EXPECT_EQ(back.basic.devMin.x, -12345);
  EXPECT_EQ(back.basic.devMin.y, 321);
  EXPECT_EQ(back.basic.devMax.x, 23456);
  for (int row = 0; row <= 3; ++row)
    for (int column = 0; column <= 4; ++column) {
      EXPECT_EQ(back.basic.hiTbl[row][column].x, basic.hiTbl[row][column].x);
      EXPECT_EQ(back.basic.hiTbl[row][column].y, basic.hiTbl[row][column].y);
    }
}

TEST_F(Transfers, AngleWriteIsNotBracketed) {
  CTouchDevBase& device = openModel(1);
  // The enable value 7 travels as 1 in the '\\' packet. The three deltas go in ']' as
  // little-endian words, with -1 becoming 0xFF 0xFF, and no kUpdateOn bracket is sent.
  EXPECT_EQ(device.WriteAngleCalibration(CalAngleParam{7, 1, -1, 2}), 1);
  EXPECT_EQ(sent(), (std::vector<Packet>{{'\\', 0, 1, 0, 0, 0, 0, 0}, {']', 0, 1, 0, 0xFF, 0xFF, 2, 0}}));
}

TEST_F(Transfers, OversizedGridAnswersFailTheRead) {
  CTouchDevBase& device = openModel(1);
  CalibrationData before = calibration();
  // Each answer is one past the largest index its table can hold (index 9 for the 10-wide precise
  // table, index 4 for the 5-wide basic one).
  sensor_->faults().preciseGridAnswer = 10;
  sensor_->faults().basicGridAnswer = 5;
  CalPreciseParam precise = before.precise;
  CalBasicParam basic = before.basic;
  // Both reads fail before asking for any cell and leave the grid sizes as they were.
  EXPECT_EQ(device.ReadPreciseCalTable(precise), 0);
  EXPECT_EQ(device.ReadBasicCalTable(basic), 0);
  EXPECT_EQ(precise.nx1, before.precise.nx1);
  EXPECT_EQ(basic.nx2, before.basic.nx2);
  for (const Packet& p : sent()) EXPECT_TRUE(p[1] != '_' && p[1] != 'a');  // no cell was asked for
}

TEST_F(Transfers, TableCellQueryAcceptsOnlyItsLettersAndEcho) {
  CTouchDevBase& device = openModel(1);
  BYTE out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  // 'b' is rejected before anything is sent. An accepted query puts a leading 1, then its letter,
  // then the three indices in the packet.
  EXPECT_EQ(device.QueryTableCell(out, 'b', 0, 0, 0), 0);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(device.QueryTableCell(out, '_', 2, 1, 0), 1);
  EXPECT_EQ(sent()[0], (Packet{1, '_', 0, 2, 1, 0, 0, 0}));
  EXPECT_EQ(out[0], '_');
  sensor_->faults().wrongEcho.insert('a');
  // The sensor answers with a different letter, so the read fails and all eight output bytes are
  // zeroed.
  EXPECT_EQ(device.QueryTableCell(out, 'a', 0, 0, 0), 0);
  for (BYTE b : out) EXPECT_EQ(b, 0);
}

TEST_F(Transfers, LensModelRoundTripAndAFailedQueryChangesNothing) {
  CTouchDevBase& device = openModel(8);
  const float lens[10] = {800.5f, -0.0123f, 0.25f, 1.5f, 0.1f, -0.2f, 0.3f, -0.4f, 0.5f, -0.6f};
  // One packet per lens value: letters 'S' to '[' in byte 0 and camera 3 sent as 4 in byte 1,
  // giving 2 + 10 + 2 = 14 packets.
  device.SetLensParams(3, lens, 1);
  const auto packets = sent();
  ASSERT_EQ(packets.size(), 14u);
  EXPECT_EQ(packets[0], kUpdateOn);
  const std::string letters = "STRUVWXYZ[";
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(packets[2 + i][0], letters[i]);
    EXPECT_EQ(packets[2 + i][1], 4);
  }
  EXPECT_EQ(packets[13], kUpdateOff);

  auto& params = DevRecord<DevRecordTable::kCalcParams>(*device_);
  auto& work = DevRecord<DevRecordTable::kCalcWork>(*device_);
  // The camera's computed parameters are zeroed, so any value written by the failing read would
  // show up.
  params.cam[3] = CamCalcParams{};
  const LensModel lensBefore = work.lens[3];
  // Withholding the third value's answer fails the whole read, yet all ten queries still go out
  // and neither record changes.
  sensor_->faults().unanswered.insert('U');
  sensor_->traffic().clear();
  EXPECT_EQ(device.ReadLensModel(3), 0);
  EXPECT_EQ(sent().size(), 10u);  // every value is still asked for
  EXPECT_EQ(params.cam[3].cp, 0.0f);
  EXPECT_EQ(work.lens[3].centre, lensBefore.centre);

  sensor_->faults().unanswered.clear();
  EXPECT_EQ(device.ReadLensModel(3), 1);
  float back[10];
  // After a good read, GetLensParams returns exactly the floats that were written.
  device.GetLensParams(3, back);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(back[i], lens[i]) << i;
}

// A sensor that answers a lens value no lens can have (an angle offset whose fixed-point form
// would leave 32 bits, or a NaN): the read fails and the device keeps the lens it had.
TEST_F(Transfers, ALensAnswerNoLensCanHaveIsAFailedRead) {
  CTouchDevBase& device = openModel(4);
  const auto& params = DevRecord<DevRecordTable::kCalcParams>(*device_);
  const auto& work = DevRecord<DevRecordTable::kCalcWork>(*device_);
  const auto readKeepsTheLens = [&](int camera) {
    const CamCalcParams camBefore = params.cam[camera];
    const LensModel lensBefore = work.lens[camera];
    EXPECT_EQ(device.ReadLensModel(camera), 0);
    // memcmp compares bytes, so it also catches a stored NaN, which would never compare equal as a
    // float.
    EXPECT_EQ(std::memcmp(&params.cam[camera], &camBefore, sizeof(camBefore)), 0);
    EXPECT_EQ(std::memcmp(&work.lens[camera], &lensBefore, sizeof(lensBefore)), 0);
  };
  float own[10];
  device.GetLensParams(1, own);
  float farOut[10];
  std::copy(std::begin(own), std::end(own), farOut);
  farOut[3] = 1000.0f;
  device.SetLensParams(1, farOut, 1);  // the sensor's camera L holds an angle offset of 1000 rad
  // A last argument of 0 updates the device's record without sending, as the thermal test shows.
  // The device keeps its usual lens while the sensor keeps the 1000 rad offset.
  device.SetLensParams(1, own, 0);
  readKeepsTheLens(1);

  sensor_->faults().outOfRange.insert('R');  // every angle offset answers a NaN
  readKeepsTheLens(0);
  sensor_->faults().outOfRange.clear();
  // With the fault cleared, camera 0's values are valid again and the read succeeds.
  EXPECT_EQ(device.ReadLensModel(0), 1);
}

TEST_F(Transfers, LightLinesSignedShiftsAndUnsignedRow) {
  CTouchDevBase& device = openModel(8);
  auto& camera1 = DevRecord<DevRecordTable::kCameraCapture0>(*device_, 1);
  auto& status1 = DevRecord<DevRecordTable::kLightLineStatus0>(*device_, 1);
  status1.baseRow = 7;
  // Camera 1 travels as 2. 'A' carries peakseg 21, and 'B' carries vpos 200 (0xC8), the shifts -2
  // and -3 as 0xFE and 0xFD, then 4. The write also resets the status record's baseRow to 0.
  device.WriteLightLines(1, PeakRecord{200, -2, -3, 4, 0, 21, 0});
  EXPECT_EQ(sent(), (std::vector<Packet>{{'A', 2, 21, 0, 0, 0, 0, 0}, {'B', 2, 0xC8, 0xFE, 0xFD, 4, 0, 0}}));
  EXPECT_EQ(status1.baseRow, 0);

  int changed = -1;
  // The first read finds camera 1's record changed and reports it through changed.
  EXPECT_EQ(device.ReadLightLines(&changed), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(camera1.peak.vpos, 200);
  EXPECT_EQ(camera1.peak.shift0, -2);
  EXPECT_EQ(camera1.peak.shift1, -3);
  EXPECT_EQ(camera1.peak.peakseg, 21);
  EXPECT_EQ(recorder_.count(EBC_PEAK_RECORD_CHANGED), 4);

  // A second read finds nothing new. Withholding 'B' then fails the read, and a null changed
  // pointer is accepted.
  EXPECT_EQ(device.ReadLightLines(&changed), 1);
  EXPECT_EQ(changed, 0);
  sensor_->faults().unanswered.insert('B');
  EXPECT_EQ(device.ReadLightLines(nullptr), 0);
}

TEST_F(Transfers, ThermSettersQueriesAndTheEvent) {
  CTouchDevBase& device = openModel(1);
  auto& therm = DevRecord<DevRecordTable::kThermRecord>(*device_);
  const WORD p[2] = {5, 7};
  // With type 0 the packet carries camera 2 and zeros, and the stored thermP1 is 0 rather than 5.
  // The event's camera field is 255.
  device.SetThermParams(1, 0, p, 1);
  EXPECT_EQ(sent(), (std::vector<Packet>{{'n', 2, 0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(therm.cam[1].thermP1, 0);
  EXPECT_EQ(recorder_.count(EBC_THERM_CHANGED), 1);
  EXPECT_EQ(recorder_.events.back().camera, 255);

  device.SetThermParams(0, 2, p, 0);  // stored, not sent, event all the same
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(recorder_.count(EBC_THERM_CHANGED), 2);

  sensor_->traffic().clear();
  ThermRecord all{};
  all.thermType = 3;
  all.cam[0] = {40, 41, 0, 0};
  all.cam[1] = {50, 51, 0, 0};
  // One 'n' packet per camera: camera + 1, the type, then P1 and P2 as little-endian words.
  device.SetThermParamAll(all);
  EXPECT_EQ(sent(), (std::vector<Packet>{{'n', 1, 3, 0, 40, 0, 41, 0}, {'n', 2, 3, 0, 50, 0, 51, 0}}));

  ThermRecord back{};
  EXPECT_EQ(device.ReadThermParams(back), 1);
  EXPECT_EQ(back.thermType, 3);
  EXPECT_EQ(back.cam[1].thermP2, 51);

  ThermRecord live{};
  live.thermType = 99;
  sensor_->faults().unanswered.insert('o');
  // With the 'o' answer withheld the read fails and live keeps its 99.
  EXPECT_EQ(device.ReadThermValues(live), 0);
  EXPECT_EQ(live.thermType, 99);
  sensor_->faults().unanswered.clear();
  EXPECT_EQ(device.ReadThermValues(live), 1);
  EXPECT_EQ(live.thermType, 403);  // the last camera's first word stays
  EXPECT_EQ(live.cam[0].thermP1, 40);
}

TEST_F(Transfers, ThermTypeZeroClearsTheWholeRecord) {
  CTouchDevBase& device = openModel(1);
  const WORD p[2] = {5, 7};
  // Type 0 makes the read-back zero the type and every camera's values, overwriting the 4 and 9s
  // set below.
  device.SetThermParams(0, 0, p, 1);
  ThermRecord back{};
  back.thermType = 4;
  back.cam[0].thermP1 = 9;
  back.cam[1].thermP1 = 9;
  EXPECT_EQ(device.ReadThermParams(back), 1);
  EXPECT_EQ(back.thermType, 0);
  EXPECT_EQ(back.cam[0].thermP1, 0);
  EXPECT_EQ(back.cam[1].thermP1, 0);
}

TEST_F(Transfers, ResetAndTheOneByteCommand) {
  CTouchDevBase& device = openModel(1);
  calibration().precise.nx1 = 9;
  // Argument 0 resets the device's record only and sends nothing; argument 1 also sends a single
  // packet starting with 8.
  device.ResetCalibration(0);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(calibration().precise.nx1, 4);  // the model's precise grid
  device.ResetCalibration(1);
  EXPECT_EQ(sent(), (std::vector<Packet>{{8, 0, 0, 0, 0, 0, 0, 0}}));

  sensor_->traffic().clear();
  // The one-byte M value goes in a bracketed write, and the sensor stores it.
  device.SetParamM(0x5A);
  EXPECT_EQ(sent(), (std::vector<Packet>{
                        kUpdateOn, kUpdateOn, {'m', 0, 0x5A, 0, 0, 0, 0, 0}, kUpdateOff, kUpdateOff}));
  EXPECT_EQ(sensor_->settings().valueM, 0x5A);
}

}  // namespace
