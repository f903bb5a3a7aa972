#pragma once

// A table of rows kept in one zeroed block: the row pointers first, the rows right after them.
#include <memory>

#include "win/types.h"

class C2DBuffer {
 public:
  C2DBuffer() = default;
  C2DBuffer(int rows, int columns) { AllocPoints(rows, columns); }
  ~C2DBuffer() { Free(); }
  C2DBuffer(const C2DBuffer&) = delete;
  C2DBuffer& operator=(const C2DBuffer&) = delete;

  // 1 when a block of rows x columns cells was made. A negative count keeps the old block; a
  // zero count (or a block that cannot be had) leaves the buffer empty. Both return 0.
  int AllocBytes(int rows, int columns);
  // Cells are POINTs.
  int AllocPoints(int rows, int columns);

  // No range check: callers keep 0 <= index < GetRowCount().
  void* Row(int index) const { return rows_[index]; }
  int GetRowCount() const { return rowCount_; }
  // Meant for byte buffers: zeroes rows x columns bytes from the start of row 0.
  void ClearBytes();
  // Releases the block; the counts stay as they were.
  void Free();

 private:
  int Alloc(int rows, int columns, std::size_t cellSize);

  std::unique_ptr<std::byte[]> block_;
  void** rows_ = nullptr;
  int rowCount_ = 0;
  int columnCount_ = 0;
};
