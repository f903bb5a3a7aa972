/*
 * Frees the preload's connections from failed opens by closing -1 again and again while each close
 * lowers the process's descriptor count, at most the preload's limit times.
 */
#include "failed_opens.h"

#include <unistd.h>

#include <filesystem>
#include <iterator>

namespace usb_kernel {
namespace {

// The preload holds no more connections than this.
constexpr int kPreloadConnections = 50;

std::ptrdiff_t openDescriptors() {
  std::error_code error;
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd", error),
                       std::filesystem::directory_iterator());
}

}  // namespace

void letGoOfFailedOpens() {
  for (int connection = 0; connection < kPreloadConnections; ++connection) {
    const std::ptrdiff_t before = openDescriptors();
    close(-1);
    // If the count did not drop, no failed open's connection is left, so the loop stops early.
    if (openDescriptors() >= before) return;
  }
}

}  // namespace usb_kernel
