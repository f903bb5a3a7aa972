// The offset-correction parameter page (129).
#include "dialog_templates.h"
#include "param_page_items.h"
#include "res/param_offset_correction_ids.h"

namespace res {

void InstallParamOffsetCorrectionDialog() {
  using plat::ControlClass;
  namespace ids = param_offset_correction;
  // The title comes first, then the enable checkbox at 32 to 52 and one value row. The page ends
  // with a plain Apply button instead of AddApplyAndConfigBox.
  plat::DialogTemplate t = PageTemplate(ids::kTemplate, {290, 160});
  AddTitle(t.controls);
  t.controls.push_back(DialogItem(ids::kEnable, ControlClass::Button, u"enable correction",
                                  WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, {8, 32, 168, 52}));
  // Like the other pages' rows, the label text carries two %d placeholders.
  AddParamRow(t.controls, ids::kValueEdit, ids::kValueSpin, ids::kValueLabel, u"value  (%d - %d )", 60);
  t.controls.push_back(DialogItem(ids::kApply, ControlClass::Button, u"Apply",
                                  WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {16, 132, 76, 152}));
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
