// The Touch Sensitivity parameter page (139).
#include "dialog_templates.h"
#include "param_page_items.h"
#include "res/param_thresh_ids.h"

namespace res {

// Uses the same row scheme as the Scope page, with three rows at y=32, 60 and 88. On the 180-high
// page, the last label ends at 110.
void InstallParamThreshDialog() {
  namespace ids = param_thresh;
  plat::DialogTemplate t = PageTemplate(ids::kTemplate, {290, 180});
  AddTitle(t.controls);
  AddParamRow(t.controls, ids::kDlvlEdit, ids::kDlvlSpin, ids::kDlvlLabel, u"dlvl : %d - %d", 32);
  AddParamRow(t.controls, ids::kDlvlShEdit, ids::kDlvlShSpin, ids::kDlvlShLabel, u"dlvl_sh : %d - %d", 60);
  AddParamRow(t.controls, ids::kHlvlEdit, ids::kHlvlSpin, ids::kHlvlLabel, u"hlvl : %d - %d", 88);
  AddApplyAndConfigBox(t.controls, ids::kApply);
  // Like the other parameter pages shown, this one is registered in English only.
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
