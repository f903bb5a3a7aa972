#pragma once

// The short jingles that mark finished steps, cancelled waits and steady touches.
#include <array>

#include "win/types.h"

// Four octaves of twelve tones, the lowest starting at 526 Hz.
constexpr int kBeeperToneCount = 48;
const std::array<DWORD, kBeeperToneCount>& BeeperTones();

// The jingles the windows play, by their numbers.
constexpr int kCancelJingle = 3;    // a wait given up
constexpr int kTickJingle = 4;      // a touch held steady long enough
constexpr int kFinishedJingle = 5;  // a step finished, a calibration point taken

class CBeeper {
 public:
  CBeeper() { Enable(1); }

  void Enable(int on) { enabled_ = on ? 1 : 0; }
  // Blocks for the length of the jingle's notes; unknown jingles play one short high note.
  void Play(int jingle) const;

 private:
  int enabled_ = 0;
};
