#pragma once

// The keyboard as the programs read it. Two views, as in Win32:
// - the state that follows the input messages as they are taken from the queue (GetKeyState, and
//   what the layer's own key handling reads), so that a handler sees the keys as they were for
//   its message;
// - the keyboard now (GetAsyncKeyState), which follows input as it arrives. A program that polls
//   it from a timer must not lose a key tapped between two looks: the look after such a tap sees
//   the key down, once (the low bit says it was pressed since the previous look, as in Win32).
//   A tap is kept for that look only while it is recent, so that a key typed long ago into some
//   other window does not show as held down.
// While no window of the program has the keyboard focus, key events go to other programs; on an
// X display the keyboard state then comes from the X server.
#include <chrono>

#include "win/types.h"

namespace plat {

// How long after its release a tap still shows to the next look.
inline constexpr std::chrono::milliseconds kTapMemory{250};

// The state as of the messages taken (GetKeyState).
bool keyDown(int virtualKey);
void setKeyDown(int virtualKey, bool down);

// The keyboard now: input arriving (from the presenter or the testkit) and keys held by tests.
void setPhysicalKey(int virtualKey, bool down);
// One look at a key as GetAsyncKeyState answers it: 0x8000 down (or tapped since the last look,
// recently), 0x0001 pressed since the last look.
SHORT lookAtKey(int virtualKey);

// Forgets every key (the testkit, between tests).
void resetKeys();

}  // namespace plat
