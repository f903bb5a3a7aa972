/*
 * Walks the test bed's bus device folders and class folders and deletes each symlink whose target
 * no longer exists. Errors go to an error_code and are ignored, so a missing folder yields
 * nothing.
 */
#include "dangling_links.h"

#include <vector>

namespace usb_kernel {
namespace {

namespace fs = std::filesystem;

void removeDanglingLinksIn(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> dangling;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_symlink(error) && !fs::exists(entry.path(), error)) dangling.push_back(entry.path());
  // The links are removed only after the walk, so the folder does not change while it is iterated.
  for (const auto& link : dangling) fs::remove(link, error);
}

}  // namespace

void removeDanglingLinks(const fs::path& testbedRoot) {
  std::error_code error;
  for (const auto& bus : fs::directory_iterator(testbedRoot / "sys" / "bus", error))
    removeDanglingLinksIn(bus.path() / "devices");
  for (const auto& deviceClass : fs::directory_iterator(testbedRoot / "sys" / "class", error))
    removeDanglingLinksIn(deviceClass.path());
}

}  // namespace usb_kernel
