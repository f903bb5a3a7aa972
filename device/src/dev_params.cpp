// Single parameters, the capture mode and 2D window, light-line records and offset corrections.
#include <cmath>

#include "device/clamps.h"
#include "device/packets.h"
#include "device/touch_dev_base.h"
#include "engine/camera_geometry.h"
#include "packet_fields.h"
#include "win/sound.h"

using packet_fields::PutF32;
using packet_fields::PutU16;

namespace {

constexpr DWORD kRefusalTone = 19000;

// What a parameter id sends: its letter and how its value travels.
enum class Payload { None, Byte, Word };

struct ParamCommand {
  BYTE letter;
  Payload payload;
  bool perCamera;
};

ParamCommand CommandOf(int id) {
  switch (id) {
    case EPRM_GAIN:
      return {'E', Payload::Word, true};
    case EPRM_OFFSET:
      return {'F', Payload::Word, true};
    case EPRM_INTEG_WIDTH:
      return {'G', Payload::Word, true};
    case EPRM_VSMOOTHER:
      return {'H', Payload::Word, true};
    case EPRM_HINVERT:
      return {'I', Payload::Byte, true};
    case EPRM_VINVERT:
      return {'J', Payload::Byte, true};
    case EPRM_LED_OFF:
      return {'D', Payload::Byte, true};
    case EPRM_INTERVAL:
      return {'K', Payload::Word, false};
    case EPRM_LED_INTENSITY:
      return {'f', Payload::Byte, false};
    case EPRM_MLVL:
      return {'L', Payload::Word, false};
    case EPRM_X_MIN:
      return {'g', Payload::Word, false};
    case EPRM_X_MAX:
      return {'h', Payload::Word, false};
    case EPRM_Y_MIN:
      return {'i', Payload::Word, false};
    case EPRM_Y_MAX:
      return {'j', Payload::Word, false};
    case EPRM_FIRST:
      return {'M', Payload::Word, true};
    case EPRM_LAST:
      return {'N', Payload::Word, true};
    case EPRM_DLVL:
      return {'O', Payload::Word, true};
    case EPRM_DLVL_SH:
      return {'P', Payload::Word, true};
    case EPRM_HLVL:
      return {'Q', Payload::Word, true};
    case EPRM_LEVEL_MIN_LIMIT:
      return {'r', Payload::Word, false};
    case EPRM_ALL_LED_OFF:
      return {'x', Payload::Byte, true};
    default:
      return {0, Payload::None, false};
  }
}

bool NeedsCamera(int id) {
  return (id >= EPRM_GAIN && id <= EPRM_LED_OFF) || (id >= EPRM_FIRST && id <= EPRM_HLVL);
}

void SendValue(CTouchDevBase& device, const ParamCommand& command, int camera, int value) {
  DeviceCommand packet;
  packet.InitAddressed(command.letter, 0, command.perCamera ? camera : kCameraCommon, 0);
  if (command.payload == Payload::Byte)
    packet.bytes[2] = static_cast<BYTE>(value);
  else
    PutU16(packet.bytes.data(), 2, static_cast<unsigned>(value) & 0xFFFF);
  device.SendCommand(packet.data());
}

void SendFloat(CTouchDevBase& device, BYTE letter, float value) {
  DeviceCommand packet;
  packet.InitAddressed(letter, 0, kCameraCommon, 0);
  PutF32(packet.bytes.data(), 2, value);
  device.SendCommand(packet.data());
}

}  // namespace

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

int CTouchDevBase::GetParamInfo(int id, ParamLimit& row) const {
  const ParamLimit* found = FindParamLimit(id);
  if (!found) return 0;
  row = *found;
  return 1;
}

