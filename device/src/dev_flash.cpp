// Flash pages, the serial number, and the read-back of everything the sensor holds.
#include "device/camera_digits.h"
#include "device/flash_op.h"
#include "device/packets.h"
#include "device/stop_watch.h"
#include "device/touch_dev_base.h"
#include "engine/camera_geometry.h"
#include "packet_fields.h"
#include "win/dialog.h"
#include "win/message_box.h"
#include "win/time.h"

using packet_fields::GetF32;
using packet_fields::GetS16;
using packet_fields::GetU16;

namespace {

constexpr DWORD kFlashCommandMs = 2000;
constexpr DWORD kFlashSettleMs = 500;
constexpr DWORD kFlashPollMs = 4000;
constexpr int kSerialDigits = 12;
constexpr UINT kMsgFlashWriteAsk = 900;
constexpr UINT kMsgFlashLoadAsk = 901;
constexpr UINT kMsgFlashDone = 902;
constexpr UINT kMsgFlashFailed = 903;
constexpr UINT kMsgFlashClearAsk = 905;

void DigitsOf(const BYTE answer[kPacketSize], char out[kSerialDigits]) {
  for (int k = 0; k < kSerialDigits / 2; ++k) ByteToDigits(answer[2 + k], out[2 * k], out[2 * k + 1]);
}

}  // namespace

void CTouchDevBase::FlashCommand(int op) {
  if (op > FlashOp::kLast || op == FlashOp::kUnused) return;
  DeviceCommand packet;
  packet.Init(DeviceCommand::kFlashOperation, static_cast<BYTE>(op));
  SendCommand(packet.data());
  Sleep(kFlashCommandMs);
  const bool loadsSettings = op >= FlashOp::Load(kFlashPageParams) && op <= FlashOp::Load(kFlashPageFactory);
  if (!loadsSettings) return;
  ReadAllParams();
  for (int camera = 0; camera < m_pSpec->cameraCount; ++camera) ThrowDeviceEvent(EBC_PARAMS_UPDATED, camera);
}

FlashStatus CTouchDevBase::GetFlashStatus() {
  BYTE answer[kPacketSize] = {};
  if (!QueryParam(answer, 'd', 0, kCameraCommon, 0)) return kFlashNoAnswer;
  return static_cast<FlashStatus>(GetU16(answer, 4));
}

FlashStatus CTouchDevBase::FlashWrite(int pageOp, int silent) {
  if (!silent && AfxMessageBox(kMsgFlashWriteAsk, MB_YESNO | MB_ICONWARNING) != IDYES) return kFlashDone;
  FlashCommand(pageOp);
  Sleep(kFlashSettleMs);
  CStopWatch poll;
  FlashStatus status = kFlashDone;
  do {
    status = GetFlashStatus();
    if (status == kFlashDone) break;
    SwitchToThread();
  } while (poll.Elapsed() < kFlashPollMs);
  if (!silent) {
    if (status != kFlashDone)
      AfxMessageBox(kMsgFlashFailed, MB_OK | MB_ICONERROR);
    else
      AfxMessageBox(kMsgFlashDone, MB_OK | MB_ICONINFORMATION);
  }
  return status;
}

void CTouchDevBase::LoadFlashPageConfirmed(int op) {
  if (AfxMessageBox(kMsgFlashLoadAsk, MB_YESNO) == IDYES) FlashCommand(op);
}

void CTouchDevBase::ClearFlashPageConfirmed(int op) {
  if (AfxMessageBox(kMsgFlashClearAsk, MB_YESNO) == IDYES) FlashCommand(op);
}

