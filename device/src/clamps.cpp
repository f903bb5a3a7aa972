/*
 * Clamps a value into [lo, hi] in place, for int and WORD.
 */
#include "device/clamps.h"

namespace {

template <typename T>
void clampInPlace(T& v, T lo, T hi) {
  if (v < lo)
    v = lo;
  else if (v > hi)
    v = hi;
}

}  // namespace

void ClampInt(int& v, int lo, int hi) {
  clampInPlace(v, lo, hi);
}

void ClampU16(WORD& v, WORD lo, WORD hi) {
  clampInPlace(v, lo, hi);
}

void ClampIntU(int& v, int lo, int hi) {
  // Negative values compare as large unsigned ones, so -1 clamps to hi.
  auto u = static_cast<DWORD>(v);
  clampInPlace(u, static_cast<DWORD>(lo), static_cast<DWORD>(hi));
  v = static_cast<int>(u);
}
