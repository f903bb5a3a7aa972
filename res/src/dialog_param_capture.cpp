// The Capture parameter page (178).
#include "dialog_templates.h"
#include "param_page_items.h"
#include "res/cap_param_ids.h"

namespace res {

void InstallParamCaptureDialog() {
  using plat::ControlClass;
  namespace ids = cap_param;
  // PageTemplate supplies the 290 by 180 page. AddTitle and AddParamRow then append to its control
  // list in call order.
  plat::DialogTemplate t = PageTemplate(ids::kTemplate, {290, 180});
  AddTitle(t.controls);
  // The last arguments step by 28: 32, 60, 88, 116. Each label string keeps two %d placeholders.
  AddParamRow(t.controls, ids::kGainEdit, ids::kGainSpin, ids::kGainLabel, u"gain : %d - %d", 32);
  AddParamRow(t.controls, ids::kOffsetEdit, ids::kOffsetSpin, ids::kOffsetLabel, u"offset : %d - %d", 60);
  AddParamRow(t.controls, ids::kIntegrationEdit, ids::kIntegrationSpin, ids::kIntegrationLabel,
              u"integration :%d - %d", 88);
  AddParamRow(t.controls, ids::kVsmootherEdit, ids::kVsmootherSpin, ids::kVsmootherLabel,
              u"vsmoother : %d - %d", 116);
  constexpr DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
  // LED OFF lacks WS_VISIBLE and shares the 144 to 164 rectangle with Horizontal invert, so it
  // starts hidden under that checkbox.
  t.controls.push_back(
      DialogItem(ids::kLedOffBox, ControlClass::Button, u"LED OFF", check, {8, 144, 168, 164}));
  t.controls.push_back(DialogItem(ids::kHorizontalInvert, ControlClass::Button, u"Horizontal invert",
                                  WS_VISIBLE | check, {8, 144, 168, 164}));
  t.controls.push_back(DialogItem(ids::kVerticalInvert, ControlClass::Button, u"Vertical invert",
                                  WS_VISIBLE | check, {8, 168, 168, 188}));
  AddApplyAndConfigBox(t.controls, ids::kApply);
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
