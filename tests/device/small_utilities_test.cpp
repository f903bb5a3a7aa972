/*
 * Tests small helpers: the fixed pieces of the work-area pool, camera names and index checks, the
 * nibble-per-digit byte conversion, the clamp helpers, and the program folder lookup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "device/camera_digits.h"
#include "device/clamps.h"
#include "device/exe_folder.h"
#include "device/work_area.h"
#include "plat/program_folder.h"

namespace {

// Offsets are measured from kWorkAreaAdjRowStats, which the table places at offset 0. Kinds 0, 1,
// 3, 7, 4, 5 and 2 follow one another end to end (for example 1200 + 1776 = 2976), while kind 6's
// 2600 bytes share bytes 1200..2600 with kind 0.
TEST(WorkAreas, PiecesOfOnePoolAtFixedOffsets) {
  const struct {
    int kind;
    int offset;
    int size;
  } table[] = {{0, 1200, 1776}, {1, 2976, 56},   {2, 11484, 3032}, {3, 3032, 520},
               {4, 4776, 308},  {5, 5084, 6400}, {6, 0, 2600},     {7, 3552, 1224}};
  auto* pool = static_cast<std::byte*>(GetWorkArea(kWorkAreaAdjRowStats));
  for (const auto& row : table) {
    int size = -1;
    auto* piece = static_cast<std::byte*>(GetWorkArea(row.kind, &size));
    EXPECT_EQ(piece - pool, row.offset) << row.kind;
    EXPECT_EQ(size, row.size) << row.kind;
    EXPECT_EQ(GetWorkAreaSize(row.kind), row.size) << row.kind;
  }
  // Kinds outside 0..7 give nullptr, and the size is set to 0 rather than left at -1.
  for (int kind : {-1, 8, 100}) {
    int size = -1;
    EXPECT_EQ(GetWorkArea(kind, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(GetWorkAreaSize(kind), 0);
  }
  // The work block ends the pool of 14516 bytes; every piece is writable to its last byte.
  static_cast<std::byte*>(GetWorkArea(kWorkAreaCalcWork))[3031] = std::byte{1};
}

// Only indices 0..3 are cameras; any other index gives the error string and 255.
TEST(Cameras, NamesAndIndices) {
  EXPECT_EQ(std::u16string(CameraName(0)), u"R");
  EXPECT_EQ(std::u16string(CameraName(1)), u"L");
  EXPECT_EQ(std::u16string(CameraName(2)), u"R LOW");
  EXPECT_EQ(std::u16string(CameraName(3)), u"L LOW");
  EXPECT_EQ(std::u16string(CameraName(4)), u"camera type error");
  EXPECT_EQ(std::u16string(CameraName(-1)), u"camera type error");
  EXPECT_EQ(CheckCameraIndex(0), 0);
  EXPECT_EQ(CheckCameraIndex(3), 3);
  EXPECT_EQ(CheckCameraIndex(4), 255);
  EXPECT_EQ(CheckCameraIndex(-1), 255);
}

// Each nibble becomes one decimal digit, and a nibble above 9 becomes '0'. So 0x9A gives '9' and
// '0', and 0xF3 gives '0' and '3'. DigitValue maps any non-digit to 0.
TEST(Digits, NibblesAboveNineAndNonDigitsCountAsZero) {
  char high = 'x', low = 'x';
  ByteToDigits(0x9A, high, low);
  EXPECT_EQ(high, '9');
  EXPECT_EQ(low, '0');
  ByteToDigits(0x07, high, low);
  EXPECT_EQ(high, '0');
  EXPECT_EQ(low, '7');
  ByteToDigits(0xF3, high, low);
  EXPECT_EQ(high, '0');
  EXPECT_EQ(low, '3');
  EXPECT_EQ(DigitValue('0'), 0);
  EXPECT_EQ(DigitValue('9'), 9);
  EXPECT_EQ(DigitValue('a'), 0);
  EXPECT_EQ(DigitValue(' '), 0);
}

// The ClampIntU cases work on the same values read as unsigned. For example, -1 becomes
// 4294967295, which is above 100, so it takes 100. With lo 9 above hi 3, the value 7 is below lo
// and takes 9 in both forms.
TEST(Clamps, SignedUnsignedAndLowBoundFirst) {
  const struct {
    int v, lo, hi, isInt, isIntU;
  } ints[] = {
      {5, 0, 10, 5, 5},         {-3, 0, 10, 0, 10},  // unsigned: -3 is huge, so it clamps to hi
      {11, 0, 10, 10, 10},      {-1, 0, 100, 0, 100}, {7, 9, 3, 9, 9},  // lo > hi: the low bound wins
      {-20, -10, -5, -10, -10},
  };
  for (const auto& c : ints) {
    int v = c.v;
    ClampInt(v, c.lo, c.hi);
    EXPECT_EQ(v, c.isInt) << c.v << " in " << c.lo << ".." << c.hi;
    v = c.v;
    ClampIntU(v, c.lo, c.hi);
    EXPECT_EQ(v, c.isIntU) << c.v << " in " << c.lo << ".." << c.hi << " unsigned";
  }
  // ClampU16 brings 65535 down to 1000 and raises 3 to 10.
  WORD w = 65535;
  ClampU16(w, 10, 1000);
  EXPECT_EQ(w, 1000);
  w = 3;
  ClampU16(w, 10, 1000);
  EXPECT_EQ(w, 10);
}

// The POSIX folder comes back with backslashes and a trailing backslash and replaces the old text
// of the string. Resetting the folder to {} afterwards keeps other tests unaffected.
TEST(ExeFolder, DirectoryOfTheProgramEndingWithABackslash) {
  plat::setProgramFolder("/tmp/lumetra/bin");
  CString folder = u"old";
  GetExeFolder(folder);
  plat::setProgramFolder({});
  EXPECT_EQ(folder, CString(u"\\tmp\\lumetra\\bin\\"));
}

}  // namespace
