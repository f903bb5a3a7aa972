#pragma once

// What the light-line adjust debug window keeps for the whole run, beside the adjust engine's own
// module state: the sampled image, the selected camera and algorithm variant, the per-camera scan
// records, row tables and band tables, the values the trials replaced, and the run's two flags.
#include "device/buffer_2d.h"
#include "engine/light_line_adjust.h"

struct DbgAdjustRun {
  static constexpr int kCameras = 4;

  int camera = 0;
  int variant = 0;  // 0: coarse then fine; 1: fine then coarse
  AdjLineRecord scan[kCameras]{};
  int windowSet[kCameras]{};  // the scan tables gave the camera its detection window
  AdjRowTable table[kCameras]{};
  AdjBandPair band[kCameras][kAdjSegments]{};
  int savedVpos[kCameras]{};
  int vposSaved[kCameras]{};
  int savedSmoother[kCameras]{};
  int smootherSaved[kCameras]{};
  int scanDone = 0;
  // Set once at program start: only the first interactive refine of a run starts.
  int refineStart = 1;
};

struct DbgAdjustState {
  static constexpr int kCameras = DbgAdjustRun::kCameras;

  C2DBuffer image;
  DbgAdjustRun run;
};

DbgAdjustState& AdjustDebugState();
