#pragma once

// The X server's keyboard, for the keys the programs ask about while none of their windows has
// the focus (their key events then go to other programs).
#include <optional>

namespace plat {

// Whether the key is down on the X display; nothing when a window of the program has the focus,
// or when there is no X display (offscreen: tests stay with the keys they set).
std::optional<bool> unfocusedKeyDown(int virtualKey);

}  // namespace plat
