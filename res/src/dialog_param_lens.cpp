// The lens-correction parameter page (138): ten read-only values, each with its label.
#include "dialog_templates.h"
#include "param_page_items.h"
#include "res/param_calib_ids.h"

namespace res {

void InstallParamLensDialog() {
  using plat::ControlClass;
  plat::DialogTemplate t = PageTemplate(param_calib::kTemplate, {160, 251});
  AddTitle(t.controls);
  // Ten labels, one for each loop row.
  const char16_t* labels[] = {u"cp", u"p_h", u"theta0", u"phi0", u"a0", u"a1", u"a2", u"a3", u"a4", u"a5"};
  int y = 30;
  for (int row = 0; row < 10; ++row, y += 22) {
    // IDs come in pairs starting at kCpEdit: the edit takes kCpEdit + 2·row and its label the next
    // ID. For example, row 3 (phi0) gives the edit kCpEdit + 6, the label kCpEdit + 7, and y = 30
    // + 3·22 = 96.
    const int edit = param_calib::kCpEdit + 2 * row;
    t.controls.push_back(DialogItem(edit, ControlClass::Edit, u"",
                                    WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL,
                                    {10, y, 100, y + 20}));
    t.controls.push_back(DialogItem(edit + 1, ControlClass::Static, labels[row], WS_VISIBLE | SS_LEFT,
                                    {110, y + 2, 210, y + 22}));
  }
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
