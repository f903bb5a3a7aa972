/*
 * Holds a sensor's four flash pages, each a full SensorSettings copy or empty, and mirrors them to
 * a binary file when one is named. The constructor reads the file once; each write or clear
 * rewrites it whole. load hands a stored page, or the power-on values for an empty one, to
 * copyPage, which picks the fields that page owns.
 */
#include "sim/flash.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <type_traits>

namespace sim {
namespace {

// Pages go to and from the file as raw bytes, which needs this.
static_assert(std::is_trivially_copyable_v<SensorSettings>, "flash pages are stored as bytes");
constexpr char kMagic[8] = {'S', 'I', 'M', 'F', 'L', 'A', 'S', 'H'};

struct FileHeader {
  char magic[8];
  std::int32_t modelId;
  std::uint32_t pageBytes;
  std::uint8_t present[4];
};

}  // namespace

FlashPages::FlashPages(int modelId, std::string file) : modelId_(modelId), file_(std::move(file)) {
  if (!file_.empty()) readFile();
}

void FlashPages::write(int page, const SensorSettings& working) {
  if (page < 0 || page > 3) return;
  // The whole working set is kept; the page number decides only which fields load later copies
  // out.
  pages_[static_cast<std::size_t>(page)] = working;
  writeFile();
}

void FlashPages::load(int page, SensorSettings& working, const SensorSettings& powerOn) const {
  if (page < 0 || page > 3) return;
  const auto& stored = pages_[static_cast<std::size_t>(page)];
  copyPage(page, stored ? *stored : powerOn, working);
}

void FlashPages::clear(int page) {
  if (page < 0 || page > 3) return;
  pages_[static_cast<std::size_t>(page)].reset();
  writeFile();
}

bool FlashPages::holds(int page) const {
  return page >= 0 && page <= 3 && pages_[static_cast<std::size_t>(page)];
}

void FlashPages::readFile() {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;  // a new file: the flash starts empty
  FileHeader header{};
  in.read(reinterpret_cast<char*>(&header), sizeof header);
  // A file with another magic, another model or another SensorSettings size is ignored, and the
  // flash starts empty.
  if (!in || std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.modelId != modelId_ ||
      header.pageBytes != sizeof(SensorSettings)) {
    std::cerr << "sim: flash file " << file_ << " is not a flash image of model " << modelId_
              << "; starting with empty flash\n";
    return;
  }
  for (std::size_t p = 0; p < pages_.size(); ++p) {
    // Page data follows the header only for flagged pages, in page order.
    if (!header.present[p]) continue;
    SensorSettings page;
    in.read(reinterpret_cast<char*>(&page), sizeof page);
    if (!in) {
      std::cerr << "sim: flash file " << file_ << " is truncated; pages from " << p << " on are empty\n";
      return;
    }
    pages_[p] = page;
  }
}

void FlashPages::writeFile() const {
  if (file_.empty()) return;
  // Truncating rewrites the file; an empty flash leaves just the header.
  std::ofstream out(file_, std::ios::binary | std::ios::trunc);
  FileHeader header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.modelId = modelId_;
  header.pageBytes = sizeof(SensorSettings);
  for (std::size_t p = 0; p < pages_.size(); ++p) header.present[p] = pages_[p] ? 1 : 0;
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  for (const auto& page : pages_)
    if (page) out.write(reinterpret_cast<const char*>(&*page), sizeof *page);
  if (!out) std::cerr << "sim: cannot write flash file " << file_ << "\n";
}

}  // namespace sim
