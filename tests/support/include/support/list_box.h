#pragma once

// The lines of a list box, as a person reads them (the monitor window's log, for one).
#include <string>
#include <vector>

#include "win/controls.h"
#include "win/window.h"

namespace test_support {

inline std::vector<std::u16string> listBoxLines(HWND list) {
  std::vector<std::u16string> lines;
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::u16string line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), u'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
    lines.push_back(line);
  }
  return lines;
}

}  // namespace test_support
