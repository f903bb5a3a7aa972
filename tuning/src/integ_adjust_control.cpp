/*
 * Steps a camera's integration width up until the line the camera delivers meets the given
 * targets, or restores the value read at the start when it cannot. Adjust reads the saved value,
 * aligns the start to a step, then runs up to two phases: first raise until at least minFull
 * pixels of x0..x1 are saturated, then raise until the window's minimum reaches level, giving up
 * once too many pixels saturate or the maximum is passed. Each step sets the parameter, pumps
 * messages for kSettleMs and waits until OnBroadcast sets m_frameFlag for a line from this camera,
 * then reads statistics from the wave buffer.
 */
#include "tuning/integ_adjust_control.h"

#include <algorithm>

#include "app/line_stats.h"
#include "device/message_pump.h"
#include "device/result_codes.h"
#include "device/stop_watch.h"
#include "device/touch_dev_base.h"
#include "variant/build_variant.h"

CIntegAdjustControl::CIntegAdjustControl(CTouchDevBase* device, int camera)
    : m_device(device), m_camera(camera) {
  // The parameter's range, whose max caps every step.
  if (device) device->GetParamInfo(EPRM_INTEG_WIDTH, m_integRow);
  // Subscribed for the object's whole life, so line broadcasts reach OnBroadcast while Adjust
  // pumps messages.
  Subscribe();
}

CIntegAdjustControl::~CIntegAdjustControl() {
  Unsubscribe();
}

void CIntegAdjustControl::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (eventNumber == EBC_DEV_GOT_2D1D_LINES && IsFromDevice(m_device, record) &&
      record->camera == m_device->CamIndex(m_camera))
    m_frameFlag = 1;
}

CIntegAdjustControl::AdjustResult CIntegAdjustControl::Adjust(int start, int maximum, int step, int x0,
                                                              int x1, int level, int minPercent,
                                                              int maxPercent) {
  if (!m_device) return kNoLine;
  int saved = 0;
  // Kept only when the read succeeds; otherwise Restore leaves the setting as it is.
  if (m_device->GetParam(EPRM_INTEG_WIDTH, saved, m_camera)) m_savedInteg = saved;

  // A step below 1 would never move (or divide by zero).
  step = std::max(step, 1);
  // Rounded down to a multiple of step, and at least one step: start 37, step 10 gives 30; start 5
  // gives 0, raised to 10.
  int cur = start / step * step;
  if (cur < step) cur = step;
  const int max = std::min(maximum, m_integRow.max);
  const unsigned n = static_cast<unsigned>(x1 - x0 + 1);
  // Rounded percent of the window: 200 pixels at 30% gives (6000 + 50) / 100 = 60; a minPercent of
  // 1 means one pixel, and 0 skips the first phase.
  const unsigned minFull = minPercent == 1 ? 1u : (n * static_cast<unsigned>(minPercent) + 50) / 100;
  const unsigned maxFull = (n * static_cast<unsigned>(maxPercent) + 50) / 100;

  SetIntegration(cur);
  WaitPumping(kSettleMs);
  if (minFull > 0) {
    const AdjustResult result = RaiseUntilSaturated(cur, max, step, x0, x1, level, minFull);
    if (result != kAdjusted) return Finish(result);
    // The views show the camera's new integration.
    BroadcastEvent record;
    record.device = m_device;
    record.camera = m_camera;
    Throw(EBC_PARAMS_UPDATED, &record);
  }
  // cur was advanced by the first phase, so the second continues from where it stopped.
  return Finish(RaiseUntilLevel(cur, max, step, x0, x1, level, maxFull));
}

CIntegAdjustControl::AdjustResult CIntegAdjustControl::RaiseUntilSaturated(int& cur, int max, int step,
                                                                           int x0, int x1, int level,
                                                                           unsigned minFull) {
  do {
    SetIntegration(cur);
    // Cleared after the new value is set, so only a line arriving from then on ends the wait.
    m_frameFlag = 0;
    WaitPumping(kSettleMs);
    if (!WaitForLine()) return kNoLine;
    // Success at the first value where enough pixels are saturated; passing max gives
    // kNotReachable.
    if (static_cast<unsigned>(Read(x0, x1, level).saturated) >= minFull) return kAdjusted;
    cur += step;
  } while (cur <= max);
  return kNotReachable;
}

CIntegAdjustControl::AdjustResult CIntegAdjustControl::RaiseUntilLevel(int cur, int max, int step, int x0,
                                                                       int x1, int level, unsigned maxFull) {
  const IntegPhase2Rule& rule = kIntegPhase2Readings;
  if (rule.skipWhenPastMax && cur > max) return kAdjusted;
  // A single reading may be the line that arrived while the new value settled; several readings
  // each wait for a line of their own after it.
  const bool clearBeforeSettle = rule.readingsPerStep == 1;
  Reading last;
  do {
    SetIntegration(cur);
    if (clearBeforeSettle) m_frameFlag = 0;
    WaitPumping(kSettleMs);
    int minimum = 1024;
    for (int reading = 0; reading < rule.readingsPerStep; ++reading) {
      if (!clearBeforeSettle) m_frameFlag = 0;
      if (!WaitForLine()) return kNoLine;
      last = Read(x0, x1, level);
      // The smallest minimum across this step's readings decides the step.
      minimum = std::min(minimum, last.minimum);
    }
    if (minimum >= level) return kAdjusted;
    cur += step;
  } while (cur <= max && static_cast<unsigned>(last.saturated) < maxFull);
  return kNotReachable;
}

bool CIntegAdjustControl::WaitForLine() {
  const CStopWatch watch;
  while (!m_frameFlag) {
    // Gives up after kLineWaitMs; pumping messages lets the broadcast that sets the flag arrive
    // meanwhile.
    if (watch.Elapsed() >= kLineWaitMs) return false;
    PumpNextMessage(watch, kLineWaitMs);
  }
  return true;
}

CIntegAdjustControl::Reading CIntegAdjustControl::Read(int x0, int x1, int level) const {
  Reading reading;
  const BYTE* line = m_device->GetWaveBuffer(m_camera);
  // With no buffer the reading keeps its default values.
  if (!line) return reading;
  int below = 0, minAt = 0, max = 0, maxAt = 0;
  WindowStats(line, x0, x1, level, kSaturatedLevel, below, reading.saturated, reading.minimum, minAt, max,
              maxAt);
  return reading;
}

void CIntegAdjustControl::SetIntegration(int value) {
  m_device->SetParamCam(value, EPRM_INTEG_WIDTH, m_camera);
}

CIntegAdjustControl::AdjustResult CIntegAdjustControl::Finish(AdjustResult result) {
  // A failed run puts the saved integration back; kAdjusted leaves the new value in place.
  if (result == kNotReachable || result == kNoLine) Restore();
  return result;
}

void CIntegAdjustControl::Restore() {
  // Nothing is set when no value was read at the start.
  if (m_device && m_savedInteg != kNothingSaved) SetIntegration(m_savedInteg);
}

const char* IntegAdjustResultName(CIntegAdjustControl::AdjustResult result) {
  switch (result) {
    case CIntegAdjustControl::kAdjusted:
      return "kAdjusted";
    case CIntegAdjustControl::kNotReachable:
      return "kNotReachable";
    case CIntegAdjustControl::kNoLine:
      return "kNoLine";
  }
  // Values outside the enum give "?".
  return "?";
}

void PrintTo(CIntegAdjustControl::AdjustResult result, std::ostream* out) {
  PrintResultCode(IntegAdjustResultName(result), result, out);
}
