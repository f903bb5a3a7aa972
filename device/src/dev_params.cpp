// Single parameters, the capture mode and 2D window, light-line records and offset corrections.
#include <algorithm>
#include <cmath>

#include "device/clamps.h"
#include "device/packets.h"
#include "device/touch_dev_base.h"
#include "engine/camera_geometry.h"
#include "packet_fields.h"
#include "win/sound.h"

using packet_fields::PutU16;

namespace {

// Passed as the tone to Beep, with a duration of 1, each time a capture mode is refused or a
// light-line record cannot be checked because a limit row is missing.
constexpr DWORD kRefusalTone = 19000;

}  // namespace

// Walks the limit table row by row until it reaches the row whose id is EPRM_NONE. Asking for
// EPRM_NONE itself, or having no table, gives null. When an id appears twice, the first row wins.
const ParamLimit* CTouchDevBase::FindParamLimit(int id) const {
  if (id == EPRM_NONE || !m_pParamLimits) return nullptr;
  for (const ParamLimit* row = m_pParamLimits; row->id != EPRM_NONE; ++row)
    if (row->id == id) return row;
  return nullptr;
}

bool CTouchDevBase::IsUsableParam(int id) const {
  const ParamLimit* row = FindParamLimit(id);
  return row && row->IsUsable();
}

// On a miss, the caller's row is left as it was and 0 is returned. On a hit, the whole row is
// copied out.
int CTouchDevBase::GetParamInfo(int id, ParamLimit& row) const {
  const ParamLimit* found = FindParamLimit(id);
  if (!found) return 0;
  row = *found;
  return 1;
}

// Writes the value into the records chosen for the camera. A far-camera-ratio row then rebuilds
// the camera geometry from the spec's camera distance and the stored vertical ratio, so the
// geometry follows the new value.
void CTouchDevBase::StoreParam(const ParamRow& param, int camera, double value) {
  StoreParamField(param.field, ParamRecordsOf(*this, camera), value);
  if (param.range == ParamRange::kFarCameraRatio)
    SetupCameraGeometry(m_pSpec->cameraDistance, m_devParams.vertical_ratio, m_cameraGeom, m_cameraSide, 0);
}

void CTouchDevBase::SendParam(const ParamRow& param, int camera, double value) {
  DeviceCommand packet;
  // Sensor-scope rows are addressed to kCameraCommon whatever camera was asked for. The row's
  // layout decides how the value is encoded into the packet bytes.
  packet.InitAddressed(param.letter, 0, param.scope == ParamScope::kSensor ? kCameraCommon : camera, 0);
  PutWireValue(param.layout, value, packet.bytes.data());
  SendCommand(packet.data());
}

// Returns 0 and leaves value untouched for a non-device camera, an unknown id, or a row with no
// getter. Otherwise the stored field is truncated to int.
int CTouchDevBase::GetParam(int id, int& value, int camera) const {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return 0;
  const ParamRow* param = FindParamRow(id);
  if (!param || !HasGetter(*param)) return 0;
  value = static_cast<int>(ParamFieldValue(param->field, ParamRecordsOf(*this, camera)));
  return 1;
}

int CTouchDevBase::SetParam(const ParamValue& request, int send) {
  const int camera = CamIndex(request.camera);
  const ParamRow* param = FindParamRow(request.id);
  // The rows carried by other records or floats pass the checks and are left to their own setters.
  const bool ownCommand = param && param->carrier == ParamCarrier::kCommand;
  // Only camera-scope command rows need a real device camera.
  if (ownCommand && param->scope == ParamScope::kCamera && !IsDeviceCamera(camera)) return 0;
  const ParamLimit* row = FindParamLimit(request.id);
  if (!row || !row->IsUsable()) return 0;
  const int value = request.value;
  // The bounds are inclusive. With min 0 and max 255, a value of 255 passes and 256 is refused.
  if (value < row->min || value > row->max) return 0;
  // Rows that are not command rows report success here without storing or sending anything.
  if (!ownCommand) return 1;

  // Sensor-scope rows are stored even when the camera is not a device camera, for example
  // kCameraCommon.
  if (param->scope == ParamScope::kSensor || IsDeviceCamera(camera)) StoreParam(*param, camera, value);
  const int eventCamera = param->scope == ParamScope::kSensor ? BroadcastEvent::kAllCameras : camera;
  // The views redraw the detection window before the sensor hears of it.
  if (param->event.timing == EventTiming::kBeforeSend) ThrowDeviceEvent(param->event.number, eventCamera);
  // With send 0 the value is still stored and both events are still thrown; only the packet is
  // skipped.
  if (send) SendParam(*param, camera, value);
  if (param->event.timing == EventTiming::kAfterSend) ThrowDeviceEvent(param->event.number, eventCamera);
  return 1;
}

