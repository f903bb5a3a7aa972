// The Scope parameter page (141).
#include "dialog_templates.h"
#include "param_page_items.h"

namespace res {

void InstallParamScopeDialog() {
  plat::DialogTemplate t = PageTemplate(141, {290, 316});
  AddTitle(t.controls);
  AddParamRow(t.controls, 1047, 1048, 1049, u"first : %d - %d", 32);
  AddParamRow(t.controls, 1050, 1051, 1052, u"last : %d - %d", 60);
  AddParamRow(t.controls, 1053, 1054, 1055, u"vpos : %d - %d", 88);
  AddParamRow(t.controls, 1056, 1057, 1058, u"shift0 : %d - %d", 116);
  AddParamRow(t.controls, 1059, 1060, 1061, u"shift1 : %d - %d", 144);
  AddParamRow(t.controls, 1062, 1063, 1064, u"shift2 : %d - %d", 172);
  AddParamRow(t.controls, 1065, 1066, 1067, u"shift3 : %d - %d", 200);
  AddParamRow(t.controls, 1068, 1069, 1070, u"peakseg : %d - %d", 228);
  AddParamRow(t.controls, 1071, 1072, 1073, u"peakseg2 : %d - %d", 256);
  AddApplyAndConfigBox(t.controls, 1033);
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
