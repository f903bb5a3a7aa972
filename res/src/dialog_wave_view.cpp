// The waveform windows (133, 197), the wave-view set (198), the line panel (131) and the area panel
// (134). The windows place and size their controls and panels themselves at layout.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "plat/dialog_template.h"
#include "res/area_data_view_ids.h"
#include "res/line_data_view_ids.h"
#include "res/sensor_wave_view_ids.h"
#include "res/sensor_wave_view_q_ids.h"
#include "res/sensor_wave_window_ids.h"
#include "res/wave_view_set_ids.h"
#include "win/controls.h"
#include "win/window.h"

namespace res {
namespace {

// The control row both waveform windows share; the windows place it and take most texts from the
// string table at layout. Reflection and Stop stay hidden.
std::vector<plat::DialogControl> WaveControlRow() {
  using plat::ControlClass;
  namespace ids = sensor_wave_window;
  constexpr DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
  return {
      DialogItem(ids::kInfo, ControlClass::Edit, u"", WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL,
                 {8, 8, 788, 28}),
      DialogItem(ids::kModeLabel, ControlClass::Static, u"Mode:", WS_VISIBLE | SS_LEFT, {8, 36, 48, 54}),
      DialogItem(ids::kModeRaw, ControlClass::Button, u"Raw",
                 WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, {53, 36, 123, 54}),
      DialogItem(ids::kModeShadow, ControlClass::Button, u"Shadow", WS_VISIBLE | BS_AUTORADIOBUTTON,
                 {128, 36, 198, 54}),
      DialogItem(ids::kModeReflection, ControlClass::Button, u"Reflection", WS_DISABLED | BS_AUTORADIOBUTTON,
                 {203, 36, 283, 54}),
      DialogItem(ids::kStop, ControlClass::Button, u"Stop", WS_GROUP | check, {288, 36, 368, 54}),
      DialogItem(ids::k2DImages, ControlClass::Button, u"2D images", WS_VISIBLE | WS_GROUP | check,
                 {373, 36, 453, 54}),
      DialogItem(ids::kLedOff, ControlClass::Button, u"LED OFF", WS_VISIBLE | check, {458, 36, 538, 54}),
      DialogItem(ids::kAllLineImage, ControlClass::Button, u"All-line image", WS_VISIBLE | WS_TABSTOP,
                 {543, 35, 643, 56}),
      DialogItem(ids::kLevelSimulation, ControlClass::Button, u"Level tracking simulation",
                 WS_VISIBLE | check, {653, 36, 813, 54}),
      DialogItem(ids::kLevelMonitoring, ControlClass::Button, u"Level tracking monitoring",
                 WS_VISIBLE | check, {653, 56, 813, 74}),
  };
}

plat::DialogTemplate WaveWindow(int id, SIZE size) {
  plat::DialogTemplate t;
  t.id = id;
  t.caption = u"Sensor Waveforms";
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  t.size = size;
  t.pixels = true;
  t.controls = WaveControlRow();
  return t;
}

}  // namespace

void InstallWaveViewDialogs() {
  using plat::ControlClass;
  // The waveform window: the panels are made in code; the auto offset box is offered only on request.
  plat::DialogTemplate wave = WaveWindow(sensor_wave_view::kTemplate, {824, 600});
  wave.controls.push_back(DialogItem(sensor_wave_view::kAutoOffset, ControlClass::Button,
                                     u"with auto offset adj.", WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP,
                                     {468, 56, 628, 74}));
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(wave));

  // The four-camera waveform window: four wave-view sets made in code.
  plat::registerDialogTemplate(plat::ResourceLanguage::English,
                               WaveWindow(sensor_wave_view_q::kTemplate, {824, 700}));

  // The wave-view set: an empty child its owner places.
  plat::DialogTemplate set;
  set.id = wave_view_set::kTemplate;
  set.style = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_VISIBLE;
  set.size = {808, 200};
  set.pixels = true;
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(set));

  // The line panel: the plot and the therm row, placed and shown by the panel.
  plat::DialogTemplate line;
  line.id = line_data_view::kTemplate;
  line.style = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_VISIBLE;
  line.size = {808, 217};
  line.pixels = true;
  line.controls = {
      DialogItem(line_data_view::kPlot, ControlClass::Static, u"", WS_VISIBLE | SS_NOTIFY, {4, 4, 804, 190}),
      DialogItem(line_data_view::kThermCalc, ControlClass::Button, u"therm calc", WS_VISIBLE | WS_TABSTOP,
                 {620, 194, 710, 215}),
      DialogItem(line_data_view::kThermResult, ControlClass::Edit, u"",
                 WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, {8, 195, 616, 214}),
      DialogItem(line_data_view::kThermApply, ControlClass::Button, u"Apply",
                 WS_VISIBLE | WS_DISABLED | WS_TABSTOP, {714, 194, 804, 215}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(line));

  // The area panel: the image control the 2D rows are stretched onto.
  plat::DialogTemplate area;
  area.id = area_data_view::kTemplate;
  area.style = DS_SETFONT | DS_CONTROL | WS_CHILD;
  area.size = {808, 51};
  area.pixels = true;
  area.controls = {
      DialogItem(area_data_view::kImage, ControlClass::Static, u"", WS_VISIBLE | SS_NOTIFY, {4, 2, 804, 47})};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, std::move(area));
}

}  // namespace res
