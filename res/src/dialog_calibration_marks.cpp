// The calibration screen's companions: the mark window (152) and the instruction panel (162).
// Both place their controls themselves, state by state, so the template rectangles only give
// each control a home; every control starts hidden.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "res/cal_inst_ids.h"
#include "res/cal_touch_point_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace res {

namespace {

using plat::ControlClass;

plat::DialogTemplate MarkWindow() {
  plat::DialogTemplate t;
  t.id = cal_touch_point::kTemplate;
  t.style = WS_CHILD;
  t.pixels = true;
  t.size = {41, 41};
  t.controls = {
      DialogItem(cal_touch_point::kPicture, ControlClass::Static, u"", WS_VISIBLE | SS_LEFT, {0, 0, 41, 41})};
  return t;
}

plat::DialogTemplate InstructionPanel() {
  namespace ids = cal_inst;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.style = WS_CHILD;
  t.pixels = true;
  t.size = {340, 206};
  const auto label = [](int id) {
    return DialogItem(id, ControlClass::Static, u"", SS_LEFT | SS_NOTIFY, {9, 34, 335, 56});
  };
  for (int id = ids::kTitle; id <= ids::kDetail; ++id) t.controls.push_back(label(id));
  t.controls.push_back(DialogItem(ids::kSeparator, ControlClass::Static, u"", SS_LEFT, {5, 139, 335, 144}));
  for (int id = ids::kFrameTop; id <= ids::kIndicator; ++id)
    t.controls.push_back(DialogItem(id, ControlClass::Static, u"", SS_LEFT, {0, 0, 3, 3}));
  for (int id = ids::kApplyButton; id <= ids::kCancelButton; ++id)
    t.controls.push_back(
        DialogItem(id, ControlClass::Button, u"", WS_TABSTOP | BS_OWNERDRAW, {60, 69, 290, 105}));
  return t;
}

}  // namespace

void InstallCalibrationMarkDialogs() {
  plat::registerDialogTemplate(plat::ResourceLanguage::English, MarkWindow());
  plat::registerDialogTemplate(plat::ResourceLanguage::English, InstructionPanel());
}

}  // namespace res