// For kCameraEvery, cameras are set in order and the loop stops at the first refusal. If camera 2
// refuses, cameras 0 and 1 keep the new value and 0 is returned. With no cameras the result is
// also 0.
int CTouchDevBase::SetParamCam(int value, int id, int camera) {
  ParamValue request;
  if (camera != kCameraEvery) {
    request.Set(value, id, camera);
    return SetParam(request, 1);
  }
  int result = 0;
  for (int each = 0; each < m_pSpec->cameraCount; ++each) {
    request.Set(value, id, each);
    result = SetParam(request, 1);
    if (!result) break;
  }
  return result;
}

// The camera argument is ignored. A float row is always stored and sent as kCameraCommon, and it
// must be both usable and carried by a float command.
int CTouchDevBase::SetFloatParam(double value, int id, int /*camera*/) {
  const ParamLimit* row = FindParamLimit(id);
  if (!row || !row->IsUsable()) return 0;
  const ParamRow* param = FindParamRow(id);
  if (!param || param->carrier != ParamCarrier::kFloatCommand) return 0;
  // A far-camera ratio outside its bounds is pulled back to the nearest bound instead of being
  // refused.
  if (param->range == ParamRange::kFarCameraRatio) {
    // The clamp below would let a NaN through into the camera geometry.
    if (!std::isfinite(value)) return 0;
    const RatioBounds bounds = FarCameraRatioBounds(*row);
    value = std::clamp(value, bounds.low, bounds.high);
  } else if (!InParamRange(*param, *row, value)) {
    return 0;
  }
  // The value is narrowed to float first, so the stored copy and the sent copy carry the same
  // rounded value.
  const float stored = static_cast<float>(value);
  StoreParam(*param, kCameraCommon, stored);
  SendParam(*param, kCameraCommon, stored);
  return 1;
}

// Each start row and the row count are truncated to one byte, so a start of 300 goes out as 44.
// Bytes 2, 3 and 5 carry cameras 1, 2 and 3, and byte 4 carries the row count. Slots for cameras
// the device does not have are sent as 0.
void CTouchDevBase::SendWindowCommand(const WORD startRows[kMaxCameras], WORD rows) {
  const int cameras = m_pSpec->cameraCount;
  DeviceCommand packet;
  packet.Init(DeviceCommand::kWindow, static_cast<BYTE>(startRows[0]));
  packet.bytes[2] = static_cast<BYTE>(startRows[1]);
  packet.bytes[3] = cameras > 2 ? static_cast<BYTE>(startRows[2]) : 0;
  packet.bytes[4] = static_cast<BYTE>(rows);
  packet.bytes[5] = cameras == 4 ? static_cast<BYTE>(startRows[3]) : 0;
  SendCommand(packet.data());
}

void CTouchDevBase::SendStoredWindows() {
  WORD starts[kMaxCameras];
  for (int camera = 0; camera < kMaxCameras; ++camera) starts[camera] = m_camParams[camera].windowStart;
  SendWindowCommand(starts, m_devParams.windowRows);
}

void CTouchDevBase::SetCaptureMode(int mode, int useStoredWindows) {
  // A mode above kCapture2DWindow beeps and returns, sending nothing and keeping the current mode.
  if (mode > kCapture2DWindow) {
    Beep(kRefusalTone, 1);
    return;
  }
  // The window command goes out before the mode switch. It carries either the stored per-camera
  // windows or the full image height starting at row 1.
  if (mode == kCapture2DWindow) {
    if (useStoredWindows) {
      SendStoredWindows();
    } else {
      const WORD starts[kMaxCameras] = {1, 1, 1, 1};
      SendWindowCommand(starts, m_pSpec->imageRows);
    }
  }
  DeviceCommand packet;
  packet.Init(DeviceCommand::kCaptureMode, static_cast<BYTE>(mode));
  SendCommand(packet.data());
  // The mode is recorded without checking what SendCommand returned.
  m_captureMode = mode;
}

