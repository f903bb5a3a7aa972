#pragma once

// The four-camera solver and tracker: up to four touches from the shadows of cameras R, L and
// the two far-edge cameras, with ids and motion carried from frame to frame. Its state is one
// record in the engine's work-area pool, named to the engine by QuadTrackerSetState at open.
#include <cstdint>

#include "engine/calc_records.h"
#include "engine/dual_tracker.h"

struct QuadPoint {
  std::int32_t x;
  std::int32_t y;
};

struct QuadCorner {
  std::int32_t x;
  std::int32_t y;
  std::int32_t spare;
};

struct QuadTouch {
  std::uint8_t id;
  std::int32_t x;  // centre
  std::int32_t y;
  std::int16_t size[kCameraSlots];  // width seen by cameras 0 to 3
  std::int32_t dx;                  // motion since the previous frame
  std::int32_t dy;
  QuadCorner corner[4];  // left zero by the solver
};

// The first five fields of the tracker state, copied as one block.
struct QuadSnapshot {
  std::uint16_t liveMask;  // bit i: slot i holds a touch
  std::uint8_t selectedCountsCopy[kCameraSlots];
  std::uint32_t time;  // run-time clock, ms
  QuadTouch touch[kTouchSlots];
};

struct QuadSelection {
  std::uint8_t counts[kCameraSlots];
  DualTrackedShadow shadows[kCameraSlots][4];
};

struct QuadTrackerState {
  QuadSnapshot current;
  QuadSelection selected;
  QuadSnapshot previous;           // the last frame that had touches
  QuadSelection previousSelected;  // from the start of this frame
  std::uint16_t previousLiveMask;
  std::uint8_t idCounter;
};

// Size of the pool's area for this record (work-area kind 7).
constexpr int kQuadTrackerAreaSize = 1224;
static_assert(sizeof(QuadTrackerState) <= kQuadTrackerAreaSize);

// Set-up at device open, in this order.
void QuadTrackerSetState(void* buffer);
void QuadTrackerSetGeometry(std::uint16_t cameraDistance, const CalcParams* params);
void QuadTrackerReset();
// Ends the touches (a frame without shadows).
void QuadTrackerClear();

// counts and lists per camera (the pipeline's quad lists); null lists count 0 shadows.
int QuadSolveTouches(const std::uint16_t* counts, const PeakAngle (*lists)[kShadowSlots],
                     const CameraGeom* cameras, const CameraSide* sides);
int QuadGetTouchCount();
// 1 and the touch when the slot is live; else 0 and nothing written. id and corners may be null.
int QuadGetTouch(std::uint32_t slot, std::uint16_t flags, TouchCoord* out, std::uint8_t* id,
                 QuadCorner* corners);
std::uint8_t QuadNextTouchId();

// The live tracker state (for the views and tests); null before QuadTrackerSetState.
const QuadTrackerState* QuadTrackerStateView();
