// The 2D line image window (103). It exists in Japanese and Chinese only; the Japanese one also
// serves every other language. The window places its controls at layout.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "plat/dialog_template.h"
#include "win/controls.h"
#include "win/window.h"

namespace res {
namespace {

struct Texts {
  std::u16string leftLabel, rightLabel, resetView, segmentOutput;
};

plat::DialogTemplate ImageWindow(const Texts& texts) {
  using plat::ControlClass;
  constexpr DWORD label = WS_VISIBLE | SS_LEFT;
  constexpr DWORD image = WS_VISIBLE | SS_NOTIFY;
  constexpr DWORD button = WS_VISIBLE | WS_TABSTOP;
  plat::DialogTemplate t;
  t.id = 103;
  t.caption = u"2D Line Image View";
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  t.size = {1614, 660};
  t.pixels = true;
  t.controls = {
      DialogItem(1004, ControlClass::Static, texts.leftLabel, label, {5, 0, 105, 20}),
      DialogItem(1001, ControlClass::Static, u"", image, {5, 20, 1605, 274}),
      DialogItem(1212, ControlClass::Static, u"0", label, {5, 277, 105, 297}),
      DialogItem(1213, ControlClass::Static, u"0", label, {1505, 277, 1605, 297}),
      DialogItem(5, ControlClass::Button, u"< >", button, {775, 277, 835, 299}),
      DialogItem(1003, ControlClass::Static, texts.rightLabel, label, {5, 297, 105, 317}),
      DialogItem(1000, ControlClass::Static, u"", image, {5, 317, 1605, 571}),
      DialogItem(1214, ControlClass::Static, u"0", label, {5, 574, 105, 594}),
      DialogItem(1215, ControlClass::Static, u"0", label, {1505, 574, 1605, 594}),
      DialogItem(6, ControlClass::Button, u"< >", button, {775, 574, 835, 596}),
      DialogItem(1005, ControlClass::Static, u"C", label, {5, 600, 105, 620}),
      DialogItem(1002, ControlClass::Static, u"", image, {5, 620, 105, 640}),
      DialogItem(1006, ControlClass::Static, u"D", label, {110, 600, 210, 620}),
      DialogItem(1007, ControlClass::Static, u"", image, {110, 620, 210, 640}),
      DialogItem(4, ControlClass::Button, texts.resetView, button, {1485, 594, 1605, 616}),
      DialogItem(1216, ControlClass::Button, u"Capture", button, {1360, 594, 1480, 616}),
      DialogItem(3, ControlClass::Button, texts.segmentOutput, button, {1120, 594, 1240, 616}),
      DialogItem(1193, ControlClass::Button, u"AdjTest2", button, {1000, 594, 1100, 616}),
  };
  return t;
}

}  // namespace

void Install2DImageDialog() {
  const Texts japanese{u"L", u"R", u"表示リセット", u"全体イメージ数値出力"};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, ImageWindow(japanese));
  plat::registerDialogTemplate(plat::ResourceLanguage::Japanese, ImageWindow(japanese));
  plat::registerDialogTemplate(plat::ResourceLanguage::Chinese,
                               ImageWindow({u"相机（L）", u"相机（R）", u"表示复位", u"SEGMENT值输出"}));
}

}  // namespace res