int CTouchDevBase::WriteSerialNumber(const char* digits, int length, int flag) {
  if (length > kSerialDigits) length = kSerialDigits;
  if (length < 0 || !digits) length = 0;
  char buffer[kSerialDigits];
  std::fill(buffer, buffer + kSerialDigits, '0');
  std::copy(digits, digits + length, buffer + kSerialDigits - length);

  DeviceCommand packet;
  packet.InitAddressed('k', 0, kCameraCommon, flag ? 1 : 0);
  for (int k = 0; k < kSerialDigits / 2; ++k)
    packet.bytes[2 + k] = static_cast<BYTE>(DigitValue(buffer[2 * k]) * 16 + DigitValue(buffer[2 * k + 1]));
  SetUpdateMode(1);
  const bool sent = SendCommand(packet.data());
  SetUpdateMode(0);
  return sent ? 1 : 0;
}

int CTouchDevBase::ReadSerialNumber(char out[12]) {
  BYTE answer[kPacketSize] = {};
  const bool answered = QueryParam(answer, 'k', 0, kCameraCommon, 0);
  DigitsOf(answer, out);
  return answered ? 1 : 0;
}

int CTouchDevBase::ReadSerialStatus(char out[12], int& status) {
  BYTE answer[kPacketSize] = {};
  const bool answered = QueryParam(answer, 't', 0, kCameraCommon, 0);
  DigitsOf(answer, out);
  status = ((answer[1] >> 3) & 3) == 1 ? 1 : 0;
  return answered ? 1 : 0;
}

int CTouchDevBase::SendSerialSubCommand() {
  DeviceCommand packet;
  packet.InitAddressed('k', 0, kCameraCommon, 2);
  return SendCommand(packet.data()) ? 1 : 0;
}

void CTouchDevBase::ReadBackCameraParams(int camera) {
  BYTE answer[kPacketSize] = {};
  // Asks for the letter when the model has the parameter; true with the answer in answer.
  const auto ask = [&](int id, BYTE letter) {
    return IsUsableParam(id) && QueryParam(answer, letter, 0, camera, 0);
  };
  const auto inRange = [&](int id, int value) {
    const ParamLimit* row = FindParamLimit(id);
    return value >= row->min && value <= row->max;
  };
  CameraCaptureParams& cam = m_camParams[camera];
  CamCalcParams& calc = m_calcParams.cam[camera];

  if (ask(EPRM_LED_OFF, 'D')) cam.ledOff = answer[2] ? 1 : 0;
  if (ask(EPRM_GAIN, 'E') && inRange(EPRM_GAIN, GetU16(answer, 2))) cam.gain = GetU16(answer, 2);
  if (ask(EPRM_OFFSET, 'F') && inRange(EPRM_OFFSET, GetS16(answer, 2))) cam.offset = GetS16(answer, 2);
  if (ask(EPRM_INTEG_WIDTH, 'G') && inRange(EPRM_INTEG_WIDTH, GetU16(answer, 2)))
    cam.integ_width = GetU16(answer, 2);
  if (ask(EPRM_VSMOOTHER, 'H') && inRange(EPRM_VSMOOTHER, GetU16(answer, 2)))
    cam.vsmoother = GetU16(answer, 2);
  if (ask(EPRM_HINVERT, 'I')) cam.hinvert = answer[2] ? 1 : 0;
  if (ask(EPRM_VINVERT, 'J')) cam.vinvert = answer[2] ? 1 : 0;
  // The detection values come back as unsigned words and are range-checked as such.
  if (ask(EPRM_FIRST, 'M') && inRange(EPRM_FIRST, GetU16(answer, 2))) calc.first = GetU16(answer, 2);
  if (ask(EPRM_LAST, 'N') && inRange(EPRM_LAST, GetU16(answer, 2))) calc.last = GetU16(answer, 2);
  if (ask(EPRM_DLVL, 'O') && inRange(EPRM_DLVL, GetU16(answer, 2))) calc.dlvl = GetS16(answer, 2);
  if (ask(EPRM_DLVL_SH, 'P') && inRange(EPRM_DLVL_SH, GetU16(answer, 2))) calc.dlvl_sh = GetS16(answer, 2);
  if (ask(EPRM_HLVL, 'Q') && inRange(EPRM_HLVL, GetU16(answer, 2))) calc.hlvl = GetS16(answer, 2);

  if (QueryParam(answer, 'p', 0, camera, 0)) {
    OffsetCorrection& correction = m_offsetCorrection[camera];
    correction.offset_correct_type = answer[3];
    correction.offset_correct_value = answer[2];
    correction.offset_correct_reflevel = GetU16(answer, 4);
    correction.offset_correct_refpos = GetU16(answer, 6);
  }
}

