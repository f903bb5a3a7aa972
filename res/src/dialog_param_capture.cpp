// The Capture parameter page (178).
#include "dialog_templates.h"
#include "param_page_items.h"

namespace res {

void InstallParamCaptureDialog() {
  using plat::ControlClass;
  plat::DialogTemplate t = PageTemplate(178, {290, 180});
  AddTitle(t.controls);
  AddParamRow(t.controls, 1008, 1009, 1012, u"gain : %d - %d", 32);
  AddParamRow(t.controls, 1010, 1011, 1013, u"offset : %d - %d", 60);
  AddParamRow(t.controls, 1014, 1015, 1016, u"integration :%d - %d", 88);
  AddParamRow(t.controls, 1017, 1018, 1019, u"vsmoother : %d - %d", 116);
  constexpr DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
  t.controls.push_back(DialogItem(1020, ControlClass::Button, u"LED OFF", check, {8, 144, 168, 164}));
  t.controls.push_back(
      DialogItem(1021, ControlClass::Button, u"Horizontal invert", WS_VISIBLE | check, {8, 144, 168, 164}));
  t.controls.push_back(
      DialogItem(1022, ControlClass::Button, u"Vertical invert", WS_VISIBLE | check, {8, 168, 168, 188}));
  AddApplyAndConfigBox(t.controls, 1023);
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
