/*
 * Checks C2DBuffer, whose row pointers come from a table stored in the same block just ahead of
 * row 0, with every cell zeroed. AllocBytes and the two-argument constructor lay out that block
 * for byte cells and POINT cells. ClearBytes zeroes the cells and is harmless after Free. A
 * negative count fails and keeps the old block, while a zero count fails and leaves the buffer
 * empty but reusable.
 */
#include "device/buffer_2d.h"

#include <gtest/gtest.h>

namespace {

// Returns the row start as a byte pointer, so subtracting two rows gives their distance in bytes.
std::byte* at(const C2DBuffer& buffer, int row) {
  return static_cast<std::byte*>(buffer.Row(row));
}

TEST(Buffer2D, RowsFollowThePointerTableInOneZeroedBlock) {
  C2DBuffer bytes;
  ASSERT_EQ(bytes.AllocBytes(3, 5), 1);
  EXPECT_EQ(bytes.GetRowCount(), 3);
  // The table of three row pointers sits right before row 0.
  auto* table = reinterpret_cast<void**>(at(bytes, 0) - 3 * sizeof(void*));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(table[i], bytes.Row(i));
  // The rows lie back to back: with 5 bytes per row, row 2 starts 2 * 5 = 10 bytes after row 0,
  // and all 15 cells read as zero.
  EXPECT_EQ(at(bytes, 2) - at(bytes, 0), 10);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(at(bytes, 0)[i], std::byte{0});

  C2DBuffer points(2, 4);  // the second constructor makes point cells
  EXPECT_EQ(points.GetRowCount(), 2);
  // Each row holds 4 POINT cells, so row 1 starts 4 * sizeof(POINT) bytes after row 0.
  EXPECT_EQ(at(points, 1) - at(points, 0), static_cast<std::ptrdiff_t>(4 * sizeof(POINT)));
  auto* row = static_cast<POINT*>(points.Row(1));
  row[3] = {-7, 9};
  EXPECT_EQ(static_cast<POINT*>(points.Row(1))[3].y, 9);
}

TEST(Buffer2D, ClearBytesZeroesEveryCell) {
  C2DBuffer bytes;
  ASSERT_EQ(bytes.AllocBytes(2, 3), 1);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) static_cast<BYTE*>(bytes.Row(r))[c] = 0xAB;
  bytes.ClearBytes();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(static_cast<BYTE*>(bytes.Row(r))[c], 0);
  bytes.Free();
  bytes.ClearBytes();  // nothing to clear, nothing touched
}

TEST(Buffer2D, NegativeCountKeepsTheBlockAndZeroCountEmptiesIt) {
  C2DBuffer bytes;
  ASSERT_EQ(bytes.AllocBytes(4, 10), 1);
  static_cast<BYTE*>(bytes.Row(3))[9] = 42;
  // Negative counts for rows or cells return 0 and keep the row count and contents, here the 42
  // written into row 3.
  EXPECT_EQ(bytes.AllocBytes(-1, 10), 0);
  EXPECT_EQ(bytes.AllocPoints(4, -1), 0);
  EXPECT_EQ(bytes.GetRowCount(), 4);
  EXPECT_EQ(static_cast<BYTE*>(bytes.Row(3))[9], 42);

  // A zero count for either rows or cells also returns 0, but this time it empties the buffer.
  EXPECT_EQ(bytes.AllocBytes(0, 10), 0);
  EXPECT_EQ(bytes.GetRowCount(), 0);  // empty: a loop over the rows reads nothing
  EXPECT_EQ(bytes.AllocBytes(5, 0), 0);
  EXPECT_EQ(bytes.GetRowCount(), 0);
  ASSERT_EQ(bytes.AllocBytes(1, 1), 1);  // usable again
  EXPECT_EQ(static_cast<BYTE*>(bytes.Row(0))[0], 0);
}

}  // namespace
