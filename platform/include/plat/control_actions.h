#pragma once

// What a user does to a control, for the testkit: the state changes and the parent hears the
// same notifications as from a mouse or keyboard.
#include "win/types.h"

namespace plat {

// List box or drop-down-list combo box: picks an item (LBN_SELCHANGE / CBN_SELCHANGE).
void selectItemAsUser(HWND control, int index);
// Tab control: clicks tab `index` (TCN_SELCHANGING, then TCN_SELCHANGE).
void selectTabAsUser(HWND control, int index);
// Up-down control: one click on the up (+1) or down (-1) arrow.
void stepUpDownAsUser(HWND control, int direction);

}  // namespace plat
