#pragma once

// umockdev announces every device it adds to the test bed to all udev listeners at once, where
// the kernel would leave that to udev. Its preload reaches a listener through a socket named
// event<N> in the test bed's root; while one of these scopes lives, those sockets go by another
// name, so that an added device is announced by nobody.
#include <filesystem>
#include <utility>
#include <vector>

namespace usb_kernel {

class ListenersOutOfReach {
 public:
  explicit ListenersOutOfReach(const std::filesystem::path& testbedRoot);
  ~ListenersOutOfReach();
  ListenersOutOfReach(const ListenersOutOfReach&) = delete;
  ListenersOutOfReach& operator=(const ListenersOutOfReach&) = delete;

 private:
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved_;  // name, hidden name
};

}  // namespace usb_kernel
