// The level-tracking parameter page (154). Its texts were only ever Japanese; the English
// template renders them for every other language.
#include "dialog_templates.h"
#include "param_page_items.h"
#include "res/lvl_compensate_ids.h"

namespace res {
namespace {

namespace ids = lvl_compensate;

// The seven captions of the page, so one layout can be built per language with only the strings
// changed.
struct Texts {
  const char16_t* enable;
  const char16_t* fastMode;
  const char16_t* unconditional;
  const char16_t* lowSpeedRate;
  const char16_t* fastModeFactor;
  const char16_t* interval;
  const char16_t* apply;
};

plat::DialogTemplate LevelTrackingPage(const Texts& texts) {
  using plat::ControlClass;
  constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  // For a drop-down list, the rectangle height also sets how far the list drops. The combos' tall
  // rectangles, 100 or 90 pixels, give their open lists room.
  constexpr DWORD kCombo = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
  constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
  plat::DialogTemplate t = PageTemplate(ids::kTemplate, {300, 220});
  // Assigning the list replaces whatever controls PageTemplate put there. Each label sits 4 pixels
  // below the top of its combo (72 against 68) to line up with the combo's text, and the rows step
  // by 30.
  t.controls = {
      DialogItem(ids::kEnable, ControlClass::Button, texts.enable, kCheck, {10, 10, 290, 30}),
      DialogItem(ids::kFastMode, ControlClass::Button, texts.fastMode, kCheck, {10, 36, 150, 56}),
      DialogItem(ids::kUnconditional, ControlClass::Button, texts.unconditional, kCheck, {150, 36, 290, 56}),
      DialogItem(-1, ControlClass::Static, texts.lowSpeedRate, kLabel, {10, 72, 170, 92}),
      DialogItem(ids::kLowSpeedRate, ControlClass::ComboBox, u"", kCombo, {176, 68, 290, 168}),
      DialogItem(-1, ControlClass::Static, texts.fastModeFactor, kLabel, {10, 102, 170, 122}),
      DialogItem(ids::kFastModeFactor, ControlClass::ComboBox, u"", kCombo, {176, 98, 290, 198}),
      DialogItem(-1, ControlClass::Static, texts.interval, kLabel, {10, 132, 170, 152}),
      DialogItem(ids::kInterval, ControlClass::ComboBox, u"", kCombo, {176, 128, 290, 218}),
      DialogItem(ids::kApply, ControlClass::Button, texts.apply, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                 {16, 186, 96, 210}),
  };
  return t;
}

}  // namespace

// English is registered first, then the Japanese texts under the Japanese language. Both use the
// same IDs and rectangles.
void InstallParamLevelTrackingDialog() {
  plat::registerDialogTemplate(plat::ResourceLanguage::English,
                               LevelTrackingPage({u"Level tracking enabled", u"Fast mode",
                                                  u"Unconditional mode", u"Tracking speed when slow",
                                                  u"Factor in fast mode", u"Tracking interval", u"Apply"}));
  plat::registerDialogTemplate(plat::ResourceLanguage::Japanese,
                               LevelTrackingPage({u"レベル追従有効", u"高速モード", u"無条件モード",
                                                  u"低速時追従速度", u"高速時の倍率", u"追従間隔", u"適用"}));
}

}  // namespace res
