#pragma once

// Watching the left mouse button as the user moves it: every press, move and release that reaches
// one of the program's windows is shown to an observer, in screen coordinates, before the window
// takes it; the window still gets it as always. Mouse input made by the testkit is shown as well.
// Used to let the pointer stand in for something a person does with a hand on the screen.
#include <functional>

#include "win/messages.h"

namespace plat {

enum class PointerAction {
  LeftDown,  // the left button went down (a double click counts as going down again)
  LeftDrag,  // the pointer moved with the left button held
  Hover,     // the pointer moved with the left button up (its release may have gone elsewhere)
  LeftUp,    // the left button came up
};

struct PointerEvent {
  PointerAction action = PointerAction::Hover;
  int x = 0;  // screen pixels
  int y = 0;
};

// One observer at a time; an empty function removes it.
void setPointerObserver(std::function<void(const PointerEvent&)> observer);
// The input queue shows every mouse message it is given to the observer.
void observePointer(const MSG& msg);

}  // namespace plat
