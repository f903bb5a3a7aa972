#pragma once

// One control row of a dialog template table.
#include <string>

#include "plat/dialog_template.h"

namespace res {

inline plat::DialogControl DialogItem(int id, plat::ControlClass kind, std::u16string text, DWORD style,
                                      RECT rect) {
  plat::DialogControl control;
  control.id = id;
  control.kind = kind;
  control.text = std::move(text);
  control.style = style;
  control.rect = rect;
  return control;
}

}  // namespace res
