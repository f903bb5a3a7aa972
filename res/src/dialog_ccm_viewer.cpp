// The camera-module viewer's connect window (196) and all-lines test window (177). Both windows
// place their controls at layout; the positions here only give a sensible first frame.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/all_line_view_ids.h"
#include "res/ccm_view_conn_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {
namespace {

// No WS_VISIBLE, so both windows start hidden until they are shown.
constexpr DWORD kWindow = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// BS_MULTILINE lets the "\n" in two-line captions break the text onto a second line.
constexpr DWORD kPushTwoLines = kPush | BS_MULTILINE;
// A read-only, scrolling multiline text box, used for the message area of both windows.
constexpr DWORD kReadOnlyText =
    WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;

void InstallConnectWindow() {
  namespace ids = ccm_view_conn;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"CCM Viewer";
  t.style = kWindow;
  t.pixels = true;
  t.size = {508, 150};
  // The status line sits on top, the message box below it, and Connect at the bottom right. Each
  // ends at x = 504 in the 508-pixel client.
  t.controls = {
      DialogItem(ids::kStatus, plat::ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {4, 4, 504, 64}),
      DialogItem(ids::kMessage, plat::ControlClass::Edit, u"", kReadOnlyText, {4, 68, 504, 118}),
      DialogItem(ids::kConnect, plat::ControlClass::Button, u"Connect", kPush, {414, 122, 504, 146}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

void InstallTestWindow() {
  namespace ids = all_line_view;
  using plat::ControlClass;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"CCM Viewer";
  t.style = kWindow;
  t.pixels = true;
  t.size = {1200, 700};
  // Some entries start without WS_VISIBLE, namely the busy marker and Update Histogram. Several
  // also share rectangles: the 1D and 2D LED buttons both sit at 424 to 452, and Update Histogram
  // lies inside the Pass and Exit area. Which control of a pair shows is left to the window's own
  // layout.
  t.controls = {
      DialogItem(ids::kSerialText, ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {5, 4, 805, 29}),
      DialogItem(ids::kContinue, ControlClass::Button, u"continue", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                 {10, 400, 100, 420}),
      DialogItem(ids::kBusyMarker, ControlClass::Static, u"", SS_LEFT, {10, 424, 25, 444}),
      DialogItem(ids::k1DTogglingLed, ControlClass::Button, u"1D Toggling LED", kPush, {27, 424, 152, 452}),
      DialogItem(ids::k2DLedOff, ControlClass::Button, u"2D LED OFF", kPush, {27, 424, 152, 452}),
      DialogItem(ids::kCheckVerticalLineDefect, ControlClass::Button, u"Check\nVertical Line Defect",
                 kPushTwoLines, {27, 460, 152, 502}),
      DialogItem(ids::k2DLedOnAdjusted, ControlClass::Button, u"2D LED ON \noffset adjusted", kPushTwoLines,
                 {27, 510, 152, 552}),
      DialogItem(ids::k2DLedOffAdjusted, ControlClass::Button, u"2D LED OFF \noffset adjusted", kPushTwoLines,
                 {27, 560, 152, 602}),
      DialogItem(ids::kParameters, ControlClass::Button, u"Parameters", kPush, {27, 610, 152, 638}),
      DialogItem(ids::kSeparator, ControlClass::Static, u"", WS_VISIBLE | SS_ETCHEDHORZ, {27, 642, 152, 645}),
      DialogItem(ids::kPassAndExit, ControlClass::Button, u"Pass and Exit", kPush, {27, 648, 152, 683}),
      DialogItem(ids::kNgAndExit, ControlClass::Button, u"NG and Exit", kPush, {27, 686, 152, 721}),
      DialogItem(ids::kUpdateHistogram, ControlClass::Button, u"Update Histogram", WS_TABSTOP | BS_PUSHBUTTON,
                 {27, 650, 152, 678}),
      DialogItem(ids::kMessage, ControlClass::Edit, u"", kReadOnlyText, {160, 560, 760, 670}),
      DialogItem(ids::kDebugSave, ControlClass::Button, u"dbg 1", kPush, {1105, 668, 1195, 696}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace

// The connect window is registered before the test window. Each call registers one English
// template.
void InstallCcmViewerDialogs() {
  InstallConnectWindow();
  InstallTestWindow();
}

}  // namespace res
