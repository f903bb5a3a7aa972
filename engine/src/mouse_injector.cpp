/*
 * Turns a touch position into one absolute Windows mouse move. A left-button press or release is
 * added only when the touching state differs from the last call. It returns how many events
 * SendInput inserted.
 */
#include "engine/mouse_injector.h"

#include "win/input.h"

UINT CMouseInjector::Send(std::uint16_t x, std::uint16_t y, bool touching) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = x;
  input.mi.dy = y;
  DWORD flags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  if (touching) {
    if (pressed == 0) flags |= MOUSEEVENTF_LEFTDOWN;
    pressed = 1;
    released = 0;
  } else {
    if (released == 0) flags |= MOUSEEVENTF_LEFTUP;
    released = 1;
    pressed = 0;
  }
  input.mi.dwFlags = flags;
  return SendInput(1, &input, sizeof(INPUT));
}
