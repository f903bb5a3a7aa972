#pragma once

// The corner-touch instruction popup of the wizard's scope step: an arrow each side of the text.
namespace res::scope_touch_inst {

enum : int {
  kTemplate = 188,
  kLeftArrow = 1239,
  kText = 1240,
  kRightArrow = 1241,
};

}  // namespace res::scope_touch_inst
