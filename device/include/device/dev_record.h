#pragma once

// Typed access to the device's record table: DevRecord<DevRecordTable::kCalcParams>(device) is the
// device's CalcParams. Each entry is paired with its record type once, here, so that a caller names
// only the entry and cannot read it as another type; the per-camera entries (the first of each
// group of four) take the camera and the others take none, and kUnused has no type at all, so a
// wrong pairing does not compile.
#include <cassert>

#include "device/touch_dev_base.h"

template <DevRecordTable::Entry E>
struct DevRecordType;

#define DEV_RECORD_TYPE(entry, type, perCamera)   \
  template <>                                     \
  struct DevRecordType<DevRecordTable::entry> {   \
    using Type = type;                            \
    static constexpr bool kPerCamera = perCamera; \
  };

DEV_RECORD_TYPE(kSensorSpec, SensorSpec, false)
DEV_RECORD_TYPE(kCameraCapture0, CameraCaptureParams, true)
DEV_RECORD_TYPE(kDeviceCapture, DeviceCaptureParams, false)
DEV_RECORD_TYPE(kCalcParams, CalcParams, false)
DEV_RECORD_TYPE(kCalibrationData, CalibrationData, false)
DEV_RECORD_TYPE(kCalibDefaults, CalibDefaults, false)
DEV_RECORD_TYPE(kCalibGenState, CalibGenState, false)
DEV_RECORD_TYPE(kLightLineStatus0, LightLineStatus, true)
DEV_RECORD_TYPE(kThermRecord, ThermRecord, false)
DEV_RECORD_TYPE(kOffsetCorrection0, OffsetCorrection, true)
DEV_RECORD_TYPE(kCameraFlag0, BYTE, true)
DEV_RECORD_TYPE(kCalcWork, CalcWork, false)
DEV_RECORD_TYPE(kCameraGeom, CameraGeom[kMaxCameras], false)
DEV_RECORD_TYPE(kCameraSide, CameraSide[kMaxCameras], false)

#undef DEV_RECORD_TYPE

template <DevRecordTable::Entry E>
using DevRecordT = typename DevRecordType<E>::Type;

template <DevRecordTable::Entry E>
requires(!DevRecordType<E>::kPerCamera) DevRecordT<E>
&DevRecord(CTouchDevBase& device) {
  return *static_cast<DevRecordT<E>*>(device.GetRecordTable()->entry[E]);
}

template <DevRecordTable::Entry E>
requires(!DevRecordType<E>::kPerCamera) const DevRecordT<E>& DevRecord(const CTouchDevBase& device) {
  return *static_cast<const DevRecordT<E>*>(device.GetRecordTable()->entry[E]);
}

// camera 0 to 3; the records of cameras beyond the model's count exist and stay at their defaults.
template <DevRecordTable::Entry E>
requires(DevRecordType<E>::kPerCamera) DevRecordT<E>
&DevRecord(CTouchDevBase& device, int camera) {
  assert(camera >= 0 && camera < kMaxCameras);
  return *static_cast<DevRecordT<E>*>(device.GetRecordTable()->entry[E + camera]);
}

template <DevRecordTable::Entry E>
requires(DevRecordType<E>::kPerCamera) const DevRecordT<E>& DevRecord(const CTouchDevBase& device,
                                                                      int camera) {
  assert(camera >= 0 && camera < kMaxCameras);
  return *static_cast<const DevRecordT<E>*>(device.GetRecordTable()->entry[E + camera]);
}
