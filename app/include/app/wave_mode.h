#pragma once

// How a line panel draws its camera line.
enum WaveMode : int {
  WAVE_MODE_RAW = 0,         // samples as received
  WAVE_MODE_SHADOW = 1,      // shadow depth against the reference line
  WAVE_MODE_REFLECTION = 2,  // offered by no window
};
