// The monitor window (102) and its About box (100), laid out in pixels.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/about_ids.h"
#include "res/lumetra_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

namespace {

using plat::ControlClass;

// Shared push style for the monitor window's buttons.
constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

plat::DialogTemplate MonitorWindow() {
  namespace ids = lumetra;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"Halvex";
  // A captioned window with minimise, visible on creation.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | WS_VISIBLE;
  t.pixels = true;
  t.size = {440, 300};
  // The log list is on the left, and the buttons form a 120-pixel column from x 312 to 432.
  // LBS_NOINTEGRALHEIGHT keeps the list at its full 284-pixel height instead of snapping to whole
  // lines. Three 40-pixel debug buttons split the 226 to 246 row. The Shift parameter button lacks
  // WS_VISIBLE and covers 226 to 262 over them, so it starts hidden.
  t.controls = {
      DialogItem(ids::kLogList, ControlClass::ListBox, u"",
                 WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, {8, 8, 300, 292}),
      DialogItem(ids::kButtonConnect, ControlClass::Button, u"Connect", kPush, {312, 8, 432, 34}),
      DialogItem(ids::kButtonDisconnect, ControlClass::Button, u"Disconnect", kPush, {312, 38, 432, 64}),
      DialogItem(ids::kButtonSensorAdjust, ControlClass::Button, u"Sensor adjust", kPush,
                 {312, 76, 432, 102}),
      DialogItem(ids::kButtonCalibration, ControlClass::Button, u"Calibration", kPush, {312, 106, 432, 132}),
      DialogItem(ids::kButtonFactorySettings, ControlClass::Button, u"Factory Settings", kPush,
                 {312, 136, 432, 162}),
      DialogItem(ids::kButtonClearView, ControlClass::Button, u"Clear View", kPush, {312, 174, 432, 200}),
      DialogItem(ids::kCheckAutoExitOff, ControlClass::Button, u"AutoExitOFF",
                 WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, {312, 204, 432, 222}),
      DialogItem(ids::kButtonDebug1, ControlClass::Button, u"dbg1", kPush, {312, 226, 352, 246}),
      DialogItem(ids::kButtonDebug2, ControlClass::Button, u"dbg2", kPush, {352, 226, 392, 246}),
      DialogItem(ids::kButtonDebug3, ControlClass::Button, u"dbg3", kPush, {392, 226, 432, 246}),
      DialogItem(ids::kButtonShiftParamSend, ControlClass::Button, u"Shift parameter\nSend",
                 WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, {312, 226, 432, 262}),
      DialogItem(ids::kButtonEnd, ControlClass::Button, u"End", kPush, {312, 266, 432, 292}),
  };
  return t;
}

plat::DialogTemplate AboutBox() {
  namespace ids = about;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"About Halvex";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.pixels = true;
  t.size = {330, 110};
  // The name label uses ID -1. The version and comment texts start as empty strings in the
  // template. OK, with WS_GROUP and BS_DEFPUSHBUTTON, sits at the top right.
  t.controls = {
      DialogItem(-1, ControlClass::Static, u"Halvex", WS_VISIBLE | SS_LEFT, {16, 14, 230, 32}),
      DialogItem(ids::kVersionText, ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {16, 38, 230, 56}),
      DialogItem(ids::kCommentText, ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {16, 62, 230, 98}),
      DialogItem(IDOK, ControlClass::Button, u"OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
                 {242, 14, 318, 40}),
  };
  return t;
}

}  // namespace

// The monitor window is registered first, then the About box, both under English.
void InstallMonitorDialogs() {
  plat::registerDialogTemplate(plat::ResourceLanguage::English, MonitorWindow());
  plat::registerDialogTemplate(plat::ResourceLanguage::English, AboutBox());
}

}  // namespace res
