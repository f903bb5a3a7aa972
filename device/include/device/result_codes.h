#pragma once

// The small result codes the device layer hands to the windows. The numbers are fixed: callers
// choose their texts by them and files and logs may hold them, so they never change. Each enum
// has a name function for messages and a GoogleTest printer, so that a failing test names the
// code rather than showing a bare number.
#include <cstdint>
#include <iosfwd>

// Opening a sensor, switching it to streaming and asking for its light-line initialisation.
enum OpenResult : std::int32_t {
  kOpenConnected = 0,
  kOpenNoModel = 1,  // the monitor window's search: a model id it does not know
  kOpenNoWinUsb = 10,
  kOpenNoHid = 11,
  kOpenAlreadyHeld = 12,  // a device owner's search: a device is already held
  kOpenNoAnswer = 14,
  kOpenInitNotDone = 15,
};

// The sensor's flash status: 0 done, any other value busy or failed as the sensor reports it.
enum FlashStatus : int {
  kFlashDone = 0,
  kFlashNoAnswer = 4,  // the status query got no answer
};

// A light-line position record checked against the model's limit rows.
enum PeakRecordCheck : int {
  kPeakRecordValid = 0,
  kPeakRecordNoLimitRow = 1,  // the model has no vpos, shift or peakseg row
  kPeakRecordBadVpos = 50,
  kPeakRecordBadShift = 51,
  kPeakRecordBadPeakseg = 52,
  kPeakRecordInconsistent = 53,  // a light line off the image, or peakseg not below peakseg2
};

// The enumerator's name ("kOpenNoHid"); "?" for a number that is none of them.
const char* OpenResultName(OpenResult result);
const char* FlashStatusName(FlashStatus status);
const char* PeakRecordCheckName(PeakRecordCheck check);

// GoogleTest's printers: the name and the number, e.g. "kOpenNoHid (11)".
void PrintTo(OpenResult result, std::ostream* out);
void PrintTo(FlashStatus status, std::ostream* out);
void PrintTo(PeakRecordCheck check, std::ostream* out);

// The printers' common form, for result enums of the other folders.
void PrintResultCode(const char* name, int value, std::ostream* out);
