#pragma once

// What a screen calibration ends with: the calculator's codes, and the calibration screen's own two
// (cancelled, nothing calculated yet). The tuning wizard picks its texts by these numbers, so they
// never change.
#include <iosfwd>

enum CalErrorCode : int {
  kCalSuccess = 0,
  kCalErrInput = 1,       // grid size, camera distance or the record's precise table out of range
  kCalErrMinMaxX = 10,    // the measured minimum x is not below the maximum x
  kCalErrMinMaxY = 11,    // the measured minimum y is not below the maximum y
  kCalErrNodeOrder = 12,  // grid nodes out of order (the error list names them)
  kCalErrNodeGap = 13,    // grid nodes too far from their uniform place (the error list names them)
  kCalErrAngleCalc = 20,  // the angle fit cannot be solved (the calculator does not give it)
  kCalErrDeltaL = 21,     // a fitted camera-angle error beyond one radian
  kCalErrDeltaR = 22,
  kCalErrDeltaD = 23,
  kCalCancelled = 30,       // the screen: the operator cancelled in AutoMode
  kCalNotCalculated = 100,  // the screen: no calculation ran
};

// The enumerator's name ("kCalErrNodeGap"); "?" for a number that is none of them.
const char* CalErrorCodeName(CalErrorCode code);
// GoogleTest's printer: the name and the number.
void PrintTo(CalErrorCode code, std::ostream* out);
