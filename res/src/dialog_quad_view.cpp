// The quad data view (205) and its plot canvas (171). The view is laid out over the whole desktop
// at initialisation; the canvas is placed by its owner and draws on its one static.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "plat/dialog_template.h"
#include "res/quad_demo_view_ids.h"
#include "res/xy_plot_child_ids.h"
#include "win/controls.h"
#include "win/window.h"

namespace res {

void InstallQuadViewDialogs() {
  using plat::ControlClass;
  constexpr DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;

  plat::DialogTemplate view;
  view.id = quad_demo_view::kTemplate;
  view.caption = u"Quad Data View";
  view.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  view.size = {800, 600};
  view.pixels = true;
  view.controls = {
      DialogItem(quad_demo_view::kModeRaw, ControlClass::Button, u"raw",
                 WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, {30, 8, 110, 28}),
      DialogItem(quad_demo_view::kModeShadow, ControlClass::Button, u"shadow",
                 WS_VISIBLE | BS_AUTORADIOBUTTON, {114, 8, 194, 28}),
      DialogItem(quad_demo_view::k2D, ControlClass::Button, u"2D", WS_VISIBLE | WS_GROUP | check,
                 {234, 8, 314, 28}),
      DialogItem(quad_demo_view::kLedOff, ControlClass::Button, u"LED OFF", WS_VISIBLE | check,
                 {318, 8, 398, 28}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(view));

  plat::DialogTemplate canvas;
  canvas.id = xy_plot_child::kTemplate;
  canvas.style = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_VISIBLE;
  canvas.size = {572, 572};
  canvas.pixels = true;
  canvas.controls = {
      DialogItem(xy_plot_child::kCanvas, ControlClass::Static, u"", WS_VISIBLE, {10, 10, 562, 562})};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(canvas));
}

}  // namespace res
