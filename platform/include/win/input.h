#pragma once

// Synthesised mouse input. Every input is recorded (plat/sent_input.h); with an X display it
// also moves the pointer and presses the buttons through XTest.
#include "win/types.h"

using ULONG_PTR = std::uintptr_t;

constexpr DWORD INPUT_MOUSE = 0;

constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
constexpr DWORD MOUSEEVENTF_ABSOLUTE = 0x8000;

struct MOUSEINPUT {
  LONG dx;
  LONG dy;
  DWORD mouseData;
  DWORD dwFlags;
  DWORD time;
  ULONG_PTR dwExtraInfo;
};

struct INPUT {
  DWORD type;
  MOUSEINPUT mi;
};
using LPINPUT = INPUT*;

// Returns how many inputs were taken: 0 with ERROR_INVALID_PARAMETER when cbSize is not the
// size of INPUT; input of a type other than INPUT_MOUSE is not taken.
UINT SendInput(UINT inputCount, LPINPUT inputs, int cbSize);
