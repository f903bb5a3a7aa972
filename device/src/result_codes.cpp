/*
 * Turns the open, flash and peak-record result enums into their enumerator names, and prints any
 * of them as the name followed by the number in parentheses.
 */
#include "device/result_codes.h"

#include <ostream>

const char* OpenResultName(OpenResult result) {
  switch (result) {
    case kOpenConnected:
      return "kOpenConnected";
    case kOpenNoModel:
      return "kOpenNoModel";
    case kOpenNoWinUsb:
      return "kOpenNoWinUsb";
    case kOpenNoHid:
      return "kOpenNoHid";
    case kOpenAlreadyHeld:
      return "kOpenAlreadyHeld";
    case kOpenNoAnswer:
      return "kOpenNoAnswer";
    case kOpenInitNotDone:
      return "kOpenInitNotDone";
  }
  // A value outside the listed enumerators is named "?".
  return "?";
}

const char* FlashStatusName(FlashStatus status) {
  switch (status) {
    case kFlashDone:
      return "kFlashDone";
    case kFlashNoAnswer:
      return "kFlashNoAnswer";
  }
  // Every flash status other than the two named ones shares one description, so the printed number
  // is what tells them apart.
  return "busy or failed";
}

const char* PeakRecordCheckName(PeakRecordCheck check) {
  switch (check) {
    case kPeakRecordValid:
      return "kPeakRecordValid";
    case kPeakRecordNoLimitRow:
      return "kPeakRecordNoLimitRow";
    case kPeakRecordBadVpos:
      return "kPeakRecordBadVpos";
    case kPeakRecordBadShift:
      return "kPeakRecordBadShift";
    case kPeakRecordBadPeakseg:
      return "kPeakRecordBadPeakseg";
    case kPeakRecordInconsistent:
      return "kPeakRecordInconsistent";
  }
  return "?";
}

// Output has the form name (value), for example kOpenNoHid followed by its number in parentheses.
void PrintResultCode(const char* name, int value, std::ostream* out) {
  *out << name << " (" << value << ")";
}

void PrintTo(OpenResult result, std::ostream* out) {
  PrintResultCode(OpenResultName(result), result, out);
}

void PrintTo(FlashStatus status, std::ostream* out) {
  PrintResultCode(FlashStatusName(status), status, out);
}

void PrintTo(PeakRecordCheck check, std::ostream* out) {
  PrintResultCode(PeakRecordCheckName(check), check, out);
}
