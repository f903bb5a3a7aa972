// The parameter window (136): the tab control, "Translucent" and the lens-file button. The window
// sizes itself to the page of the selected tab.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/param_main_ids.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/window.h"

namespace res {

void InstallParamMainDialog() {
  using plat::ControlClass;
  namespace ids = param_main;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"Parameters";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.pixels = true;
  t.size = {212, 198};
  t.controls = {
      DialogItem(ids::kTab, ControlClass::Tab, u"", WS_VISIBLE | WS_TABSTOP, {6, 6, 206, 170}),
      DialogItem(ids::kTranslucent, ControlClass::Button, u"Translucent",
                 WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, {10, 175, 110, 190}),
      DialogItem(ids::kReadLensData, ControlClass::Button, u"Read the lens correction data",
                 WS_TABSTOP | BS_PUSHBUTTON, {46, 170, 206, 193}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
