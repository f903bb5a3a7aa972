// The row-profile adjust window (174) and its per-camera canvas (175). The programs do not carry
// them: the window places its controls itself and the canvas static fills the canvas.
#include "dialog_item.h"
#include "plat/dialog_template.h"
#include "res/dbg_adjust2_child_ids.h"
#include "res/dbg_adjust2_ids.h"
#include "res/resources.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/window.h"

namespace res {

// Registers two English templates. The first is the adjust popup, with three mode radios, an index
// list and Cancel. The second is a child canvas holding one static of exactly its own 255 by 254
// size.
void InstallRowProfileDialogs() {
  using plat::ControlClass;
  // WS_GROUP on Sum starts the radio group, and the WS_GROUP on the index list ends it, so Sum,
  // Pixel and Seg toggle only each other.
  constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;

  plat::DialogTemplate window;
  window.id = dbg_adjust2::kTemplate;
  window.caption = u"AdjTest2";
  window.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  window.size = {275, 578};
  window.pixels = true;
  plat::DialogControl index =
      DialogItem(dbg_adjust2::kIndex, ControlClass::ComboBox, u"",
                 WS_VISIBLE | WS_GROUP | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, {150, 4, 210, 26});
  // List order is tab order: Sum, Pixel, Seg, index, then Cancel. Cancel carries IDCANCEL, so
  // Escape closes the window through the standard dialog handling.
  window.controls = {
      DialogItem(dbg_adjust2::kModeSum, ControlClass::Button, u"Sum", kRadio | WS_GROUP | WS_TABSTOP,
                 {10, 6, 50, 24}),
      DialogItem(dbg_adjust2::kModePixel, ControlClass::Button, u"Pixel", kRadio, {52, 6, 96, 24}),
      DialogItem(dbg_adjust2::kModeSegment, ControlClass::Button, u"Seg", kRadio, {98, 6, 146, 24}), index,
      DialogItem(IDCANCEL, ControlClass::Button, u"Cancel", WS_VISIBLE | WS_GROUP | WS_TABSTOP,
                 {214, 4, 266, 26})};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(window));

  plat::DialogTemplate canvas;
  canvas.id = dbg_adjust2_child::kTemplate;
  canvas.style = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_VISIBLE;
  canvas.size = {255, 254};
  canvas.pixels = true;
  // The static starts at 0,0 with the canvas's own size, so it covers the whole canvas.
  canvas.controls = {
      DialogItem(dbg_adjust2_child::kCanvas, ControlClass::Static, u"", WS_VISIBLE, {0, 0, 255, 254})};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(canvas));
}

}  // namespace res
