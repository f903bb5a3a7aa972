#pragma once

// The two-camera solver and tracker: up to two touches from the shadows of cameras R (0) and
// L (1), with ids and motion carried from frame to frame. Its state is one record in the
// engine's static work-area pool, named to the engine by DualTrackerSetState at device open.
#include <cstdint>

#include "engine/calc_records.h"

struct DualShadow {
  std::int32_t angin;  // Q22
  std::int32_t angout;
  std::int16_t partial_flg;
  std::int16_t peak;
};

struct DualTouchPoint {
  std::int32_t x;
  std::int32_t y;
  std::int16_t wL;
  std::int16_t wR;
};

struct DualTouch {
  std::uint8_t id;
  std::int32_t caseCode;  // which shadow parts of L and R the touch uses
  DualTouchPoint point;
  std::int32_t dx;
  std::int32_t dy;
  DualShadow left;
  DualShadow right;
};

// The first five fields of the tracker state, copied as one block.
struct DualSnapshot {
  std::uint16_t touchState;  // bit 0 touch 0 live, bit 1 touch 1 live
  std::uint8_t trackedCountL;
  std::uint8_t trackedCountR;
  std::uint32_t time;  // run-time clock, ms
  DualTouch touch[2];
};

struct DualTrackedShadow {
  DualShadow shadow;
  std::uint8_t age;       // frames followed, saturating
  std::uint8_t linkKind;  // 0 plain, 1/2 in/out part of a split, 3 merge of two
  std::uint8_t sourceIndex;
};

struct DualTrackerState {
  DualSnapshot current;
  std::int32_t countL;
  std::int32_t countR;
  DualTrackedShadow trackedL[2];
  DualTrackedShadow trackedR[2];
  DualSnapshot previous;
  std::int32_t previousCountL;
  std::int32_t previousCountR;
  DualTrackedShadow previousTrackedL[2];
  DualTrackedShadow previousTrackedR[2];
  std::uint16_t previousTouchState;
  DualSnapshot history;
  std::int32_t historyCount;
  std::uint8_t idCounter;
  std::int16_t ageSetting;
  std::uint16_t distanceLimit;
};

// Size of the pool's area for this record (work-area kind 3).
constexpr int kDualTrackerAreaSize = 520;
static_assert(sizeof(DualTrackerState) <= kDualTrackerAreaSize);

// Set-up at device open, in this order.
void DualTrackerSetState(void* buffer);
void DualTrackerSetGeometry(std::uint16_t cameraDistance, const CalcParams* params);
void DualTrackerReset();
// Ends the tracked touches (a frame without shadows); the snapshots keep running.
void DualTrackerClear();

// counts and lists: L is camera 1, R camera 0. Lists may be null when their count is 0.
int DualSolveTouches(std::uint32_t countL, std::uint32_t countR, const DualShadow* listL,
                     const DualShadow* listR);
int DualGetTouchCount();
int DualGetTouch(std::uint32_t index, std::uint16_t flags, TouchCoord* out, std::uint8_t* id,
                 std::int32_t* anglesL, std::int32_t* anglesR);

// Tracking steps.
int DualTrackShadows(std::uint32_t count, const DualShadow* list, DualTrackedShadow* tracked,
                     int previousCount, const DualTrackedShadow* previous);
std::uint8_t DualNextTouchId();
void PredictTouches(int count, DualTouchPoint* out, const DualTouch* touches);
std::int32_t AngleCost(std::int32_t a, std::int32_t b);
int AssignOnePrev(const DualShadow& previous, const DualShadow* list, int count);
int AssignTwoPrevOneCur(const DualShadow* previous, const DualShadow& current);
int AssignTwoPrev(const DualShadow* previous, const DualShadow* list, int count);

// Solver steps.
struct DualTerms {
  double inv;   // 1 / sin(a + b)
  double cosA;  // cos of the L angle
  double cosB;  // cos of the R angle
};
int TriangulateDual(std::int32_t a, std::int32_t b, double* x, double* y, DualTerms* terms);
int ToTouchCoord(double x, double y, DualTouchPoint* point, const CalcParams& params);
void CalcTouchWidths(const std::int32_t* edgesL, const std::int32_t* edgesR, DualTouchPoint* point,
                     const DualTerms* terms, std::uint16_t swap, double* halfSines);
int TriangulateShadowPair(const DualShadow& left, const DualShadow& right, DualTouchPoint* point);
int DualSolve1x1();
int DualSolve2x2();
// The occlusion cases, one camera seeing one shadow beside the other's two.
int DualSolve2x1();
int DualSolve1x2();

// The live tracker state (for the debug views); null before DualTrackerSetState.
const DualTrackerState* DualTrackerStateView();
