#pragma once

// How many refused sensors a text the real bus wrote on standard error names.
#include <string>

namespace usb_kernel {

inline int saidRefusals(const std::string& said) {
  int count = 0;
  for (auto at = said.find("cannot be opened"); at != std::string::npos;
       at = said.find("cannot be opened", at + 1))
    ++count;
  return count;
}

}  // namespace usb_kernel
