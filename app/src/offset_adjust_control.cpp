/*
 * Tunes one camera's offset and gain from a line of samples. Start saves the current offset and
 * gain, sets the highest offset and the measuring gain, and starts a stopwatch; each Step then
 * waits, measures the line's mean and derives a new offset, retrying a too-low result a limited
 * number of times and restoring the saved values on failure. Once the offset is set, that Step and
 * every later one set the gain for the device's offset.
 */
#include "app/offset_adjust_control.h"

#include <algorithm>

#include "app/line_stats.h"
#include "device/clamps.h"
#include "device/result_codes.h"
#include "device/touch_dev_base.h"
#include "variant/build_variant.h"

namespace {

// Limited to the row's maximum, then raised to its minimum.
int IntoRow(int value, const ParamLimit& row) {
  // 5 into a row of 10..20 gives 10, and 25 gives 20.
  return std::max(std::min(value, row.max), row.min);
}

}  // namespace

COffsetAdjustControl::COffsetAdjustControl(CTouchDevBase* device, int camera)
    : m_device(device), m_camera(camera) {
  if (!device) return;
  m_spec = *device->GetSpec();
  m_capabilities = device->GetCapabilities();
  device->GetParamInfo(EPRM_OFFSET, m_offsetRow);
  device->GetParamInfo(EPRM_GAIN, m_gainRow);
}

COffsetAdjustControl::StartResult COffsetAdjustControl::Start() {
  // Nothing is read or changed for a missing device or a model without offset adjustment.
  if (!m_device || !m_capabilities.offsetAdjust) return kModelNotSupported;
  m_device->GetParam(EPRM_OFFSET, m_savedOffset, m_camera);
  m_device->GetParam(EPRM_GAIN, m_savedGain, m_camera);
  m_device->SetParamCam(m_offsetRow.max, EPRM_OFFSET, m_camera);
  m_device->SetParamCam(m_measuringGain, EPRM_GAIN, m_camera);
  m_stopwatch.Restart();
  m_retries = 0;
  m_state = kMeasuring;
  return kStarted;
}

COffsetAdjustControl::StepResult COffsetAdjustControl::Step(const BYTE* samples, int gainOverride) {
  // Relies on the state order: states below kMeasuring mean Start has not run.
  if (m_state < kMeasuring) return kNotStarted;
  int offset = m_offsetRow.max;
  if (m_state == kMeasuring) {
    const StepResult measured = Measure(samples, offset);
    if (measured != kDone) return measured;
  } else {
    m_device->GetParam(EPRM_OFFSET, offset, m_camera);
  }
  SetGain(offset, gainOverride);
  return kDone;
}

// kDone with the new offset set, kWaiting to measure again later, kFailed with the saved values
// back.
COffsetAdjustControl::StepResult COffsetAdjustControl::Measure(const BYTE* samples, int& offset) {
  // The first measurement waits kFirstWaitMs from Start, each retry kRetryWaitMs from its restart.
  const DWORD wait = m_retries > 0 ? kRetryWaitMs : kFirstWaitMs;
  // The line of a camera that has none yet cannot be measured.
  if (!samples || m_stopwatch.Elapsed() <= wait) return kWaiting;

  const int mean = LineMeanMinMax(samples, m_spec.pixelsPerLine, nullptr, nullptr);
  int current = m_offsetRow.max;
  m_device->GetParam(EPRM_OFFSET, current, m_camera);
  // Four times the mean minus the bias, scaled by the correction factor over the measuring gain,
  // comes off the current offset; a mean of a quarter of the bias leaves it unchanged.
  offset = current - (4 * mean - kOffsetAdjustBias) * m_correctionFactor / m_measuringGain;
  if (offset > m_offsetRow.max) return Fail();
  if (offset < kLowestOffset) {
    // The test reads the count before incrementing, so kRetriesAllowed low results wait again and
    // the next one fails.
    if (m_retries++ >= kRetriesAllowed) return Fail();
    m_stopwatch.Restart();
    return kWaiting;
  }
  m_device->SetParamCam(offset, EPRM_OFFSET, m_camera);
  m_state = kSettingGain;
  return kDone;
}

void COffsetAdjustControl::SetGain(int offset, int gainOverride) {
  int gain;
  // A model that takes the settings' overrides gets the gain override (or keeps its own gain);
  // the others compute it.
  if (m_capabilities.takesQrnOverrides) {
    gain = gainOverride;
    // kKeepSavedGain restores the gain read at Start; any other override is clamped to the gain
    // row.
    if (gain == kKeepSavedGain)
      gain = m_savedGain;
    else
      ClampInt(gain, m_gainRow.min, m_gainRow.max);
  } else {
    // Offsets below the lowest measured one never reach here, so the divisor stays positive.
    gain = IntoRow(4080 / (offset + 219) + 1, m_gainRow);
  }
  m_device->SetParamCam(gain, EPRM_GAIN, m_camera);
}

COffsetAdjustControl::StepResult COffsetAdjustControl::Fail() {
  m_device->SetParamCam(m_savedOffset, EPRM_OFFSET, m_camera);
  m_device->SetParamCam(m_savedGain, EPRM_GAIN, m_camera);
  return kFailed;
}

const char* OffsetAdjustStartName(COffsetAdjustControl::StartResult result) {
  switch (result) {
    case COffsetAdjustControl::kStarted:
      return "kStarted";
    case COffsetAdjustControl::kModelNotSupported:
      return "kModelNotSupported";
  }
  // Values outside the enum give "?".
  return "?";
}

const char* OffsetAdjustStepName(COffsetAdjustControl::StepResult result) {
  switch (result) {
    case COffsetAdjustControl::kWaiting:
      return "kWaiting";
    case COffsetAdjustControl::kDone:
      return "kDone";
    case COffsetAdjustControl::kNotStarted:
      return "kNotStarted";
    case COffsetAdjustControl::kFailed:
      return "kFailed";
  }
  return "?";
}

void PrintTo(COffsetAdjustControl::StartResult result, std::ostream* out) {
  PrintResultCode(OffsetAdjustStartName(result), result, out);
}

void PrintTo(COffsetAdjustControl::StepResult result, std::ostream* out) {
  PrintResultCode(OffsetAdjustStepName(result), result, out);
}
