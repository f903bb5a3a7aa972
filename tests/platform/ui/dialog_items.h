#pragma once

// One control row of a test's dialog template.
#include <string>

#include "plat/dialog_template.h"
#include "win/window.h"

namespace testing_ui {

inline plat::DialogControl item(int id, plat::ControlClass kind, std::u16string text, DWORD style, RECT rect,
                                DWORD exStyle = 0) {
  plat::DialogControl c;
  c.id = id;
  c.kind = kind;
  c.text = std::move(text);
  c.style = style;
  c.exStyle = exStyle;
  c.rect = rect;
  return c;
}

}  // namespace testing_ui
