/*
 * Works out the longest feature report of a HID report descriptor in one pass over its items.
 * Global Report Size, Report Count and Report ID items update the current state, and Push and Pop
 * save and restore it. Each Feature main item adds size times count bits to the total for its
 * report id. The largest total is rounded up to bytes, and one byte is added for the report id.
 */
#include "hid_report_descriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace plat {
namespace {

struct Globals {
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint32_t reportId = 0;
};

// Item tags: main items are type 0, global items type 1.
constexpr std::uint8_t kTypeMain = 0, kTypeGlobal = 1;
constexpr std::uint8_t kTagFeature = 0xB;
constexpr std::uint8_t kTagReportSize = 0x7, kTagReportId = 0x8, kTagReportCount = 0x9, kTagPush = 0xA,
                       kTagPop = 0xB;
constexpr std::uint8_t kLongItem = 0xFE;

}  // namespace

std::uint16_t featureReportLength(std::span<const std::uint8_t> descriptor) {
  Globals globals;
  std::vector<Globals> stack;
  std::map<std::uint32_t, std::uint64_t> featureBits;
  std::size_t at = 0;
  while (at < descriptor.size()) {
    const std::uint8_t prefix = descriptor[at];
    // A long item is the prefix, a data-size byte, a tag byte and the data, so it spans 3 + size
    // bytes and is skipped.
    if (prefix == kLongItem) {
      if (at + 1 >= descriptor.size()) break;
      at += 3 + descriptor[at + 1];
      continue;
    }
    // Size code 3 means 4 data bytes. Example: prefix 0x75 gives size 1, type 1 (global), tag 7
    // (Report Size); prefix 0xB1 gives size 1, type 0, tag 0xB (Feature).
    const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    // A truncated item ends the walk, and what was counted so far stands.
    if (at + 1 + size > descriptor.size()) break;
    std::uint32_t data = 0;
    for (std::size_t i = 0; i < size; ++i)
      data |= static_cast<std::uint32_t>(descriptor[at + 1 + i]) << (8 * i);
    const std::uint8_t type = (prefix >> 2) & 3, tag = prefix >> 4;
    if (type == kTypeMain && tag == kTagFeature) {
      // Example: Report Size 8 and Report Count 8 add 64 bits; with no Report ID item, the bits go
      // under id 0.
      featureBits[globals.reportId] += static_cast<std::uint64_t>(globals.reportSize) * globals.reportCount;
    } else if (type == kTypeGlobal) {
      switch (tag) {
        case kTagReportSize:
          globals.reportSize = data;
          break;
        case kTagReportCount:
          globals.reportCount = data;
          break;
        case kTagReportId:
          globals.reportId = data;
          break;
        case kTagPush:
          stack.push_back(globals);
          break;
        case kTagPop:
          // A Pop with nothing pushed is ignored.
          if (!stack.empty()) {
            globals = stack.back();
            stack.pop_back();
          }
          break;
        default:
          break;
      }
    }
    at += 1 + size;
  }
  std::uint64_t longest = 0;
  // Example: 64 bits give 8 bytes and a result of 9; 12 bits give 2 bytes and a result of 3.
  for (const auto& [id, bits] : featureBits) longest = std::max(longest, (bits + 7) / 8);
  if (longest == 0) return 0;
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(longest + 1, 0xFFFF));
}

}  // namespace plat
