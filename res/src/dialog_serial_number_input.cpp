// The serial-number prompt of the camera-module viewer (199); its layout places every control.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/serial_num_input_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

// Registers the prompt as four full-width rows, stacked from top to bottom as instruction, input,
// message and second instruction. None of them has any template text.
void InstallSerialNumberInputDialog() {
  namespace ids = serial_num_input;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"Serial number";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.pixels = true;
  t.size = {510, 160};
  // The edit is 50 high, taller than the 30-high text rows. ES_NUMBER lets only digits be typed,
  // and ES_RIGHT aligns them to the right.
  t.controls = {
      DialogItem(ids::kFirstInstruction, plat::ControlClass::Static, u"", WS_VISIBLE | SS_LEFT,
                 {5, 4, 505, 34}),
      DialogItem(ids::kEdit, plat::ControlClass::Edit, u"",
                 WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER | ES_RIGHT,
                 {5, 38, 505, 88}),
      DialogItem(ids::kMessageLine, plat::ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {5, 92, 505, 122}),
      DialogItem(ids::kSecondInstruction, plat::ControlClass::Static, u"", WS_VISIBLE | SS_LEFT,
                 {5, 126, 505, 156}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
