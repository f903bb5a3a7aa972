#pragma once

// The touch calculation engine's work areas: fixed pieces of one static pool, so that the engine
// allocates nothing while it runs.
enum WorkAreaKind : int {
  kWorkAreaCalcResult = 0,
  kWorkAreaLastOutput = 1,
  kWorkAreaCalcWork = 2,
  kWorkAreaDualTracker = 3,
  kWorkAreaReportState = 4,
  kWorkAreaSpare = 5,
  kWorkAreaAdjRowStats = 6,  // shares bytes with kWorkAreaCalcResult; never in use together
  kWorkAreaQuadTracker = 7,
};

// Bytes of the kind's piece; 0 for an unknown kind.
int GetWorkAreaSize(int kind);
// The kind's piece of the pool and its size; null and size 0 for an unknown kind.
void* GetWorkArea(int kind, int* size = nullptr);
