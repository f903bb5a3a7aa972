// The light-line initialisation progress (169).
#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/lt_adjust_progress_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

void InstallLightLineProgressDialog() {
  namespace ids = lt_adjust_progress;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"Initializing light lines";
  // Visible on creation.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.pixels = true;
  t.size = {340, 110};
  // Status text sits above a smooth, continuous progress bar. Close is centred: 130 to 210 is
  // centred on x = 170 in the 340-pixel client.
  t.controls = {
      DialogItem(ids::kStatusText, plat::ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {12, 12, 328, 32}),
      DialogItem(ids::kBar, plat::ControlClass::Progress, u"", WS_VISIBLE | WS_BORDER | PBS_SMOOTH,
                 {12, 38, 328, 62}),
      DialogItem(ids::kCloseButton, plat::ControlClass::Button, u"Close",
                 WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {130, 74, 210, 100}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
