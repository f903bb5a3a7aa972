#pragma once

// Raises one camera's integration width until the lit window of its line is bright enough: first
// until enough pixels of the window saturate, then until the darkest pixel of the window reaches
// the level. It subscribes to events while it lives, so that the camera's line events reach it
// during Adjust, whose waits keep the message loop running. The tuning wizard runs one per camera.
#include <cstdint>
#include <iosfwd>

#include "device/events.h"
#include "device/param_types.h"

class CTouchDevBase;

class CIntegAdjustControl : public CMsgThrower {
 public:
  // What Adjust ends with.
  enum AdjustResult : std::int32_t {
    kAdjusted = 0,
    kNotReachable = 1,  // the maximum passed before the window was bright enough
    kNoLine = 2,        // no line of the camera came within kLineWaitMs (or no device)
  };

  static constexpr int kNothingSaved = 666;
  static constexpr int kSaturatedLevel = 1012;  // sample x 4 above this: a raw 254 or 255
  static constexpr unsigned kSettleMs = 100;
  static constexpr unsigned kLineWaitMs = 1000;

  CIntegAdjustControl(CTouchDevBase* device, int camera);
  ~CIntegAdjustControl() override;

  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  // From start in steps up to maximum (and the row's maximum), judged over pixels x0 to x1; level
  // on the 10-bit scale; the saturated shares of the window in percent.
  AdjustResult Adjust(int start, int maximum, int step, int x0, int x1, int level, int minPercent,
                      int maxPercent);
  // Writes the integration saved by Adjust back (sent), unless nothing was saved.
  void Restore();

 private:
  struct Reading {
    int minimum = 0;    // the window's darkest v
    int saturated = 0;  // pixels of the window above kSaturatedLevel
  };

  void SetIntegration(int value);
  // One line of the camera after the flag was cleared, within kLineWaitMs; false when none came.
  bool WaitForLine();
  Reading Read(int x0, int x1, int level) const;
  // Phase 1: the first value from cur on with at least minFull saturated pixels.
  AdjustResult RaiseUntilSaturated(int& cur, int max, int step, int x0, int x1, int level, unsigned minFull);
  // Phase 2: the first value from cur on whose window minimum reaches the level.
  AdjustResult RaiseUntilLevel(int cur, int max, int step, int x0, int x1, int level, unsigned maxFull);
  AdjustResult Finish(AdjustResult result);

  CTouchDevBase* m_device;
  int m_camera;
  ParamLimit m_integRow{};
  int m_savedInteg = kNothingSaved;
  int m_frameFlag = 0;
};

// The enumerator's name ("kNoLine"); "?" for a number that is none of them.
const char* IntegAdjustResultName(CIntegAdjustControl::AdjustResult result);
// GoogleTest's printer: the name and the number.
void PrintTo(CIntegAdjustControl::AdjustResult result, std::ostream* out);
