// The therm parameter page (145).
#include "dialog_templates.h"
#include "param_page_items.h"
#include "res/param_thermf_ids.h"

namespace res {

// Builds a page with no title and no parameter rows: a read-only scrolling text box with one
// button below it.
void InstallParamThermDialog() {
  using plat::ControlClass;
  namespace ids = param_thermf;
  plat::DialogTemplate t = PageTemplate(ids::kTemplate, {290, 180});
  // Assigning here replaces the list wholesale. The edit ends at 148, and the button fills 153 to
  // 175 of the 180-high page.
  t.controls = {
      DialogItem(ids::kText, ControlClass::Edit, u"",
                 WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                 {5, 5, 285, 148}),
      DialogItem(ids::kReadWork, ControlClass::Button, u"read ThermF work from the sensor",
                 WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {25, 153, 285, 175}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
