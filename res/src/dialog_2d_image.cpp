// The 2D line image window (103). It exists in Japanese and Chinese only; the Japanese one also
// serves every other language. The window places its controls at layout.
#include "dialog_item.h"
#include "dialog_templates.h"
#include "plat/dialog_template.h"
#include "res/img_view_2d_ids.h"
#include "win/controls.h"
#include "win/window.h"

namespace res {
namespace {

// The only texts that differ by language; the caption, C, D, Capture, AdjTest2 and the range zeros
// stay fixed.
struct Texts {
  std::u16string leftLabel, rightLabel, resetView, segmentOutput;
};

plat::DialogTemplate ImageWindow(const Texts& texts) {
  using plat::ControlClass;
  namespace ids = img_view_2d;
  // Image statics carry SS_NOTIFY so they report clicks to the window.
  constexpr DWORD label = WS_VISIBLE | SS_LEFT;
  constexpr DWORD image = WS_VISIBLE | SS_NOTIFY;
  constexpr DWORD button = WS_VISIBLE | WS_TABSTOP;
  plat::DialogTemplate t;
  t.id = ids::kTemplate;
  t.caption = u"2D Line Image View";
  // A fixed-size popup: a minimise box, but no maximise box or sizing border.
  t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  t.size = {1614, 660};
  t.pixels = true;
  // Rectangles are left, top, right, bottom in pixels. Each camera block is a 20-pixel label, a
  // 1600 x 254 image, then range labels at the image's two ends with the scroll button centred at
  // x 805; the R block repeats the L block 297 pixels lower. The buttons share one row at y 594,
  // right-aligned from the reset button leftwards.
  t.controls = {
      DialogItem(ids::kLLabel, ControlClass::Static, texts.leftLabel, label, {5, 0, 105, 20}),
      DialogItem(ids::kLImage, ControlClass::Static, u"", image, {5, 20, 1605, 274}),
      DialogItem(ids::kLRangeLeft, ControlClass::Static, u"0", label, {5, 277, 105, 297}),
      DialogItem(ids::kLRangeRight, ControlClass::Static, u"0", label, {1505, 277, 1605, 297}),
      DialogItem(ids::kScrollL, ControlClass::Button, u"< >", button, {775, 277, 835, 299}),
      DialogItem(ids::kRLabel, ControlClass::Static, texts.rightLabel, label, {5, 297, 105, 317}),
      DialogItem(ids::kRImage, ControlClass::Static, u"", image, {5, 317, 1605, 571}),
      DialogItem(ids::kRRangeLeft, ControlClass::Static, u"0", label, {5, 574, 105, 594}),
      DialogItem(ids::kRRangeRight, ControlClass::Static, u"0", label, {1505, 574, 1605, 594}),
      DialogItem(ids::kScrollR, ControlClass::Button, u"< >", button, {775, 574, 835, 596}),
      DialogItem(ids::kCLabel, ControlClass::Static, u"C", label, {5, 600, 105, 620}),
      DialogItem(ids::kCImage, ControlClass::Static, u"", image, {5, 620, 105, 640}),
      DialogItem(ids::kDLabel, ControlClass::Static, u"D", label, {110, 600, 210, 620}),
      DialogItem(ids::kDImage, ControlClass::Static, u"", image, {110, 620, 210, 640}),
      DialogItem(ids::kResetView, ControlClass::Button, texts.resetView, button, {1485, 594, 1605, 616}),
      DialogItem(ids::kCapture, ControlClass::Button, u"Capture", button, {1360, 594, 1480, 616}),
      DialogItem(ids::kSegmentOutput, ControlClass::Button, texts.segmentOutput, button,
                 {1120, 594, 1240, 616}),
      DialogItem(ids::kAdjTest2, ControlClass::Button, u"AdjTest2", button, {1000, 594, 1100, 616}),
  };
  return t;
}

}  // namespace

void Install2DImageDialog() {
  // Both the English and the Japanese registration get this template, so English shows these
  // Japanese button texts.
  const Texts japanese{u"L", u"R", u"表示リセット", u"全体イメージ数値出力"};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, ImageWindow(japanese));
  plat::registerDialogTemplate(plat::ResourceLanguage::Japanese, ImageWindow(japanese));
  // The Chinese template differs only in the four texts.
  plat::registerDialogTemplate(plat::ResourceLanguage::Chinese,
                               ImageWindow({u"相机（L）", u"相机（R）", u"表示复位", u"SEGMENT值输出"}));
}

}  // namespace res
