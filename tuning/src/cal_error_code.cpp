/*
 * Turns each calibration result code into the text of its enumerator name, and has the shape of a
 * GoogleTest PrintTo overload, so a code prints by that name through PrintResultCode.
 */
#include "tuning/cal_error_code.h"

#include "device/result_codes.h"

const char* CalErrorCodeName(CalErrorCode code) {
  switch (code) {
    case kCalSuccess:
      return "kCalSuccess";
    case kCalErrInput:
      return "kCalErrInput";
    case kCalErrMinMaxX:
      return "kCalErrMinMaxX";
    case kCalErrMinMaxY:
      return "kCalErrMinMaxY";
    case kCalErrNodeOrder:
      return "kCalErrNodeOrder";
    case kCalErrNodeGap:
      return "kCalErrNodeGap";
    case kCalErrAngleCalc:
      return "kCalErrAngleCalc";
    case kCalErrDeltaL:
      return "kCalErrDeltaL";
    case kCalErrDeltaR:
      return "kCalErrDeltaR";
    case kCalErrDeltaD:
      return "kCalErrDeltaD";
    case kCalCancelled:
      return "kCalCancelled";
    case kCalNotCalculated:
      return "kCalNotCalculated";
  }
  // Reached only for a number that no case names, such as an integer cast into the enum.
  return "?";
}

void PrintTo(CalErrorCode code, std::ostream* out) {
  PrintResultCode(CalErrorCodeName(code), code, out);
}
