// The calibration panel (150) and the full-screen calibration screen (151). The screen moves
// itself and its picture over the whole desktop, so its template sizes only give them a home.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/cal_screen_ids.h"
#include "res/setting_panel_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

namespace {

using plat::ControlClass;

plat::DialogTemplate CalibrationPanel() {
  namespace ids = setting_panel;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"Calibration";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.pixels = true;
  t.size = {300, 190};
  // BS_MULTILINE lets the longest label, the flash one, wrap inside the 240-pixel-wide button.
  const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE;
  // Three 46-pixel buttons with 12-pixel gaps sit at 14 to 60, 72 to 118 and 130 to 176, leaving
  // 14 pixels below the last one in the 190-pixel client.
  t.controls = {
      DialogItem(ids::kPreciseCalibration, ControlClass::Button, u"Precise calibration", button,
                 {30, 14, 270, 60}),
      DialogItem(ids::kBasicCalibration, ControlClass::Button, u"Basic calibration", button,
                 {30, 72, 270, 118}),
      DialogItem(ids::kWriteToFlash, ControlClass::Button, u"Writing the calibration data to flash", button,
                 {30, 130, 270, 176}),
  };
  return t;
}

plat::DialogTemplate CalibrationScreen() {
  namespace ids = cal_screen;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  // Bare WS_POPUP without WS_VISIBLE: there is no caption or frame, and the screen starts hidden.
  t.style = WS_POPUP;
  t.pixels = true;
  t.size = {640, 480};
  // The picture covers the whole 640 by 480 client, matching the template size.
  t.controls = {DialogItem(ids::kPicture, ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {0, 0, 640, 480})};
  return t;
}

}  // namespace

void InstallCalibrationScreenDialogs() {
  plat::registerDialogTemplate(plat::ResourceLanguage::English, CalibrationPanel());
  plat::registerDialogTemplate(plat::ResourceLanguage::English, CalibrationScreen());
}

}  // namespace res
