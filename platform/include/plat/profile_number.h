#pragma once

// The whole number a profile value starts with, for readers that must tell a number too large for
// their type from one that fits (GetPrivateProfileIntW can only give 32 bits).
#include <cstdint>
#include <optional>

#include "win/types.h"

namespace plat {

// Nothing when the key is missing or its value empty; otherwise the value's leading number read
// as GetPrivateProfileIntW reads it (an optional sign, then decimal digits or "0x" and hex digits;
// 0 when it does not start with a number), exact within 64 bits and held at the nearest 64-bit
// value beyond them.
std::optional<std::int64_t> readProfileNumber(LPCWSTR section, LPCWSTR key, LPCWSTR fileName);

}  // namespace plat