// The start is clamped to 1..imageRows, and the rows are trimmed so the window ends on the last
// image row. With 480 image rows, a start of 470 and 20 rows: excess is 9, so 11 rows are sent. A
// row count below 1 becomes 1. The stored per-camera windows are not changed.
void CTouchDevBase::Set2DWindow(int startRow, int rows) {
  const int imageRows = m_pSpec->imageRows;
  ClampInt(startRow, 1, imageRows);
  const int excess = startRow + rows - 1 - imageRows;
  if (excess > 0) rows -= excess;
  if (rows < 1) rows = 1;
  const WORD start = static_cast<WORD>(startRow);
  const WORD starts[kMaxCameras] = {start, start, start, start};
  SendWindowCommand(starts, static_cast<WORD>(rows));
  DeviceCommand packet;
  packet.Init(DeviceCommand::kCaptureMode, kCapture2DWindow);
  SendCommand(packet.data());
  m_captureMode = kCapture2DWindow;
}

// Centres the stored window on the peak's vpos, then clamps it to the image. With 40 rows and vpos
// 100, the start is 80; with vpos 10 it becomes 1. With 480 image rows and vpos 470, the start of
// 450 would end at 489, so it moves to 441.
void CTouchDevBase::UpdateWindowStart(int camera) {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return;
  const int rows = static_cast<std::int16_t>(m_devParams.windowRows);
  int start = m_camParams[camera].peak.vpos - rows / 2;
  if (start < 1) start = 1;
  if (m_pSpec->imageRows < start + rows - 1) start = m_pSpec->imageRows - rows + 1;
  m_camParams[camera].windowStart = static_cast<WORD>(start);
}

// Only option 1 is handled, and it maps to bit 0 of calc_option; every other option is ignored.
void CTouchDevBase::SetOptionBit(int option, int on) {
  if (option != 1) return;
  if (on)
    m_calcParams.calc_option |= 1;
  else
    m_calcParams.calc_option &= static_cast<std::uint16_t>(~1u);
}

// The local LED state follows the mask whatever SetParam returned. Bit 0 set in the mask means the
// LEDs are recorded as off.
void CTouchDevBase::SetLedOffAll(int mask) {
  ParamValue request;
  request.Set(mask, EPRM_ALL_LED_OFF, kCameraCommon);
  SetParam(request, 1);
  m_ledOffBits = static_cast<BYTE>(mask);
  m_ledOn = (mask & 1) ? 0 : 1;
}

// Each camera is sent the inverted flag. Afterwards only bit 0 of m_ledOffBits changes, so any
// other bits are kept.
void CTouchDevBase::SetLedOn(int on) {
  ParamValue request;
  for (int camera = 0; camera < m_pSpec->cameraCount; ++camera) {
    request.Set(on ? 0 : 1, EPRM_LED_OFF, camera);
    SetParam(request, 1);
  }
  m_ledOn = on;
  m_ledOffBits = static_cast<BYTE>(on ? (m_ledOffBits & ~1) : (m_ledOffBits | 1));
}

void CTouchDevBase::SetOffsetCorrectType(int camera, int type) {
  camera = CamIndex(camera);
  const auto type16 = static_cast<std::int16_t>(type);
  // The type is taken as a 16-bit value and must be 0, 1 or 2. Anything else returns before
  // storing or sending.
  if (!IsDeviceCamera(camera) || type16 < 0 || type16 > 2) return;
  m_offsetCorrection[camera].offset_correct_type = static_cast<BYTE>(type16);
  DeviceCommand packet;
  packet.InitAddressed('q', 0, camera, 0);
  packet.bytes[2] = static_cast<BYTE>(type16);
  SendCommand(packet.data());
}

