// The factory-settings window (167).
#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/factory_settings_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

void InstallFactorySettingsDialog() {
  namespace ids = factory_settings;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"Factory Settings";
  // No WS_VISIBLE, so the window starts hidden.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.pixels = true;
  t.size = {400, 230};
  // The two explanatory labels share ID -1 and are not addressed by ID. Only the serial edit and
  // the two buttons carry real IDs. ES_AUTOHSCROLL lets a serial number run past the
  // 180-pixel-wide edit box.
  t.controls = {
      DialogItem(-1, plat::ControlClass::Static, u"Write the serial number is done here.",
                 WS_VISIBLE | SS_LEFT, {12, 12, 388, 30}),
      DialogItem(ids::kSerialEdit, plat::ControlClass::Edit, u"",
                 WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {12, 36, 192, 60}),
      DialogItem(ids::kWriteSerial, plat::ControlClass::Button, u"Write the serial number",
                 WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {204, 34, 388, 62}),
      DialogItem(-1, plat::ControlClass::Static,
                 u"\"Flash write factory\" writes the user data and calibration data together. In a "
                 u"property of the factory setting these data is read first.",
                 WS_VISIBLE | SS_LEFT, {12, 84, 388, 150}),
      DialogItem(ids::kWriteFactoryFlash, plat::ControlClass::Button,
                 u"Write to flash\nas the factory settings.",
                 WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, {110, 160, 290, 212}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
