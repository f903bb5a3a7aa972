// The data-sampling window (153): the buttons in a row above the sample list, the status line and
// the sample count below it.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/data_sampling_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

namespace {

using plat::ControlClass;

// Shared style of the five push buttons.
constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

plat::DialogTemplate DataSamplingWindow() {
  namespace ids = data_sampling;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"Detail data sampling";
  // Unlike several other popups here, this one has WS_VISIBLE, so it appears as soon as it is
  // created.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.pixels = true;
  t.size = {560, 400};
  // The buttons run in one row at y 10 to 36 and the sample list fills 44 to 330. The list is a
  // read-only multiline edit, not a list box. The status line, the sample count and the view-size
  // button share the band from 334 to 360.
  t.controls = {
      DialogItem(ids::kButtonCapture, ControlClass::Button, u"Data Capture", kPush, {10, 10, 130, 36}),
      DialogItem(ids::kButtonCancelLast, ControlClass::Button, u"Cancel the last data", kPush,
                 {140, 10, 290, 36}),
      DialogItem(ids::kButtonClearAll, ControlClass::Button, u"Clear all", kPush, {300, 10, 400, 36}),
      DialogItem(ids::kButtonSave, ControlClass::Button, u"Save file", kPush, {410, 10, 550, 36}),
      DialogItem(ids::kList, ControlClass::Edit, u"",
                 WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
                 {10, 44, 550, 330}),
      DialogItem(ids::kStatusLine, ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {10, 338, 200, 358}),
      DialogItem(ids::kCountLabel, ControlClass::Static, u"Number of samples: ", WS_VISIBLE | SS_LEFT,
                 {210, 338, 400, 358}),
      DialogItem(ids::kButtonViewSize, ControlClass::Button, u"Switching View size", kPush,
                 {410, 334, 550, 360}),
  };
  return t;
}

}  // namespace

void InstallDataSamplingDialog() {
  plat::registerDialogTemplate(plat::ResourceLanguage::English, DataSamplingWindow());
}

}  // namespace res
