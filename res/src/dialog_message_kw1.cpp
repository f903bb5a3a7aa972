// The small message dialog (200); its window places the text box and the button itself.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/message_dialog_kw1_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

void InstallMessageDialog() {
  plat::DialogTemplate t;
  t.id = message_dialog_kw1::kTemplate;
  t.caption = u"msg";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.pixels = true;
  t.size = {410, 101};
  // The read-only multiline box fills the top. The OK button uses IDOK with BS_DEFPUSHBUTTON, so
  // Enter presses it, and it is centred at 115 to 295, around x = 205 of 410.
  t.controls = {
      DialogItem(message_dialog_kw1::kText, plat::ControlClass::Edit, u"",
                 WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, {5, 5, 405, 65}),
      DialogItem(IDOK, plat::ControlClass::Button, u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                 {115, 70, 295, 96}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
