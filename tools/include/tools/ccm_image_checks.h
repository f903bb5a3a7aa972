#pragma once

// The arithmetic of the camera-module viewer's tests, apart from the window that runs them: the
// rounded mean of a line or an image, the offset that brings a dark mean to level 5 (and the gain
// that pairs with it), and the vertical-line defect check of a lit image.
#include "device/param_types.h"
#include "win/cstring.h"
#include "win/types.h"

// (length / 2 + sum) / length, the rounded mean of the bytes, with their minimum and maximum
// (each may be null); 0 for no bytes.
int CalcLineAverage(const BYTE* bytes, int length, int* min, int* max);

// The offset that moves a dark mean to 5: current - (mean - 5), refused above the offset row's
// maximum ("calculated offset %d is TOO LARGE.") and below the larger of offsetAdjustMin and the
// row's minimum ("... TOO SMALL."). The gain 4080 / (offset + 219) is clamped to the gain row.
// 1 with offset and gain, or 0 with the reason.
int CalcCcmOffset(int mean, int currentOffset, int offsetAdjustMin, const ParamLimit& offsetRow,
                  const ParamLimit& gainRow, int& offset, int& gain, CString& reason);

struct CcmLineCheckLimits {
  int fringeX;        // columns left out at each side
  int fringeY;        // rows left out at top and bottom
  int evalLines;      // neighbour columns on each side
  int thresholdRate;  // defect threshold in percent of the neighbourhood's mean
};

// What the module tests end with.
enum CcmTestResult : int {
  kCcmTestExit = 1,  // the window was asked to go
  kCcmTestOk = 2,
  kCcmTestTooDark = 4,      // the defect threshold came below 4 levels: nothing can be judged
  kCcmTestTimeExpired = 5,  // no line or frame in time
  kCcmTestOffsetFailed = 7,
  kCcmTestDefects = 9,  // vertical-line defects found
};

struct CcmLineCheck {
  int result = kCcmTestOk;  // or kCcmTestTooDark, kCcmTestDefects
  int defects = 0;
  // The column of the largest level gap (the first on ties), its mean, the mean around it and
  // the gap; byte levels.
  int position = 0;
  int level = 0;
  int average = 0;
  int gap = 0;
  CString text;  // the report, levels multiplied by 4 as the operator reads them
};

// Judges every column from fringeX to width - fringeX - 1 against the mean of its neighbourhood
// (itself and up to evalLines columns on each side within that range), over the rows from
// fringeY to height - fringeY - 1 of an image stored row after row.
CcmLineCheck CheckVerticalLines(const BYTE* image, int width, int height, const CcmLineCheckLimits& limits);
