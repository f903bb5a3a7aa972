// The Touch Sensitivity parameter page (139).
#include "dialog_templates.h"
#include "param_page_items.h"

namespace res {

void InstallParamThreshDialog() {
  plat::DialogTemplate t = PageTemplate(139, {290, 180});
  AddTitle(t.controls);
  AddParamRow(t.controls, 1050, 1051, 1052, u"dlvl : %d - %d", 32);
  AddParamRow(t.controls, 1053, 1054, 1055, u"dlvl_sh : %d - %d", 60);
  AddParamRow(t.controls, 1056, 1057, 1058, u"hlvl : %d - %d", 88);
  AddApplyAndConfigBox(t.controls, 1033);
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
