#pragma once

// The text clipboard that edit controls paste from (WM_PASTE) and copy to. Programs share it
// with the desktop through the presenter; tests set it through the testkit.
#include <string>

namespace plat {

std::u16string clipboardText();
void setClipboardText(std::u16string text);

}  // namespace plat
