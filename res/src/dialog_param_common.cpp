// The Common parameter page (176).
#include "dialog_templates.h"
#include "param_page_items.h"

namespace res {

void InstallParamCommonDialog() {
  plat::DialogTemplate t = PageTemplate(176, {290, 180});
  AddParamRow(t.controls, 1047, 1048, 1049, u"capture interval: %d - %d", 16);
  AddParamRow(t.controls, 1044, 1045, 1046, u"mlvl : %d - %d", 44);
  AddParamRow(t.controls, 1050, 1051, 1052, u"LED intensity:%d(low) -%d(high)", 72);
  AddApplyAndConfigBox(t.controls, 1033);
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
