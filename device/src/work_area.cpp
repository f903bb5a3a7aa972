#include "device/work_area.h"

#include <cstddef>

namespace {

constexpr int kPoolBytes = 14516;

struct Piece {
  int offset;
  int size;
};

constexpr Piece kPieces[] = {
    {1200, 1776},   // calculation result
    {2976, 56},     // last output
    {11484, 3032},  // calculation work block
    {3032, 520},    // two-camera solver state
    {4776, 308},    // report builder state
    {5084, 6400},   // spare
    {0, 2600},      // light-line auto-adjust rows
    {3552, 1224},   // four-camera solver state
};
constexpr int kKindCount = static_cast<int>(sizeof(kPieces) / sizeof(kPieces[0]));

alignas(std::max_align_t) std::byte gPool[kPoolBytes];

bool known(int kind) {
  return kind >= 0 && kind < kKindCount;
}

}  // namespace

int GetWorkAreaSize(int kind) {
  return known(kind) ? kPieces[kind].size : 0;
}

void* GetWorkArea(int kind, int* size) {
  if (size) *size = GetWorkAreaSize(kind);
  return known(kind) ? gPool + kPieces[kind].offset : nullptr;
}
