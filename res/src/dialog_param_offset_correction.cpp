// The offset-correction parameter page (129).
#include "dialog_templates.h"
#include "param_page_items.h"

namespace res {

void InstallParamOffsetCorrectionDialog() {
  using plat::ControlClass;
  plat::DialogTemplate t = PageTemplate(129, {290, 160});
  AddTitle(t.controls);
  t.controls.push_back(DialogItem(1020, ControlClass::Button, u"enable correction",
                                  WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, {8, 32, 168, 52}));
  AddParamRow(t.controls, 1008, 1009, 1012, u"value  (%d - %d )", 60);
  t.controls.push_back(DialogItem(1033, ControlClass::Button, u"Apply",
                                  WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {16, 132, 76, 152}));
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
