// The Scope parameter page (141).
#include "dialog_templates.h"
#include "param_page_items.h"
#include "res/param_fov_ids.h"

namespace res {

// Builds the Scope page from nine parameter rows spaced 28 apart, from y=32 to y=256, placed
// between the title and the Apply and configuration box. Each row adds an edit, a spin and a
// label, so the page holds 30 controls in all.
void InstallParamScopeDialog() {
  namespace ids = param_fov;
  // A height of 316 leaves room below the last row, whose label ends at 256+22=278.
  plat::DialogTemplate t = PageTemplate(ids::kTemplate, {290, 316});
  AddTitle(t.controls);
  AddParamRow(t.controls, ids::kFirstEdit, ids::kFirstSpin, ids::kFirstLabel, u"first : %d - %d", 32);
  AddParamRow(t.controls, ids::kLastEdit, ids::kLastSpin, ids::kLastLabel, u"last : %d - %d", 60);
  AddParamRow(t.controls, ids::kVposEdit, ids::kVposSpin, ids::kVposLabel, u"vpos : %d - %d", 88);
  AddParamRow(t.controls, ids::kShift0Edit, ids::kShift0Spin, ids::kShift0Label, u"shift0 : %d - %d", 116);
  AddParamRow(t.controls, ids::kShift1Edit, ids::kShift1Spin, ids::kShift1Label, u"shift1 : %d - %d", 144);
  AddParamRow(t.controls, ids::kShift2Edit, ids::kShift2Spin, ids::kShift2Label, u"shift2 : %d - %d", 172);
  AddParamRow(t.controls, ids::kShift3Edit, ids::kShift3Spin, ids::kShift3Label, u"shift3 : %d - %d", 200);
  AddParamRow(t.controls, ids::kPeaksegEdit, ids::kPeaksegSpin, ids::kPeaksegLabel, u"peakseg : %d - %d",
              228);
  AddParamRow(t.controls, ids::kPeakseg2Edit, ids::kPeakseg2Spin, ids::kPeakseg2Label, u"peakseg2 : %d - %d",
              256);
  AddApplyAndConfigBox(t.controls, ids::kApply);
  // The page is registered in English only.
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
