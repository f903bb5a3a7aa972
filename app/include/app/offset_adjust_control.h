#pragma once

// Sets one camera's offset and gain from a dark measurement: with the light lines off the camera
// is measured at the offset's maximum and gain 16, the offset is lowered so that the dark level
// comes to 4, and the gain follows from the new offset (or is restored). The tuning wizard runs one
// per camera; a line panel runs one on its own camera. The caller feeds the camera's lines to Step
// until it returns anything but kWaiting, then deletes the object.
#include <iosfwd>

#include "device/model_tables.h"
#include "device/param_types.h"
#include "device/stop_watch.h"
#include "engine/sensor_spec.h"
#include "win/types.h"

class CTouchDevBase;

class COffsetAdjustControl {
 public:
  enum StartResult : int { kStarted = 1, kModelNotSupported = 2 };
  enum StepResult : int {
    kWaiting = 0,
    kDone = 1,  // offset and gain written
    kNotStarted = 3,
    kFailed = 4,  // the saved offset and gain written back
  };
  // The gain override that keeps the camera's own gain.
  static constexpr int kKeepSavedGain = 10000;

  static constexpr DWORD kFirstWaitMs = 700;
  static constexpr DWORD kRetryWaitMs = 200;
  static constexpr int kLowestOffset = -60;
  static constexpr int kRetriesAllowed = 2;

  COffsetAdjustControl(CTouchDevBase* device, int camera);

  // Saves the camera's offset and gain, then sets the offset to its maximum and gain 16.
  StartResult Start();
  // One look at the camera's current line (the model's pixels per line of 8-bit samples).
  StepResult Step(const BYTE* samples, int gainOverride);

  int GetState() const { return m_state; }

 private:
  enum State { kIdle = 0, kMeasuring = 1, kSettingGain = 2 };

  StepResult Measure(const BYTE* samples, int& offset);
  void SetGain(int offset, int gainOverride);
  StepResult Fail();

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  ModelCapabilities m_capabilities{};
  int m_camera;
  CStopWatch m_stopwatch;
  int m_state = kIdle;
  int m_retries = 0;
  ParamLimit m_offsetRow{};
  ParamLimit m_gainRow{};
  int m_savedOffset = 0;
  int m_savedGain = 0;
  int m_measuringGain = 16;
  int m_correctionFactor = 4;
};

// The enumerator's name ("kDone"); "?" for a number that is none of them.
const char* OffsetAdjustStartName(COffsetAdjustControl::StartResult result);
const char* OffsetAdjustStepName(COffsetAdjustControl::StepResult result);
// GoogleTest's printers: the name and the number.
void PrintTo(COffsetAdjustControl::StartResult result, std::ostream* out);
void PrintTo(COffsetAdjustControl::StepResult result, std::ostream* out);
