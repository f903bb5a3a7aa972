/*
 * Hides the test bed root's udev listener sockets for the life of the scope: the constructor
 * renames each one under an "out-of-reach-" prefix and records the pair, and the destructor
 * renames each recorded pair back. Every filesystem error is swallowed rather than thrown.
 */
#include "listeners_out_of_reach.h"

#include <string>

namespace usb_kernel {
namespace {

// umockdev's sender looks for its listeners by the pattern event[0-9]* at every event.
bool isListener(const std::filesystem::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  std::error_code error;
  // The size check makes name[5] safe, and only that one character must be a digit, so "event12"
  // counts and "events" does not; is_socket takes an error code, so an entry that vanished counts
  // as no listener.
  return name.size() > 5 && name.starts_with("event") && name[5] >= '0' && name[5] <= '9' &&
         entry.is_socket(error);
}

}  // namespace

ListenersOutOfReach::ListenersOutOfReach(const std::filesystem::path& testbedRoot) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(testbedRoot, error)) {
    if (!isListener(entry)) continue;
    const auto hidden = testbedRoot / ("out-of-reach-" + entry.path().filename().string());
    std::filesystem::rename(entry.path(), hidden, error);
    // Only successful renames are recorded, so the destructor restores just those.
    if (!error) moved_.emplace_back(entry.path(), hidden);
  }
}

ListenersOutOfReach::~ListenersOutOfReach() {
  std::error_code error;
  for (const auto& [name, hidden] : moved_) std::filesystem::rename(hidden, name, error);
}

}  // namespace usb_kernel
