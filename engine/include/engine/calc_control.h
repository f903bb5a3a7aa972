#pragma once

// The device's side of the per-frame calculation: the calculation state machine (warm-up,
// reference capture and check, calculate, reference rejected), the reference tracking switch,
// the touch events and the mouse output. The device owns one CCalcControl and forwards its
// ProcessCalcFrame, SetCalcState, SetEdgeLogic, NotifyTouchState, SetRefTracking,
// ResetReference, DetectShadowsOnce and CheckReference to it.
#include <cstdint>
#include <memory>

#include "engine/calc_main.h"
#include "engine/calc_records.h"
#include "engine/calibration_data.h"
#include "engine/mouse_injector.h"
#include "engine/sensor_spec.h"

// The events the calculation throws; the numbers are the device's event numbers.
enum CalcEvent : int {
  kCalcEventRefTrackingOn = 5,   // EBC_REF_TRACKING_ON
  kCalcEventRefTrackingOff = 6,  // EBC_REF_TRACKING_OFF
  kCalcEventTouchData = 12,      // EBC_TOUCH_DATA
  kCalcEventTouchReleased = 13,  // EBC_TOUCH_RELEASED
  kCalcEventCalcDone = 17,       // EBC_CALC_DONE
};

// Implemented by the device: throws one event (a cleared event record, camera 255, no data,
// this device) synchronously to its subscribers.
class ICalcEventSink {
 public:
  virtual ~ICalcEventSink() = default;
  virtual void ThrowCalcEvent(CalcEvent event) = 0;
};

// What DetectShadowsOnce hands back: shadows per camera, then the six records of every camera.
struct ShadowSnapshot {
  std::uint16_t count[kCameraSlots];
  ShadowRecord shadows[kCameraSlots][kShadowSlots];
};

// The device's records as one frame step uses them.
struct CalcFrameRecords {
  const SensorSpec& spec;
  LineSet live;
  MutableLineSet reference;
  const CalcParams& params;
  const CalibrationData& calibration;
  const CameraGeom* cameras;
  const CameraSide* sides;
  CalcWork& work;
  LastOutput& last;
  CalcResult& result;
};

class CCalcControl {
 public:
  explicit CCalcControl(ICalcEventSink& sink);

  // The open sequence's reset of the calculation: edge logic from the model, the fixed-point
  // lenses of every camera from the lens floats as they stand (the model defaults, until the
  // read-back replaces them), tracking off, warm-up.
  void ResetCalcControl(const SensorSpec& spec, const CalcParams& params, CalcWork& work);
  void ProcessCalcFrame(const CalcFrameRecords& records);
  void SetCalcState(int state);
  int GetCalcState() const { return calcState_; }
  void SetCalcType(int type) { calcType_ = type; }
  int GetCalcType() const { return calcType_; }
  // Mode 0 picks 1 for a model without a camera distance, else 2.
  void SetEdgeLogic(int mode, const SensorSpec& spec, CalcWork& work);
  int NotifyTouchState(bool noTouch);
  void SetRefTracking(int on);
  int GetRefTracking() const { return refTracking_; }
  // The next frame becomes the new reference.
  void ResetReference();
  // 1 with the shadows of the current lines, 0 when fewer than two cameras see one.
  int DetectShadowsOnce(const CalcFrameRecords& records, ShadowSnapshot& out);
  void CheckReference(LineSet reference, const CamCalcParams* cam, const SensorSpec& spec, int mlvl,
                      int failState);
  void SetMouseOutput(int on) { mouseOutput_ = on != 0 ? 1 : 0; }
  int GetMouseOutput() const { return mouseOutput_; }
  // The injector is the device's until it closes.
  void ReleaseMouseInjector() { injector_.reset(); }
  const CMouseInjector* MouseInjector() const { return injector_.get(); }

 private:
  void RunCalculation(const CalcFrameRecords& records);

  ICalcEventSink& sink_;
  int calcType_ = 0;
  int calcState_ = kCalcStateWarmUp;
  int warmUpFrames_ = 0;
  int refTracking_ = 0;
  int touching_ = 0;
  int mouseOutput_ = 0;
  std::unique_ptr<CMouseInjector> injector_;
};