// Each of the three values is cut to 16 bits and clamped to its limit row, and a value whose row
// is missing stays as it is. One command carrying all three stored values goes out, but only if at
// least one of them changed.
void CTouchDevBase::SetOffsetCorrection(int camera, int value, int reflevel, int refpos) {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera) || !IsUsableParam(EPRM_OFFSET_CORRECT_TYPE)) return;
  OffsetCorrection& stored = m_offsetCorrection[camera];
  bool changed = false;
  const auto update = [&](int id, int requested, WORD current, auto store) {
    const ParamLimit* row = FindParamLimit(id);
    if (!row) return;
    WORD v = static_cast<WORD>(requested);
    ClampU16(v, static_cast<WORD>(row->min), static_cast<WORD>(row->max));
    if (v == current) return;
    store(v);
    changed = true;
  };
  update(EPRM_OFFSET_CORRECT_VALUE, value, stored.offset_correct_value,
         [&](WORD v) { stored.offset_correct_value = static_cast<BYTE>(v); });
  update(EPRM_OFFSET_CORRECT_REFLEVEL, reflevel, stored.offset_correct_reflevel,
         [&](WORD v) { stored.offset_correct_reflevel = v; });
  update(EPRM_OFFSET_CORRECT_REFPOS, refpos, stored.offset_correct_refpos,
         [&](WORD v) { stored.offset_correct_refpos = v; });
  if (!changed) return;
  DeviceCommand packet;
  packet.InitAddressed('p', 0, camera, 0);
  PutU16(packet.bytes.data(), 2, stored.offset_correct_value);
  PutU16(packet.bytes.data(), 4, stored.offset_correct_reflevel);
  PutU16(packet.bytes.data(), 6, stored.offset_correct_refpos);
  SendCommand(packet.data());
}

// The checks run in this order: vpos, shifts, peak segments, then consistency, and the first
// failure returns its code. A missing limit row beeps and returns kPeakRecordNoLimitRow.
// Four-point devices also check shift3 and peakseg2.
PeakRecordCheck CTouchDevBase::ValidatePeakRecord(const PeakRecord& record) const {
  const bool fourPoints = HasFourLightLinePoints();
  const ParamLimit* vposRow = FindParamLimit(EPRM_VPOS);
  if (!vposRow) {
    Beep(kRefusalTone, 1);
    return kPeakRecordNoLimitRow;
  }
  if (record.vpos < vposRow->min || record.vpos > vposRow->max) return kPeakRecordBadVpos;

  const ParamLimit* shiftRow = FindParamLimit(EPRM_SHIFT);
  if (!shiftRow) {
    Beep(kRefusalTone, 1);
    return kPeakRecordNoLimitRow;
  }
  const std::int16_t shifts[] = {record.shift0, record.shift1, record.shift2, record.shift3};
  const int shiftCount = fourPoints ? 4 : 3;
  for (int i = 0; i < shiftCount; ++i)
    if (shifts[i] < shiftRow->min || shifts[i] > shiftRow->max) return kPeakRecordBadShift;

  const ParamLimit* segRow = FindParamLimit(EPRM_PEAKSEG);
  if (!segRow) {
    Beep(kRefusalTone, 1);
    return kPeakRecordNoLimitRow;
  }
  if (record.peakseg < segRow->min || record.peakseg > segRow->max) return kPeakRecordBadPeakseg;
  if (fourPoints && (record.peakseg2 < segRow->min || record.peakseg2 > segRow->max))
    return kPeakRecordBadPeakseg;

  for (int i = 0; i < shiftCount; ++i) {
    // Each shifted row must fall within 1..imageRows. With vpos 200 and shift -250 the row is -50,
    // so the record is inconsistent.
    const int row = record.vpos + shifts[i];
    if (row < 1 || row > m_pSpec->imageRows) return kPeakRecordInconsistent;
  }
  // On four-point devices the first segment must come strictly before the second.
  if (fourPoints && record.peakseg >= record.peakseg2) return kPeakRecordInconsistent;
  return kPeakRecordValid;
}

// The record is stored without validation. The window start is re-centred whether or not send is
// set. Stored windows are resent only when sending while in 2D window mode, and the event is
// thrown in every case that reaches a device camera.
void CTouchDevBase::SetPeakRecord(int camera, const PeakRecord& record, int send) {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return;
  m_camParams[camera].peak = record;
  if (send) WriteLightLines(camera, record);
  UpdateWindowStart(camera);
  if (send && m_captureMode == kCapture2DWindow) SendStoredWindows();
  ThrowDeviceEvent(EBC_PEAK_RECORD_CHANGED, camera);
}

// For a non-device camera, out is left untouched.
void CTouchDevBase::GetLensParams(int camera, float out[10]) const {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return;
  const CamCalcParams& cam = m_calcParams.cam[camera];
  const float values[10] = {cam.cp,   cam.p_h,  cam.p_ofs, cam.phy0, cam.a[0],
                            cam.a[1], cam.a[2], cam.a[3],  cam.a[4], cam.a[5]};
  for (int i = 0; i < 10; ++i) out[i] = values[i];
}
