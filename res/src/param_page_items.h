#pragma once

// The controls the parameter pages share: an edit row (edit, spin, label with its range format),
// the Apply button and the "Update Configuration File" box. The pages place every control at
// layout, so the template positions only keep the rows apart.
#include <string>
#include <vector>

#include "dialog_item.h"
#include "res/param_page_ids.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/window.h"

namespace res {

inline void AddParamRow(std::vector<plat::DialogControl>& controls, int edit, int spin, int label,
                        std::u16string labelFormat, int y) {
  using plat::ControlClass;
  controls.push_back(DialogItem(edit, ControlClass::Edit, u"",
                                WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {8, y, 48, y + 20}));
  controls.push_back(DialogItem(spin, ControlClass::UpDown, u"",
                                WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                {48, y, 68, y + 20}));
  controls.push_back(DialogItem(label, ControlClass::Static, std::move(labelFormat), WS_VISIBLE | SS_LEFT,
                                {76, y + 2, 256, y + 22}));
}

inline void AddTitle(std::vector<plat::DialogControl>& controls) {
  controls.push_back(
      DialogItem(param_page::kTitle, plat::ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {8, 8, 128, 28}));
}

inline void AddApplyAndConfigBox(std::vector<plat::DialogControl>& controls, int applyId) {
  using plat::ControlClass;
  controls.push_back(DialogItem(applyId, ControlClass::Button, u"Apply",
                                WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {16, 0, 76, 20}));
  controls.push_back(DialogItem(param_page::kConfigBox, ControlClass::Button, u"Update Configuration File",
                                WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, {84, 0, 244, 15}));
}

// A page template: a borderless child the parameter window places.
inline plat::DialogTemplate PageTemplate(int id, SIZE size) {
  plat::DialogTemplate t;
  t.id = id;
  t.style = WS_CHILD | DS_CONTROL;
  t.pixels = true;
  t.size = size;
  return t;
}

}  // namespace res
