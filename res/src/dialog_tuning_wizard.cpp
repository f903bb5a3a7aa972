// The tuning wizard (182), with English and with Chinese control texts, its corner-touch
// instruction popup (188) and its result dialog (201). The windows place every control
// themselves at layout, so the template rectangles only give each control a home.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/scope_touch_inst_ids.h"
#include "res/tuning_result_ids.h"
#include "res/tuning_wiz_ids.h"
#include "win/controls.h"
#include "win/window.h"

namespace res {
namespace {

// Holds the nine texts that differ by language. The initialisers fill them by position, so the
// field order must match both lists in InstallTuningWizardDialogs.
struct WizardTexts {
  std::u16string adjustSignalLevel, adjustScope, calibrate, writeToFlash, disconnect, connect, parameters,
      shadow, disconnected;
};

// Builds the wizard's 22 controls with fixed ids, styles and rectangles, taking only their texts
// from the argument, so both language versions share one layout.
plat::DialogTemplate TuningWizard(const WizardTexts& texts) {
  using plat::ControlClass;
  namespace id = tuning_wiz;
  // BS_MULTILINE lets texts with a newline, such as the signal-level step, show on two lines
  // inside the 40-high step buttons.
  constexpr DWORD kStep = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE;
  constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  // Owner-drawn and without WS_VISIBLE, so the four check marks beside the steps start hidden and
  // their parent draws them.
  constexpr DWORD kMark = BS_OWNERDRAW;
  plat::DialogTemplate t;
  t.id = id::kTemplate;
  t.caption = u"Sensor Tuning Wizard";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // WS_EX_APPWINDOW gives the popup its own taskbar button.
  t.exStyle = WS_EX_APPWINDOW;
  t.pixels = true;
  t.size = {900, 600};
  // Connect and Disconnect share one rectangle at the bottom left. The four frame statics, the
  // title bar and the close button lack WS_VISIBLE and start hidden, and Parameters starts
  // disabled.
  t.controls = {
      DialogItem(id::kDeviceLine, ControlClass::Edit, u"", WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL,
                 {6, 6, 706, 26}),
      DialogItem(id::kAdjustSignalLevel, ControlClass::Button, texts.adjustSignalLevel, kStep,
                 {36, 32, 156, 72}),
      DialogItem(id::kAdjustScope, ControlClass::Button, texts.adjustScope, kStep, {36, 78, 156, 118}),
      DialogItem(id::kCalibrate, ControlClass::Button, texts.calibrate, kStep, {36, 124, 156, 164}),
      DialogItem(id::kWriteToFlash, ControlClass::Button, texts.writeToFlash, kStep, {36, 170, 156, 210}),
      DialogItem(id::kDisconnect, ControlClass::Button, texts.disconnect, kButton, {36, 540, 156, 580}),
      DialogItem(id::kConnect, ControlClass::Button, texts.connect, kButton, {36, 540, 156, 580}),
      DialogItem(id::kParameters, ControlClass::Button, texts.parameters, kButton | WS_DISABLED,
                 {764, 572, 894, 594}),
      DialogItem(id::kShadow, ControlClass::Button, texts.shadow, kCheck, {748, 6, 828, 26}),
      DialogItem(id::kCheck2D, ControlClass::Button, u"2D", kCheck, {834, 6, 894, 26}),
      DialogItem(id::kStatusLabel, ControlClass::Static, texts.disconnected, WS_VISIBLE | SS_CENTER,
                 {162, 32, 894, 440}),
      DialogItem(id::kMessageBox, ControlClass::Edit, u"",
                 WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, {162, 442, 894, 532}),
      DialogItem(id::kFrameRight, ControlClass::Static, u"", 0, {0, 0, 3, 3}),
      DialogItem(id::kFrameTop, ControlClass::Static, u"", 0, {0, 0, 3, 3}),
      DialogItem(id::kFrameLeft, ControlClass::Static, u"", 0, {0, 0, 3, 3}),
      DialogItem(id::kFrameBottom, ControlClass::Static, u"", 0, {0, 0, 3, 3}),
      DialogItem(id::kTitleBar, ControlClass::Static, u"  Dummy Title Bar", SS_LEFT, {0, 0, 900, 30}),
      DialogItem(id::kClose, ControlClass::Button, u"X", WS_TABSTOP | BS_PUSHBUTTON, {859, 1, 895, 21}),
      DialogItem(id::kCheckMarkLevel, ControlClass::Button, u"", kMark, {12, 44, 30, 60}),
      DialogItem(id::kCheckMarkScope, ControlClass::Button, u"", kMark, {12, 90, 30, 106}),
      DialogItem(id::kCheckMarkCalibrate, ControlClass::Button, u"", kMark, {12, 136, 30, 152}),
      DialogItem(id::kCheckMarkFlash, ControlClass::Button, u"", kMark, {12, 182, 30, 198}),
  };
  return t;
}

// Builds a captionless popup with the instruction text between two owner-drawn arrow buttons; it
// is registered in English only.
plat::DialogTemplate ScopeTouchInstruction() {
  using plat::ControlClass;
  namespace id = scope_touch_inst;
  plat::DialogTemplate t;
  t.id = id::kTemplate;
  // The style is WS_POPUP alone: no caption, no border and no initial visibility.
  t.style = WS_POPUP;
  t.pixels = true;
  t.size = {640, 74};
  // The arrow buttons sit at the left and right ends, each 40 wide and 66 high.
  t.controls = {
      DialogItem(id::kLeftArrow, ControlClass::Button, u"Left", WS_VISIBLE | BS_OWNERDRAW, {5, 4, 45, 70}),
      DialogItem(id::kText, ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {50, 4, 650, 70}),
      DialogItem(id::kRightArrow, ControlClass::Button, u"R", WS_VISIBLE | BS_OWNERDRAW, {595, 4, 635, 70}),
  };
  return t;
}

// A caption without a system menu: a REJECT offers no way out but unplugging the sensor.
plat::DialogTemplate TuningResult() {
  using plat::ControlClass;
  namespace id = tuning_result;
  plat::DialogTemplate t;
  t.id = id::kTemplate;
  t.caption = u"Tuning Result";
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.pixels = true;
  t.size = {608, 356};
  // The result word is centred both ways in a 100-high static; SS_CENTERIMAGE supplies the
  // vertical centring.
  t.controls = {
      DialogItem(id::kResultWord, ControlClass::Static, u"", WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE,
                 {4, 4, 604, 104}),
      DialogItem(id::kInstruction, ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {4, 108, 604, 148}),
      DialogItem(id::kClose, ControlClass::Button, u"Close", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                 {184, 152, 424, 232}),
      DialogItem(id::kDetail, ControlClass::Edit, u"",
                 WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL,
                 {4, 152, 604, 352}),
  };
  return t;
}

}  // namespace

// Registers four templates: the wizard twice under its one id, once per language, then the
// instruction popup and the result dialog in English.
void InstallTuningWizardDialogs() {
  const WizardTexts english{
      u"Adjust\nSignal Level", u"Adjust\nScope ...", u"Calibrate ...",  u"Write to Flash",
      u"Disconnect",           u"Connect",           u"Parameters ...", u"shadow",
      u"Disconnected"};
  // Follows the same field order as the English list: the four step texts, then Disconnect,
  // Connect, Parameters, shadow and the status text.
  const WizardTexts chinese{u"调整\n信号水平", u"调整\n范围 ...", u"校准 ...", u"写入快闪记忆体", u"断开",
                            u"连接",           u"参数 ...",       u"阴影",     u"已断开"};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, TuningWizard(english));
  // Only the language argument and the texts differ from the English registration.
  plat::registerDialogTemplate(plat::ResourceLanguage::Chinese, TuningWizard(chinese));
  plat::registerDialogTemplate(plat::ResourceLanguage::English, ScopeTouchInstruction());
  plat::registerDialogTemplate(plat::ResourceLanguage::English, TuningResult());
}

}  // namespace res
