// The zoomable image child of the all-lines test window (179). The window sizes itself to the
// image and places every control at start-up; the positions here only give a sensible first frame.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "plat/dialog_template.h"
#include "win/controls.h"
#include "win/window.h"

namespace res {

void InstallAllLineViewDialog() {
  using plat::ControlClass;
  constexpr DWORD check = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  constexpr DWORD label = WS_VISIBLE | SS_LEFT;
  plat::DialogTemplate t;
  t.id = 179;
  t.caption = u"";
  t.style = DS_SETFONT | WS_CHILD | WS_VISIBLE;
  t.size = {400, 300};
  t.pixels = true;
  t.controls = {
      DialogItem(1031, ControlClass::Static, u"", label, {0, 0, 10, 10}),
      DialogItem(1186, ControlClass::Button, u"colored", check, {5, 265, 105, 285}),
      DialogItem(1187, ControlClass::Button, u"64-color", check, {110, 265, 210, 285}),
      DialogItem(1223, ControlClass::Static, u"", label, {335, 265, 395, 285}),
      DialogItem(1224, ControlClass::Static, u"", WS_BORDER, {220, 265, 330, 295}),
      DialogItem(1225, ControlClass::Static, u"", WS_BORDER, {220, 265, 230, 275}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(t));
}

}  // namespace res
