/*
 * Tests the profile-file readers and writers against real files in a temporary folder. It covers
 * key presence, integer and double parsing with their range handling, decimal writes, the 1/16
 * fixed-point conversion, and the checks that ReadCalibDataGen applies to the calibration section.
 * Each SettingsFileTest writes the whole file with CRLF line ends through write() before reading,
 * and every reader gets the same path as a wide string. The final file test checks that a FIFO, a
 * /dev/zero link or an oversized file is skipped without blocking.
 */
#include "device/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "device/profile_values.h"
#include "device/therm_fixed.h"
#include "plat/text_file.h"
#include "support/odd_files.h"
#include "support/temp_folder.h"

namespace {

using test_support::readBytes;
using test_support::TempFolder;
using test_support::wide;
using test_support::writeBytes;

// write() replaces the whole file each time, so a test that writes again starts from only the new
// text.
class SettingsFileTest : public ::testing::Test {
 protected:
  void write(const std::string& text) { writeBytes(folder_.path() / "Halvex.ini", text); }
  LPCWSTR file() const { return path_.c_str(); }

  TempFolder folder_;
  // path_ is initialised from folder_, so folder_ must stay declared above it.
  std::u16string path_ = wide(folder_.path() / "Halvex.ini");
};

// A key with an empty value counts as absent, and section and key names match regardless of case.
// ReadProfileInt leaves the output untouched when it returns 0, but for a non-numeric value it
// writes 0 and still returns 1.
TEST_F(SettingsFileTest, KeyIsPresentOnlyWithAValue) {
  write("[S]\r\nempty=\r\nlong=12345678901234\r\nword=abc\r\n");
  EXPECT_EQ(ProfileKeyExists(u"S", u"empty", file()), 0);
  EXPECT_EQ(ProfileKeyExists(u"S", u"missing", file()), 0);
  EXPECT_EQ(ProfileKeyExists(u"S", u"long", file()), 1);
  EXPECT_EQ(ProfileKeyExists(u"s", u"WORD", file()), 1);

  int value = 7;
  EXPECT_EQ(ReadProfileInt(u"S", u"empty", file(), value), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(ReadProfileInt(u"S", u"word", file(), value), 1);
  EXPECT_EQ(value, 0);
}

// Leading blanks are skipped, a sign of either kind is accepted, and text after the digits is
// ignored.
TEST_F(SettingsFileTest, IntegersTakeTheLeadingNumber) {
  write("[S]\r\na=-12x\r\nb=+7\r\nc= 42\r\n");
  struct Case {
    LPCWSTR key;
    int expected;
  };
  for (const Case c : {Case{u"a", -12}, Case{u"b", 7}, Case{u"c", 42}}) {
    int value = 0;
    EXPECT_EQ(ReadProfileInt(u"S", c.key, file(), value), 1);
    EXPECT_EQ(value, c.expected);
  }
}

// A number too large for an int is held at the int's end and said to be out of range, never
// wrapped into a number that fits.
TEST_F(SettingsFileTest, IntegersTooLargeForAnIntAreHeldAndReported) {
  write(
      "[S]\r\nbig=4294967312\r\nlow=-4294967280\r\nhex=0x100000010\r\ntop=2147483647\r\n"
      "over=2147483648\r\nbottom=-2147483648\r\n");
  struct Case {
    LPCWSTR key;
    int result;
    int expected;
  };
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // 4294967312 is 2^32 + 16, which would become 16 if wrapped; instead it is held at INT_MAX with
  // kProfileIntOutOfRange. The hex form 0x100000010 is the same value. 2147483648 is one past
  // INT_MAX, while -2147483648 is exactly INT_MIN and reads normally.
  for (const Case c : {Case{u"big", kProfileIntOutOfRange, kMax}, Case{u"low", kProfileIntOutOfRange, kMin},
                       Case{u"hex", kProfileIntOutOfRange, kMax}, Case{u"top", kProfileIntRead, kMax},
                       Case{u"over", kProfileIntOutOfRange, kMax}, Case{u"bottom", kProfileIntRead, kMin}}) {
    int value = 0;
    EXPECT_EQ(ReadProfileInt(u"S", c.key, file(), value), c.result);
    EXPECT_EQ(value, c.expected);
  }
}

// As with integers, a leading number is taken, and text without one reads as 0 with result 1.
// Overflow, NaN, infinities in any case, empty values and missing keys all return 0 and leave the
// -1 sentinel untouched.
TEST_F(SettingsFileTest, DoublesRejectWhatIsNotAFiniteNumber) {
  write("[S]\r\nratio=1.25abc\r\nnone=abc\r\nhuge=1e999\r\nnan=nan\r\ninf=inf\r\nminf=-INF\r\nempty=\r\n");
  struct Case {
    LPCWSTR key;
    int result;
    double expected;
  };
  const Case cases[] = {
      {u"ratio", 1, 1.25}, {u"none", 1, 0.0},  {u"huge", 0, -1.0},  {u"nan", 0, -1.0},
      {u"inf", 0, -1.0},   {u"minf", 0, -1.0}, {u"empty", 0, -1.0}, {u"missing", 0, -1.0},
  };
  for (const Case& c : cases) {
    double value = -1.0;
    EXPECT_EQ(ReadProfileDouble(u"S", c.key, file(), value), c.result) << std::string(c.key, c.key + 4);
    EXPECT_EQ(value, c.expected);
  }
}

// Writing to a file that does not exist yet creates it, with the section header and CRLF line
// ends.
TEST_F(SettingsFileTest, WriteProfileIntFormatsDecimal) {
  EXPECT_TRUE(WriteProfileInt(u"S", u"v", -35, file()));
  EXPECT_EQ(readBytes(folder_.path() / "Halvex.ini").value_or(""), "[S]\r\nv=-35\r\n");
}

// Files hold two decimals: the nearest sixteenth is the one that was written.
TEST_F(SettingsFileTest, ThermFixedPointRoundsAndRefusesWhatDoesNotFit) {
  // Values are scaled by 16 and rounded to the nearest whole number. 0.99 * 16 = 15.84 gives 16,
  // and 0.31 * 16 = 4.96 gives 5. 4095.9375 * 16 = 65535 is the largest value that fits 16 bits,
  // so 4096 and negative values give nullopt.
  EXPECT_EQ(FloatToFixed16(2.5), 40);
  EXPECT_EQ(FloatToFixed16(0.99), 16);
  EXPECT_EQ(FloatToFixed16(0.31), 5);
  EXPECT_EQ(FloatToFixed16(4095.9375), 65535);
  EXPECT_EQ(FloatToFixed16(4096.0), std::nullopt);
  EXPECT_EQ(FloatToFixed16(-1.0), std::nullopt);
  EXPECT_EQ(FixedToFloat16(40), 2.5);
}

// The model's values before the file is read, as the open sequence leaves them.
CalibGenState ModelDefaults() {
  CalibGenState state;
  state.preciseNx = state.preciseNy = 5;
  state.marginX0 = state.marginY0 = state.marginX1 = state.marginY1 = 2185;
  return state;
}

// Each case writes the section afresh, including a basicNx=3 line that must never reach the state,
// and starts from the model defaults. A rejected value keeps the default instead of being clamped
// into range.
TEST_F(SettingsFileTest, CalibrationSectionTable) {
  struct Case {
    const char* lines;
    bool forceAngleOff;
    bool readPreciseGrid;
    int enableAngle, preciseNx, preciseNy, marginX0, marginY0, marginX1, marginY1;
  };
  const Case cases[] = {
      // Margins: 0..30000; out of range or empty leaves the model's value.
      {"marginX0=30001\r\nmarginY0=30000\r\nmarginX1=-1\r\nmarginY1=\r\n", false, true, 1, 5, 5, 2185, 30000,
       2185, 2185},
      {"marginX0=0\r\nmarginX1=17\r\n", false, true, 1, 5, 5, 0, 2185, 17, 2185},
      // Numbers past an int are out of range, not wrapped (4294967297 is not 1, 4294967296 not 0).
      {"marginX0=4294967297\r\nmarginY0=-4294966296\r\n", false, true, 1, 5, 5, 2185, 2185, 2185, 2185},
      {"enableAngle=4294967296\r\npreciseNx=4294967299\r\n", false, true, 1, 5, 5, 2185, 2185, 2185, 2185},
      // The monitor reads the precise grid, 1..9.
      {"preciseNx=0\r\npreciseNy=10\r\n", false, true, 1, 5, 5, 2185, 2185, 2185, 2185},
      {"preciseNx=9\r\npreciseNy=1\r\n", false, true, 1, 9, 1, 2185, 2185, 2185, 2185},
      {"enableAngle=0\r\n", false, true, 0, 5, 5, 2185, 2185, 2185, 2185},
      {"enableAngle=3\r\n", false, true, 1, 5, 5, 2185, 2185, 2185, 2185},
      // The tuning wizard keeps the model's grid and never determines angles.
      {"preciseNx=9\r\nenableAngle=1\r\n", true, false, 0, 5, 5, 2185, 2185, 2185, 2185},
      {"marginX0=100\r\n", true, false, 0, 5, 5, 100, 2185, 2185, 2185},
  };
  for (const Case& c : cases) {
    write(std::string("[CALIBRATION_DATA_GEN]\r\nbasicNx=3\r\n") + c.lines);
    CalibGenState state = ModelDefaults();
    // The call returns 1 for every case here, even when every value in the section is rejected.
    EXPECT_EQ(ReadCalibDataGen(file(), state, c.forceAngleOff, c.readPreciseGrid), 1);
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(state.enableAngle, c.enableAngle);
    EXPECT_EQ(state.preciseNx, c.preciseNx);
    EXPECT_EQ(state.preciseNy, c.preciseNy);
    EXPECT_EQ(state.basicNx, 1);  // no key writes the basic grid
    EXPECT_EQ(state.marginX0, c.marginX0);
    EXPECT_EQ(state.marginY0, c.marginY0);
    EXPECT_EQ(state.marginX1, c.marginX1);
    EXPECT_EQ(state.marginY1, c.marginY1);
  }
}

// Without the file, the reader returns 0 and the state keeps every default.
TEST_F(SettingsFileTest, MissingFileLeavesTheDefaults) {
  CalibGenState state = ModelDefaults();
  EXPECT_EQ(ReadCalibDataGen(file(), state, false, true), 0);
  EXPECT_EQ(state.marginX0, 2185);
  EXPECT_EQ(state.preciseNx, 5);
}

// A settings file that is a FIFO, an endless device or past the size limit is not read, and the
// reader does not wait on it.
TEST_F(SettingsFileTest, WhatIsNoSettingsFileLeavesTheDefaults) {
  const std::string section = "[CALIBRATION_DATA_GEN]\r\nmarginX0=100\r\n";
  const auto fifo = folder_.path() / "fifo.ini";
  test_support::makeFifo(fifo);
  test_support::linkToDevZero(folder_.path() / "zero.ini");
  // big.ini is one byte over kMaxTextFileBytes and then has a valid section written over its
  // start, so only its size keeps it from being read.
  test_support::writeFileOfSize(folder_.path() / "big.ini", plat::kMaxTextFileBytes + 1);
  std::ofstream(folder_.path() / "big.ini", std::ios::binary | std::ios::in | std::ios::out) << section;
  for (const char* name : {"fifo.ini", "zero.ini", "big.ini"}) {
    SCOPED_TRACE(name);
    CalibGenState state = ModelDefaults();
    const auto path = wide(folder_.path() / name);
    // Each read must return without blocking; a read that blocked on the FIFO would otherwise hang
    // the test.
    EXPECT_TRUE(test_support::returnsWithoutWaiting(
        fifo, [&] { ReadCalibDataGen(path.c_str(), state, false, true); }));
    EXPECT_EQ(state.marginX0, 2185);
  }
  // At the limit it is a settings file.
  std::filesystem::resize_file(folder_.path() / "big.ini", plat::kMaxTextFileBytes);
  CalibGenState state = ModelDefaults();
  // The result of 1 and the margin of 100 show that a file of exactly kMaxTextFileBytes is still
  // read.
  EXPECT_EQ(ReadCalibDataGen(wide(folder_.path() / "big.ini").c_str(), state, false, true), 1);
  EXPECT_EQ(state.marginX0, 100);
}

// Init overwrites values set before it: angles on, a 4 x 4 precise grid, a 1 x 1 basic grid and
// zero margins.
TEST(CalibGenState, InitGivesAnglesAndTheSmallGrids) {
  CalibGenState state;
  state.marginX0 = 5;
  state.basicNy = 3;
  state.Init();
  EXPECT_EQ(state.enableAngle, 1);
  EXPECT_EQ(state.preciseNx, 4);
  EXPECT_EQ(state.preciseNy, 4);
  EXPECT_EQ(state.basicNx, 1);
  EXPECT_EQ(state.basicNy, 1);
  EXPECT_EQ(state.marginX0, 0);
}

}  // namespace
