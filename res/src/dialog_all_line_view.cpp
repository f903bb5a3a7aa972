// The zoomable image child of the all-lines test window (179). The window sizes itself to the
// image and places every control at start-up; the positions here only give a sensible first frame.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "plat/dialog_template.h"
#include "res/all_line_view_child_ids.h"
#include "win/controls.h"
#include "win/window.h"

namespace res {

void InstallAllLineViewDialog() {
  using plat::ControlClass;
  namespace ids = all_line_view_child;
  constexpr DWORD check = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  constexpr DWORD label = WS_VISIBLE | SS_LEFT;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"";
  t.style = DS_SETFONT | WS_CHILD | WS_VISIBLE;
  t.size = {400, 300};
  t.pixels = true;
  t.controls = {
      DialogItem(ids::kPlaceholder, ControlClass::Static, u"", label, {0, 0, 10, 10}),
      DialogItem(ids::kColored, ControlClass::Button, u"colored", check, {5, 265, 105, 285}),
      DialogItem(ids::k64Color, ControlClass::Button, u"64-color", check, {110, 265, 210, 285}),
      DialogItem(ids::kZoomText, ControlClass::Static, u"", label, {335, 265, 395, 285}),
      DialogItem(ids::kNavigator, ControlClass::Static, u"", WS_BORDER, {220, 265, 330, 295}),
      DialogItem(ids::kVisiblePart, ControlClass::Static, u"", WS_BORDER, {220, 265, 230, 275}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(t));
}

}  // namespace res