int CTouchDevBase::GetParam(int id, int& value, int camera) const {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return 0;
  const CameraCaptureParams& cam = m_camParams[camera];
  const CamCalcParams& calc = m_calcParams.cam[camera];
  switch (id) {
    case EPRM_GAIN:
      value = cam.gain;
      break;
    case EPRM_OFFSET:
      value = cam.offset;
      break;
    case EPRM_INTEG_WIDTH:
      value = cam.integ_width;
      break;
    case EPRM_VSMOOTHER:
      value = cam.vsmoother;
      break;
    case EPRM_HINVERT:
      value = cam.hinvert;
      break;
    case EPRM_VINVERT:
      value = cam.vinvert;
      break;
    case EPRM_LED_OFF:
    case EPRM_ALL_LED_OFF:
      value = cam.ledOff;
      break;
    case EPRM_INTERVAL:
      value = m_devParams.interval;
      break;
    case EPRM_LED_INTENSITY:
      value = m_devParams.led_intensity;
      break;
    // mlvl is stored unsigned but read back with sign extension, as the views expect.
    case EPRM_MLVL:
      value = static_cast<std::int16_t>(m_calcParams.mlvl);
      break;
    case EPRM_X_MIN:
      value = m_calcParams.x_min;
      break;
    case EPRM_X_MAX:
      value = m_calcParams.x_max;
      break;
    case EPRM_Y_MIN:
      value = m_calcParams.y_min;
      break;
    case EPRM_Y_MAX:
      value = m_calcParams.y_max;
      break;
    case EPRM_FIRST:
      value = calc.first;
      break;
    case EPRM_LAST:
      value = calc.last;
      break;
    case EPRM_DLVL:
      value = calc.dlvl;
      break;
    case EPRM_DLVL_SH:
      value = calc.dlvl_sh;
      break;
    case EPRM_HLVL:
      value = calc.hlvl;
      break;
    default:
      return 0;
  }
  return 1;
}

int CTouchDevBase::SetParam(const ParamValue& request, int send) {
  const int id = request.id;
  const int camera = CamIndex(request.camera);
  if (NeedsCamera(id) && !IsDeviceCamera(camera)) return 0;
  const ParamLimit* row = FindParamLimit(id);
  if (!row || !row->IsUsable()) return 0;
  const int value = request.value;
  if (value < row->min || value > row->max) return 0;

  const ParamCommand command = CommandOf(id);
  if (command.payload == Payload::None) return 1;  // stored and sent by their own setters
  int eventAfterSend = 0;
  switch (id) {
    case EPRM_GAIN:
      m_camParams[camera].gain = static_cast<WORD>(value);
      break;
    case EPRM_OFFSET:
      m_camParams[camera].offset = static_cast<std::int16_t>(value);
      break;
    case EPRM_INTEG_WIDTH:
      m_camParams[camera].integ_width = static_cast<WORD>(value);
      break;
    case EPRM_VSMOOTHER:
      m_camParams[camera].vsmoother = static_cast<WORD>(value);
      break;
    case EPRM_HINVERT:
      m_camParams[camera].hinvert = value;
      break;
    case EPRM_VINVERT:
      m_camParams[camera].vinvert = value;
      break;
    case EPRM_LED_OFF:
      m_camParams[camera].ledOff = value;
      break;
    case EPRM_INTERVAL:
      m_devParams.interval = static_cast<WORD>(value);
      break;
    case EPRM_LED_INTENSITY:
      m_devParams.led_intensity = static_cast<WORD>(value);
      break;
    case EPRM_MLVL:
      m_calcParams.mlvl = static_cast<WORD>(value);
      eventAfterSend = EBC_MLVL_CHANGED;
      break;
    case EPRM_X_MIN:
      m_calcParams.x_min = static_cast<std::int16_t>(value);
      break;
    case EPRM_X_MAX:
      m_calcParams.x_max = static_cast<std::int16_t>(value);
      break;
    case EPRM_Y_MIN:
      m_calcParams.y_min = static_cast<WORD>(value);
      break;
    case EPRM_Y_MAX:
      m_calcParams.y_max = static_cast<WORD>(value);
      break;
    case EPRM_FIRST:
    case EPRM_LAST:
      (id == EPRM_FIRST ? m_calcParams.cam[camera].first : m_calcParams.cam[camera].last) =
          static_cast<WORD>(value);
      // The views redraw the detection window before the sensor hears of it.
      ThrowDeviceEvent(EBC_LINE_RANGE_CHANGED, camera);
      break;
    case EPRM_DLVL:
      m_calcParams.cam[camera].dlvl = static_cast<std::int16_t>(value);
      break;
    case EPRM_DLVL_SH:
      m_calcParams.cam[camera].dlvl_sh = static_cast<std::int16_t>(value);
      eventAfterSend = EBC_DLVL_SH_CHANGED;
      break;
    case EPRM_HLVL:
      m_calcParams.cam[camera].hlvl = static_cast<std::int16_t>(value);
      break;
    case EPRM_LEVEL_MIN_LIMIT:
      m_levelMinLimit = static_cast<WORD>(value);
      break;
    case EPRM_ALL_LED_OFF:
      if (IsDeviceCamera(camera)) m_camParams[camera].ledOff = value;
      break;
    default:
      break;
  }
  if (send) SendValue(*this, command, camera, value);
  if (eventAfterSend == EBC_MLVL_CHANGED) ThrowDeviceEvent(EBC_MLVL_CHANGED);
  if (eventAfterSend == EBC_DLVL_SH_CHANGED) ThrowDeviceEvent(EBC_DLVL_SH_CHANGED, camera);
  return 1;
}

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

