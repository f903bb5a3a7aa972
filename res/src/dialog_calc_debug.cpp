// The calculation debug window (168): page and shadow choices on the left, the two text columns
// (left camera, right camera) beside them.
#include <string>

#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/dbg_calc_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

namespace {

// Every radio button shares this style. Only the first button of each group adds WS_GROUP and
// WS_TABSTOP through kFirstRadio, so a group runs from that button up to the next control that
// carries WS_GROUP.
constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
constexpr DWORD kFirstRadio = kRadio | WS_GROUP | WS_TABSTOP;
// WS_GROUP here and in kButton closes the radio group before it. This keeps the shadow radios and
// the capture radios exclusive within their own groups.
constexpr DWORD kCheck = WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kButton = WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kText =
    WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_GROUP | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;

// Nine names, matching the bound of the first loop below. Entry k labels the button with ID
// kFirstPage + k, so those IDs must be consecutive.
constexpr const char16_t* kPageNames[] = {u"Work settings", u"Smoothing",   u"Work shadow",
                                          u"Result state",  u"Coordinates", u"Raw coordinates",
                                          u"Result shadow", u"Angles",      u"Calibrated"};
// Row pitch: a 20-pixel control plus a 2-pixel gap.
constexpr int kRow = 22;

}  // namespace

void InstallCalcDebugDialog() {
  namespace ids = dbg_calc;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"Calculation Debug";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
  t.pixels = true;
  t.size = {760, 560};
  int y = 8;
  // The page buttons fill y = 8 to 204. y leaves the loop at 206, and the extra 8-pixel gap puts
  // the first shadow button at 214.
  for (int k = 0; k < 9; ++k, y += kRow) {
    t.controls.push_back(DialogItem(ids::kFirstPage + k, plat::ControlClass::Button, kPageNames[k],
                                    k == 0 ? kFirstRadio : kRadio, {8, y, 168, y + 20}));
  }
  y += 8;
  for (int k = 0; k < 4; ++k, y += kRow) {
    // u'0' + k gives the digit character, so the labels run "Shadow 0" to "Shadow 3". The capture
    // loop does the same for 0 to 4.
    t.controls.push_back(DialogItem(ids::kFirstShadow + k, plat::ControlClass::Button,
                                    u"Shadow " + std::u16string(1, u'0' + k), k == 0 ? kFirstRadio : kRadio,
                                    {8, y, 168, y + 20}));
  }
  y += 8;
  t.controls.push_back(
      DialogItem(ids::kRefresh, plat::ControlClass::Button, u"Refresh", kCheck, {8, y, 168, y + 20}));
  y += kRow;
  t.controls.push_back(DialogItem(ids::kTracking, plat::ControlClass::Button, u"Reference tracking", kCheck,
                                  {8, y, 168, y + 20}));
  y += kRow;
  t.controls.push_back(
      DialogItem(ids::kParamM, plat::ControlClass::Button, u"Param m", kCheck, {8, y, 168, y + 20}));
  y += kRow + 8;
  for (int k = 0; k < 5; ++k, y += kRow) {
    t.controls.push_back(DialogItem(ids::kFirstCapture + k, plat::ControlClass::Button,
                                    u"Capture mode " + std::u16string(1, u'0' + k),
                                    k == 0 ? kFirstRadio : kRadio, {8, y, 168, y + 20}));
  }
  t.controls.push_back(DialogItem(ids::kSetCapture, plat::ControlClass::Button, u"Set capture mode", kButton,
                                  {8, y, 168, y + 26}));
  // Traced through, the set button spans 494 to 520 and the level monitor spans 526 to 552, ending
  // on the same line as both text columns.
  y += 32;
  t.controls.push_back(DialogItem(ids::kLevelMonitor, plat::ControlClass::Button, u"Level monitor", kButton,
                                  {8, y, 168, y + 26}));
  t.controls.push_back(DialogItem(ids::kLeftEdit, plat::ControlClass::Edit, u"", kText, {180, 8, 466, 552}));
  t.controls.push_back(DialogItem(ids::kRightEdit, plat::ControlClass::Edit, u"", kText, {472, 8, 752, 552}));
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace res
