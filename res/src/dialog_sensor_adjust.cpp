// The sensor-adjust window (140). The window places its visible controls itself at layout; the
// rectangles here are those of its widest layout, the debug controls below them.
#include <string>

#include "dialog_item.h"
#include "dialog_templates.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

namespace {

using plat::ControlClass;

constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

plat::DialogTemplate SensorAdjustWindow() {
  plat::DialogTemplate t;
  t.id = 140;
  t.caption = u"Sensor Adjust";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | WS_VISIBLE;
  t.pixels = true;
  t.size = {690, 350};
  t.controls = {
      DialogItem(1057, ControlClass::Static, u"model :", WS_VISIBLE | SS_LEFT, {5, 5, 455, 29}),
      DialogItem(1034, ControlClass::Edit, u"", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY,
                 {5, 32, 455, 56}),
      DialogItem(1043, ControlClass::Button, u"Waveform", kPush, {5, 62, 125, 86}),
      DialogItem(1044, ControlClass::Button, u"Parameter", kPush, {128, 62, 248, 86}),
      DialogItem(1158, ControlClass::Button, u"XY", kPush, {251, 62, 371, 86}),
      DialogItem(1065, ControlClass::Button, u">>", kPush, {395, 62, 445, 86}),
      DialogItem(1160, ControlClass::Static, u"", WS_VISIBLE | SS_ETCHEDHORZ, {5, 89, 455, 100}),
      DialogItem(1154, ControlClass::Button, u"Line Detect", kPush, {5, 116, 125, 140}),
      DialogItem(1046, ControlClass::Button, u"Sampling", kPush, {128, 116, 248, 140}),
      DialogItem(1204, ControlClass::Button, u"Calibration", kPush, {251, 116, 371, 140}),
      DialogItem(1161, ControlClass::Button, u"Parameters", WS_VISIBLE | BS_GROUPBOX, {5, 143, 386, 197}),
      DialogItem(1061, ControlClass::Button, u"Flash", kPush, {10, 161, 130, 185}),
      DialogItem(1159, ControlClass::Button, u"Save", kPush, {139, 161, 259, 185}),
      DialogItem(1068, ControlClass::Button, u"Load", kPush, {262, 161, 382, 185}),
      DialogItem(1041, ControlClass::Button, u"Finger mode", WS_VISIBLE | BS_GROUPBOX, {470, 5, 680, 60}),
      DialogItem(1038, ControlClass::Button, u"Single",
                 WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, {478, 25, 540, 45}),
      DialogItem(1039, ControlClass::Button, u"Dual", WS_VISIBLE | BS_AUTORADIOBUTTON, {545, 25, 605, 45}),
      DialogItem(1040, ControlClass::Button, u"Triple", WS_VISIBLE | BS_AUTORADIOBUTTON, {610, 25, 675, 45}),
      DialogItem(1042, ControlClass::Button, u"Tracking",
                 WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, {470, 66, 570, 86}),
      DialogItem(1055, ControlClass::Button, u"SendInputON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                 {575, 66, 680, 86}),
      DialogItem(1063, ControlClass::Button, u"Adjust debug", kPush, {470, 92, 570, 116}),
      DialogItem(1172, ControlClass::Button, u"Calc debug", kPush, {575, 92, 680, 116}),
      DialogItem(1054, ControlClass::Button, u"Refinit", kPush, {470, 122, 570, 146}),
      DialogItem(1035, ControlClass::Edit, u"", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, {5, 205, 225, 229}),
      DialogItem(1036, ControlClass::Edit, u"", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                 {230, 205, 450, 229}),
      DialogItem(1037, ControlClass::Edit, u"", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                 {455, 205, 680, 229}),
  };
  // The flash rows: write, load and clear of one page each, five pages a row.
  const struct {
    int firstId;
    const char16_t* prefix;
    int top;
  } rows[] = {{1144, u"Fw", 240}, {1149, u"Fr", 270}, {1199, u"Fe", 300}};
  for (const auto& row : rows) {
    for (int page = 0; page < 5; ++page) {
      const int left = 5 + page * 70;
      t.controls.push_back(DialogItem(row.firstId + page, ControlClass::Button,
                                      row.prefix + std::u16string(1, static_cast<char16_t>(u'1' + page)),
                                      kPush, {left, row.top, left + 64, row.top + 24}));
    }
  }
  return t;
}

}  // namespace

void InstallSensorAdjustDialog() {
  plat::registerDialogTemplate(plat::ResourceLanguage::English, SensorAdjustWindow());
}

}  // namespace res
