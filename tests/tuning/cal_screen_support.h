#pragma once

// A stand-in for the calibration screen the mark window and the instruction panel live on: the
// program's resources and a visible popup of the given size, with or without one picture
// control that covers it.
#include "plat/dialog_template.h"
#include "res/resources.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace cal_test {

constexpr int kScreenTemplate = 9150;
constexpr int kScreenPicture = 1000;

inline void InstallScreen(SIZE size, bool withPicture) {
  res::InstallResources(res::Program::Tovanel);
  plat::DialogTemplate t;
  t.id = kScreenTemplate;
  t.caption = u"screen";
  t.style = WS_POPUP | WS_VISIBLE;
  t.pixels = true;
  t.size = size;
  plat::DialogControl picture;
  picture.id = kScreenPicture;
  picture.kind = plat::ControlClass::Static;
  picture.style = WS_VISIBLE;
  picture.rect = {0, 0, size.cx, size.cy};
  if (withPicture) t.controls = {picture};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

}  // namespace cal_test
