/*
 * Allocates a grid of bytes or POINTs as one block, with a table of row pointers followed by the
 * rows, so each row is reached through the table and one reset frees all.
 */
#include "device/buffer_2d.h"

#include <cstring>
#include <new>

int C2DBuffer::AllocBytes(int rows, int columns) {
  return Alloc(rows, columns, sizeof(BYTE));
}

int C2DBuffer::AllocPoints(int rows, int columns) {
  return Alloc(rows, columns, sizeof(POINT));
}

int C2DBuffer::Alloc(int rows, int columns, std::size_t cellSize) {
  // Negative sizes fail before Free, so any earlier grid stays in place.
  if (rows < 0 || columns < 0) return 0;
  Free();
  // An empty buffer counts no rows, so that a loop over GetRowCount() never reads a freed table.
  rowCount_ = 0;
  columnCount_ = 0;
  if (rows == 0 || columns == 0) return 0;
  const std::size_t rowBytes = static_cast<std::size_t>(columns) * cellSize;
  const std::size_t tableBytes = static_cast<std::size_t>(rows) * sizeof(void*);
  const std::size_t total = tableBytes + static_cast<std::size_t>(rows) * rowBytes;
  // Example: 3 rows of 4 POINTs with 8-byte pointers take 24 table bytes plus 3 rows of 32 bytes,
  // 120 bytes in all, zero-filled.
  block_.reset(new (std::nothrow) std::byte[total]());
  if (!block_) return 0;
  rows_ = reinterpret_cast<void**>(block_.get());
  std::byte* cells = block_.get() + tableBytes;
  for (int i = 0; i < rows; ++i) rows_[i] = cells + static_cast<std::size_t>(i) * rowBytes;
  rowCount_ = rows;
  columnCount_ = columns;
  return 1;
}

void C2DBuffer::ClearBytes() {
  if (rows_) std::memset(rows_[0], 0, static_cast<std::size_t>(rowCount_) * columnCount_);
}

void C2DBuffer::Free() {
  block_.reset();
  rows_ = nullptr;
}
