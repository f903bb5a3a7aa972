#include "tools/ccm_viewer_settings.h"

#include <algorithm>
#include <cstdint>

#include "device/dev_record.h"
#include "device/profile_values.h"
#include "device/touch_dev_base.h"
#include "plat/profile_read_scope.h"
#include "win/files.h"

namespace {

constexpr int kShiftLimit = 20;

bool CanOpen(LPCWSTR path) {
  if (!path || !*path) return false;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// The value of a present key, or `fallback`.
int ReadOr(LPCWSTR path, LPCWSTR key, int fallback) {
  int value = fallback;
  ReadProfileInt(kCcmViewSection, key, path, value);
  return value;
}

int ReadClamped(LPCWSTR path, LPCWSTR key, int fallback, int low, int high) {
  return std::clamp(ReadOr(path, key, fallback), low, high);
}

// The camera the key names on a sensor of `cameras` cameras; everything unknown tests camera L.
int TestedCamera(int key, int cameras) {
  switch (key) {
    case 1:
      return 0;
    case 2:
      return cameras == 3 ? 2 : 1;
    case 3:
      return cameras == 4 ? 3 : 1;
    default:
      return 1;
  }
}

// The scope keys over the tested camera's present record.
void ReadScope(LPCWSTR path, CTouchDevBase& device, CcmViewerSettings& out) {
  const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(device, out.camera);
  PeakRecord candidate = capture->peak;
  bool present = false;
  // A number too large for an int is out of range: it makes the scope an error rather than
  // narrowing to some other position.
  bool outOfRange = false;
  int value = 0;
  if (const int read = ReadProfileInt(kCcmViewSection, u"vpos", path, value)) {
    candidate.vpos = static_cast<std::int16_t>(value);
    present = true;
    outOfRange = read == kProfileIntOutOfRange;
  }
  if (const int read = ReadProfileInt(kCcmViewSection, u"peakseg", path, value)) {
    candidate.peakseg = static_cast<std::uint16_t>(value);
    present = true;
    outOfRange = outOfRange || read == kProfileIntOutOfRange;
  }
  std::int16_t* shifts[] = {&candidate.shift0, &candidate.shift1, &candidate.shift2};
  const LPCWSTR shiftKeys[] = {u"shift0", u"shift1", u"shift2"};
  bool shiftOutOfRange = false;
  for (int k = 0; k < 3 && !shiftOutOfRange; ++k) {
    if (!ReadProfileInt(kCcmViewSection, shiftKeys[k], path, value)) continue;
    present = true;
    *shifts[k] = static_cast<std::int16_t>(value);
    // The number read is checked, not its low 16 bits: 65537 is no shift of 1.
    shiftOutOfRange = value < -kShiftLimit || value > kShiftLimit;
  }
  if (!present) {
    out.scopeState = kCcmScopeNotSet;
    return;
  }
  out.scope = candidate;
  if (shiftOutOfRange || outOfRange) {
    out.scopeState = kCcmScopeError;
    return;
  }
  out.scopeState = device.ValidatePeakRecord(candidate) == kPeakRecordValid ? kCcmScopeValid : kCcmScopeError;
}

}  // namespace

int LoadCcmViewerSettings(LPCWSTR path, CTouchDevBase& device, CcmViewerSettings& out) {
  if (!CanOpen(path)) return 0;
  const plat::ProfileReadScope readOnce;  // the file is parsed once, not once per key
  out.camera = TestedCamera(ReadOr(path, u"camera", 0), device.GetCameraCount());
  out.showHistogram = ReadOr(path, u"showHistogram", 0) == 1 ? 1 : 0;
  out.ledIntensity = ReadOr(path, u"led_intensity", kCcmNotSet);
  out.gain = ReadOr(path, u"gain", out.gain);
  out.integWidth = ReadOr(path, u"integ_width", kCcmNotSet);
  out.vsmoother = ReadOr(path, u"vsmoother", kCcmNotSet);
  ReadScope(path, device, out);
  out.offsetAdjustMin = ReadOr(path, u"offsetAdjustMin", out.offsetAdjustMin);
  out.invalidFringeX = ReadClamped(path, u"invalidFringeX", out.invalidFringeX, 0, 20);
  out.invalidFringeY = ReadClamped(path, u"invalidFringeY", out.invalidFringeY, 0, 10);
  out.evalLines = ReadClamped(path, u"evalLines", out.evalLines, 5, 20);
  out.defectThresholdRate = ReadClamped(path, u"defectThresholdRate", out.defectThresholdRate, 5, 50);
  return 1;
}

int ReadCcmSerialPromptFlag(LPCWSTR path, int& flag) {
  if (!CanOpen(path)) return 0;
  flag = 0;
  ReadProfileInt(kCcmViewSection, u"serialNumberInput", path, flag);
  return 1;
}
