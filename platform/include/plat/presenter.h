#pragma once

// Shows the layer's top-level windows through Qt and turns Qt's mouse and keyboard events into
// input messages. Qt knows nothing of the message semantics: it shows composed rasters (the
// layer draws frames and captions itself, so every Qt window is frameless) and reports input.
// Under QT_QPA_PLATFORM=offscreen the same code runs with no display.
#include <cstdint>

#include "win/types.h"

namespace plat {

// Creates the Qt application if needed, takes the monitors from Qt's screens and hooks the
// presenter into every message loop's wait. Programs call it once at start-up.
void startPresenter();
void stopPresenter();
bool presenterRunning();
// Brings the Qt windows in line with the layer's windows now (done on every loop wait).
void syncPresenter();

// What presenting has cost since the program started: pictures composed (each a window's
// changed area) and the pixels composed, for tests and benchmarks.
struct PresenterStats {
  std::uint64_t composes = 0;
  std::uint64_t composedPixels = 0;
};
PresenterStats presenterStats();

}  // namespace plat
