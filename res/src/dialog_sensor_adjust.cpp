// The sensor-adjust window (140). The window places its visible controls itself at layout; the
// rectangles here are those of its widest layout, the debug controls below them.
#include <string>

#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/touch_mon_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

namespace {

using plat::ControlClass;

// The visible, tab-stop push button style shared by the plain buttons and all fifteen flash
// buttons.
constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Builds the template in two parts: 26 fixed controls listed in place, then three generated rows
// of five flash buttons below them, 41 controls in all. The caller registers the returned value.
plat::DialogTemplate SensorAdjustWindow() {
  namespace ids = touch_mon;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"Sensor Adjust";
  // WS_MINIMIZEBOX with DS_MODALFRAME gives a framed popup that can still be minimised, and
  // WS_VISIBLE shows it once created.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | WS_VISIBLE;
  t.pixels = true;
  t.size = {690, 350};
  // The left column, up to x=455, holds the main buttons and the three edits; the right column,
  // from x=470, holds finger mode and the debug controls. WS_GROUP on Single opens the radio group
  // and WS_GROUP on Tracking closes it, so only Single, Dual and Triple exclude each other.
  t.controls = {
      DialogItem(ids::kModelCaption, ControlClass::Static, u"model :", WS_VISIBLE | SS_LEFT, {5, 5, 455, 29}),
      DialogItem(ids::kTouchText, ControlClass::Edit, u"",
                 WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, {5, 32, 455, 56}),
      DialogItem(ids::kButtonWaveforms, ControlClass::Button, u"Waveform", kPush, {5, 62, 125, 86}),
      DialogItem(ids::kButtonParameters, ControlClass::Button, u"Parameter", kPush, {128, 62, 248, 86}),
      DialogItem(ids::kButtonXyPlot, ControlClass::Button, u"XY", kPush, {251, 62, 371, 86}),
      DialogItem(ids::kButtonLayout, ControlClass::Button, u">>", kPush, {395, 62, 445, 86}),
      DialogItem(ids::kSeparator, ControlClass::Static, u"", WS_VISIBLE | SS_ETCHEDHORZ, {5, 89, 455, 100}),
      DialogItem(ids::kButtonLightLine, ControlClass::Button, u"Line Detect", kPush, {5, 116, 125, 140}),
      DialogItem(ids::kButtonSampling, ControlClass::Button, u"Sampling", kPush, {128, 116, 248, 140}),
      DialogItem(ids::kButtonCalibration, ControlClass::Button, u"Calibration", kPush, {251, 116, 371, 140}),
      DialogItem(ids::kGroupParameters, ControlClass::Button, u"Parameters", WS_VISIBLE | BS_GROUPBOX,
                 {5, 143, 386, 197}),
      DialogItem(ids::kButtonWriteFlash, ControlClass::Button, u"Flash", kPush, {10, 161, 130, 185}),
      DialogItem(ids::kButtonSaveFile, ControlClass::Button, u"Save", kPush, {139, 161, 259, 185}),
      DialogItem(ids::kButtonLoadFile, ControlClass::Button, u"Load", kPush, {262, 161, 382, 185}),
      DialogItem(ids::kGroupFingerMode, ControlClass::Button, u"Finger mode", WS_VISIBLE | BS_GROUPBOX,
                 {470, 5, 680, 60}),
      DialogItem(ids::kRadioSingle, ControlClass::Button, u"Single",
                 WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, {478, 25, 540, 45}),
      DialogItem(ids::kRadioDual, ControlClass::Button, u"Dual", WS_VISIBLE | BS_AUTORADIOBUTTON,
                 {545, 25, 605, 45}),
      DialogItem(ids::kRadioTriple, ControlClass::Button, u"Triple", WS_VISIBLE | BS_AUTORADIOBUTTON,
                 {610, 25, 675, 45}),
      DialogItem(ids::kCheckTracking, ControlClass::Button, u"Tracking",
                 WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, {470, 66, 570, 86}),
      DialogItem(ids::kCheckSendInput, ControlClass::Button, u"SendInputON",
                 WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, {575, 66, 680, 86}),
      DialogItem(ids::kButtonAdjustDebug, ControlClass::Button, u"Adjust debug", kPush, {470, 92, 570, 116}),
      DialogItem(ids::kButtonCalcDebug, ControlClass::Button, u"Calc debug", kPush, {575, 92, 680, 116}),
      DialogItem(ids::kButtonRefInit, ControlClass::Button, u"Refinit", kPush, {470, 122, 570, 146}),
      DialogItem(ids::kEdit1, ControlClass::Edit, u"", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                 {5, 205, 225, 229}),
      DialogItem(ids::kEdit2, ControlClass::Edit, u"", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                 {230, 205, 450, 229}),
      DialogItem(ids::kEdit3, ControlClass::Edit, u"", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                 {455, 205, 680, 229}),
  };
  // The flash rows: write, load and clear of one page each, five pages a row.
  const struct {
    // Id of the row's first button; the loop gives the next four buttons the following four ids,
    // firstId+1 to firstId+4.
    int firstId;
    // The two-letter text that each button's name starts with, before its page digit.
    const char16_t* prefix;
    // Top edge of the row; the rows are 30 apart and 24 high, so the last one ends at 324 within
    // the 350-high window.
    int top;
  } rows[] = {
      {ids::kFlashWrite1, u"Fw", 240}, {ids::kFlashLoad1, u"Fr", 270}, {ids::kFlashClear1, u"Fe", 300}};
  for (const auto& row : rows) {
    for (int page = 0; page < 5; ++page) {
      // Buttons are 64 wide on a 70-pixel pitch. For example, page 2 gives left 145 and right 209,
      // and page 4 ends at 349.
      const int left = 5 + page * 70;
      // The text is the prefix plus the digit '1'+page, so page 0 of the load row becomes Fr1 and
      // page 4 becomes Fr5.
      t.controls.push_back(DialogItem(row.firstId + page, ControlClass::Button,
                                      row.prefix + std::u16string(1, static_cast<char16_t>(u'1' + page)),
                                      kPush, {left, row.top, left + 64, row.top + 24}));
    }
  }
  return t;
}

}  // namespace

// Registers only the English template.
void InstallSensorAdjustDialog() {
  plat::registerDialogTemplate(plat::ResourceLanguage::English, SensorAdjustWindow());
}

}  // namespace res
