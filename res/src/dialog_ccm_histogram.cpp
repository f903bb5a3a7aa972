// The histogram panel of the all-lines test (181) and one of its level rows (180); the panel's
// layout places the rows and each row places its own controls.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/ccm_histogram_ids.h"
#include "res/ccm_histogram_row_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

void InstallCcmHistogramDialogs() {
  plat::DialogTemplate row;
  row.id = ccm_histogram_row::kTemplate;
  // DS_CONTROL makes the row behave as a control of its parent, so tabbing reaches the row's
  // checkbox along with the parent's other controls.
  row.style = DS_CONTROL | WS_CHILD | WS_VISIBLE;
  row.pixels = true;
  row.size = {265, 20};
  // Left to right in the 265-pixel row: the highlight checkbox, the colour swatch, the range text,
  // the right-aligned count, a 2-pixel separator, and the right-aligned percentage ending at 263.
  row.controls = {
      DialogItem(ccm_histogram_row::kHighlight, plat::ControlClass::Button, u"",
                 WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, {2, 1, 20, 19}),
      DialogItem(ccm_histogram_row::kSwatch, plat::ControlClass::Static, u"", WS_VISIBLE | SS_LEFT,
                 {22, 1, 32, 19}),
      DialogItem(ccm_histogram_row::kRange, plat::ControlClass::Static, u"", WS_VISIBLE | SS_LEFT,
                 {34, 1, 134, 19}),
      DialogItem(ccm_histogram_row::kCount, plat::ControlClass::Static, u"", WS_VISIBLE | SS_RIGHT,
                 {136, 1, 201, 19}),
      DialogItem(ccm_histogram_row::kSeparator, plat::ControlClass::Static, u"", WS_VISIBLE | SS_LEFT,
                 {201, 1, 203, 19}),
      DialogItem(ccm_histogram_row::kPercent, plat::ControlClass::Static, u"", WS_VISIBLE | SS_RIGHT,
                 {203, 1, 263, 19}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, row);

  plat::DialogTemplate panel;
  panel.id = ccm_histogram::kTemplate;
  panel.style = DS_CONTROL | WS_CHILD | WS_VISIBLE;
  panel.pixels = true;
  // The panel has no controls of its own; it is an empty child whose layout places the rows.
  panel.size = {273, 348};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, panel);
}

}  // namespace res
