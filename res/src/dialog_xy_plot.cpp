// The X-Y plot (170): the scale box over the canvas (171, registered with the quad data view),
// which the window places at (10, 40) and sizes to the chosen scale.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "plat/dialog_template.h"
#include "res/xy_plot_ids.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/window.h"

namespace res {

void InstallXYPlotDialog() {
  using plat::ControlClass;

  plat::DialogTemplate plot;
  plot.id = xy_plot::kTemplate;
  plot.caption = u"X-Y Plot";
  plot.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  plot.size = {572, 602};
  plot.pixels = true;
  plat::DialogControl scale =
      DialogItem(xy_plot::kScale, ControlClass::ComboBox, u"",
                 WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, {10, 10, 160, 34});
  scale.items = {u"Twice Scale", u"Same Scale", u"Mini Twice Scale", u"Mini Same Scale"};
  plot.controls = {scale, DialogItem(IDCANCEL, ControlClass::Button, u"Cancel", WS_VISIBLE | WS_TABSTOP,
                                     {206, 8, 286, 32})};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(plot));
}

}  // namespace res
