#pragma once

// The searches of the four-camera scope step over the 2D images it collects: the row that shows
// the lit band best, and the edges of the bright run on that row. Pure functions over the image.
#include <cstdint>

#include "win/types.h"

// The part of each camera's line that one capture pass copies into the camera's image: rows
// firstRow .. firstRow + rowCount - 1 (1-based), `width` samples from the camera's column offset.
// Image line i holds row firstRow + i, `width` samples long.
struct ScopeCaptureRecord {
  int firstRow = 0;
  int rowCount = 0;
  int columnOffset[4] = {};
  int width = 0;
};

// Result codes of the searches (and of the detection that runs them).
enum ScopeSearchResult : int {
  kScopeFound = 0,
  kScopeClosing = 1,
  kScopeNoImages = 2,
  kScopeLevelTooLow = 3,
  kScopeTooBright = 4,
  kScopeNoCorner = 5,
  kScopeAngleError = 6,
};

enum ScopeSearchSide : int { kScopeSideBoth = 0, kScopeSideFromRight = 1, kScopeSideFromLeft = 2 };

// The row of the image whose samples at or above level / 4 add up most (a second band further
// down wins when nearly as bright), as a sensor row number. kScopeLevelTooLow when no line is lit
// or the lit band is thinner than 4 % of the image rows, kScopeTooBright when it is thicker than
// half of them.
int FindOptimumLine(int camera, const BYTE* image, const ScopeCaptureRecord& record, int level, int imageRows,
                    int& row);

// On the image line of the row: the first run of three samples at or above level / 4 seen from
// the left (its first pixel), from the right (its rightmost pixel), or the middle of both; as a
// pixel of the camera's whole line. kScopeNoCorner when there is no such run (or no such row).
int FindBrightRunEdge(int camera, int row, int side, const BYTE* image, const ScopeCaptureRecord& record,
                      int level, int& position);

// Pixel positions and angles as the engine's lens model takes and gives them.
std::int32_t FloatToQ16(float value);
float Q22ToFloat(std::int32_t value);
