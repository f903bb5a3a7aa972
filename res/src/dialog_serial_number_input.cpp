// The serial-number prompt of the camera-module viewer (199); its layout places every control.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

void InstallSerialNumberInputDialog() {
  plat::DialogTemplate t;
  t.id = 199;
  t.caption = u"Serial number";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.pixels = true;
  t.size = {510, 160};
  t.controls = {
      DialogItem(1245, plat::ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {5, 4, 505, 34}),
      DialogItem(1244, plat::ControlClass::Edit, u"",
                 WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER | ES_RIGHT,
                 {5, 38, 505, 88}),
      DialogItem(1247, plat::ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {5, 92, 505, 122}),
      DialogItem(1246, plat::ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {5, 126, 505, 156}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