void CTouchDevBase::ReadBackCommonParams() {
  BYTE answer[kPacketSize] = {};
  const auto ask = [&](int id, BYTE letter) {
    return IsUsableParam(id) && QueryParam(answer, letter, 0, kCameraCommon, 0);
  };
  const auto inRange = [&](int id, double value) {
    const ParamLimit* row = FindParamLimit(id);
    return value >= row->min && value <= row->max;
  };
  if (ask(EPRM_MLVL, 'L') && inRange(EPRM_MLVL, GetU16(answer, 2))) m_calcParams.mlvl = GetU16(answer, 2);
  if (ask(EPRM_X_MIN, 'g') && inRange(EPRM_X_MIN, GetS16(answer, 2))) m_calcParams.x_min = GetS16(answer, 2);
  if (ask(EPRM_X_MAX, 'h') && inRange(EPRM_X_MAX, GetS16(answer, 2))) m_calcParams.x_max = GetS16(answer, 2);
  if (ask(EPRM_Y_MIN, 'i') && inRange(EPRM_Y_MIN, GetU16(answer, 2))) m_calcParams.y_min = GetU16(answer, 2);
  if (ask(EPRM_Y_MAX, 'j') && inRange(EPRM_Y_MAX, GetU16(answer, 2))) m_calcParams.y_max = GetU16(answer, 2);
  if (ask(EPRM_INTERVAL, 'K') && inRange(EPRM_INTERVAL, GetU16(answer, 2)))
    m_devParams.interval = GetU16(answer, 2);
  if (ask(EPRM_LED_INTENSITY, 'f') && inRange(EPRM_LED_INTENSITY, answer[2]))
    m_devParams.led_intensity = answer[2];
  if (ask(EPRM_LEVEL_MIN_LIMIT, 'r') && inRange(EPRM_LEVEL_MIN_LIMIT, GetU16(answer, 2)))
    m_levelMinLimit = GetU16(answer, 2);
  if (ask(EPRM_LEVEL_MAXMIN_RATIO, 's') && inRange(EPRM_LEVEL_MAXMIN_RATIO, GetF32(answer, 2)))
    m_levelMaxminRatio = GetF32(answer, 2);
  if (ask(EPRM_VERTICAL_RATIO, 'w')) {
    // Unlike the setter, an answer outside the ratio's bounds is not clamped but ignored.
    const int max = FindParamLimit(EPRM_VERTICAL_RATIO)->max;
    const double q = max >= 2 ? max : 1.5;
    const float ratio = GetF32(answer, 2);
    if (ratio >= 1.0 / q && ratio <= q) SetVerticalRatio(ratio);
  }
}

void CTouchDevBase::ReadAllParams() {
  SetUpdateMode(1);
  for (int camera = 0; camera < m_pSpec->cameraCount; ++camera) ReadBackCameraParams(camera);
  ReadLightLines(nullptr);
  ReadBackCommonParams();
  for (int camera = 0; camera < m_pSpec->cameraCount; ++camera) ReadLensModel(camera);

  // A calibration is taken only whole: a part that fails keeps every part as it was.
  CalibrationData calibration = m_calibration;
  if (ReadAngleCalibration(calibration.angle) && ReadPreciseCalTable(calibration.precise) &&
      ReadBasicCalTable(calibration.basic))
    m_calibration = calibration;

  ThermRecord therm{};
  if (ReadThermParams(therm)) m_therm = therm;
  SetUpdateMode(0);
}
