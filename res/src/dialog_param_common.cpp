// The Common parameter page (176).
#include "dialog_templates.h"
#include "param_page_items.h"
#include "res/param_common_ids.h"

namespace res {

void InstallParamCommonDialog() {
  namespace ids = param_common;
  plat::DialogTemplate t = PageTemplate(ids::kTemplate, {290, 180});
  // The same row pattern as the capture page, stepping by 28 from 16: 16, 44, 72. This page makes
  // no AddTitle call.
  AddParamRow(t.controls, ids::kIntervalEdit, ids::kIntervalSpin, ids::kIntervalLabel,
              u"capture interval: %d - %d", 16);
  AddParamRow(t.controls, ids::kMlvlEdit, ids::kMlvlSpin, ids::kMlvlLabel, u"mlvl : %d - %d", 44);
  AddParamRow(t.controls, ids::kLedIntensityEdit, ids::kLedIntensitySpin, ids::kLedIntensityLabel,
              u"LED intensity:%d(low) -%d(high)", 72);
  AddApplyAndConfigBox(t.controls, ids::kApply);
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