void CTouchDevBase::SetVerticalRatio(float ratio) {
  m_devParams.vertical_ratio = ratio;
  SetupCameraGeometry(m_pSpec->cameraDistance, ratio, m_cameraGeom, m_cameraSide, 0);
}

int CTouchDevBase::SetFloatParam(double value, int id, int /*camera*/) {
  const ParamLimit* row = FindParamLimit(id);
  if (!row || !row->IsUsable()) return 0;
  if (id == EPRM_LEVEL_MAXMIN_RATIO) {
    if (!(value >= row->min && value <= row->max)) return 0;
    m_levelMaxminRatio = static_cast<float>(value);
    SendFloat(*this, 's', m_levelMaxminRatio);
    return 1;
  }
  if (id == EPRM_VERTICAL_RATIO) {
    // The clamp below would let a NaN through into the camera geometry.
    if (!std::isfinite(value)) return 0;
    const double q = row->max >= 2 ? row->max : 1.5;
    if (value < 1.0 / q) value = 1.0 / q;
    if (value > q) value = q;
    SetVerticalRatio(static_cast<float>(value));
    SendFloat(*this, 'w', m_devParams.vertical_ratio);
    return 1;
  }
  return 0;
}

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
  if (mode > kCapture2DWindow) {
    Beep(kRefusalTone, 1);
    return;
  }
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
  m_captureMode = mode;
}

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

void CTouchDevBase::UpdateWindowStart(int camera) {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return;
  const int rows = static_cast<std::int16_t>(m_devParams.windowRows);
  int start = m_camParams[camera].peak.vpos - rows / 2;
  if (start < 1) start = 1;
  if (m_pSpec->imageRows < start + rows - 1) start = m_pSpec->imageRows - rows + 1;
  m_camParams[camera].windowStart = static_cast<WORD>(start);
}

void CTouchDevBase::SetOptionBit(int option, int on) {
  if (option != 1) return;
  if (on)
    m_calcParams.calc_option |= 1;
  else
    m_calcParams.calc_option &= static_cast<std::uint16_t>(~1u);
}

void CTouchDevBase::SetLedOffAll(int mask) {
  ParamValue request;
  request.Set(mask, EPRM_ALL_LED_OFF, kCameraCommon);
  SetParam(request, 1);
  m_ledOffBits = static_cast<BYTE>(mask);
  m_ledOn = (mask & 1) ? 0 : 1;
}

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
  if (!IsDeviceCamera(camera) || type16 < 0 || type16 > 2) return;
  m_offsetCorrection[camera].offset_correct_type = static_cast<BYTE>(type16);
  DeviceCommand packet;
  packet.InitAddressed('q', 0, camera, 0);
  packet.bytes[2] = static_cast<BYTE>(type16);
  SendCommand(packet.data());
}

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
    const int row = record.vpos + shifts[i];
    if (row < 1 || row > m_pSpec->imageRows) return kPeakRecordInconsistent;
  }
  if (fourPoints && record.peakseg >= record.peakseg2) return kPeakRecordInconsistent;
  return kPeakRecordValid;
}

void CTouchDevBase::SetPeakRecord(int camera, const PeakRecord& record, int send) {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return;
  m_camParams[camera].peak = record;
  if (send) WriteLightLines(camera, record);
  UpdateWindowStart(camera);
  if (send && m_captureMode == kCapture2DWindow) SendStoredWindows();
  ThrowDeviceEvent(EBC_PEAK_RECORD_CHANGED, camera);
}

void CTouchDevBase::GetLensParams(int camera, float out[10]) const {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return;
  const CamCalcParams& cam = m_calcParams.cam[camera];
  const float values[10] = {cam.cp,   cam.p_h,  cam.p_ofs, cam.phy0, cam.a[0],
                            cam.a[1], cam.a[2], cam.a[3],  cam.a[4], cam.a[5]};
  for (int i = 0; i < 10; ++i) out[i] = values[i];
}
