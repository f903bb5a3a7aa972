// Flash pages, the serial number, and the read-back of everything the sensor holds.
#include "device/camera_digits.h"
#include "device/flash_op.h"
#include "device/packets.h"
#include "device/stop_watch.h"
#include "device/touch_dev_base.h"
#include "packet_fields.h"
#include "win/dialog.h"
#include "win/message_box.h"
#include "win/time.h"

using packet_fields::GetU16;

namespace {

// These are waits in milliseconds: after every flash command, before status polling starts, and
// the span over which FlashWrite polls.
constexpr DWORD kFlashCommandMs = 2000;
constexpr DWORD kFlashSettleMs = 500;
constexpr DWORD kFlashPollMs = 4000;
// Twelve decimal digits, packed two per byte into six packet bytes from offset 2.
constexpr int kSerialDigits = 12;
constexpr UINT kMsgFlashWriteAsk = 900;
constexpr UINT kMsgFlashLoadAsk = 901;
constexpr UINT kMsgFlashDone = 902;
constexpr UINT kMsgFlashFailed = 903;
constexpr UINT kMsgFlashClearAsk = 905;

// Unpacks bytes 2 to 7 into digit pairs, high nibble first; a nibble above 9 shows as '0'.
void DigitsOf(const BYTE answer[kPacketSize], char out[kSerialDigits]) {
  for (int k = 0; k < kSerialDigits / 2; ++k) ByteToDigits(answer[2 + k], out[2 * k], out[2 * k + 1]);
}

}  // namespace

// Rejects ops past FlashOp::kLast and the unused op, and waits after sending; a load of any page
// from the params page to the factory page is followed by a re-read of every setting and an update
// event for each camera.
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
  // Returns kFlashNoAnswer when the query fails; otherwise it returns the status word at offset 4.
  if (!QueryParam(answer, 'd', 0, kCameraCommon, 0)) return kFlashNoAnswer;
  return static_cast<FlashStatus>(GetU16(answer, 4));
}

FlashStatus CTouchDevBase::FlashWrite(int pageOp, int silent) {
  // Declining the question returns kFlashDone without writing anything.
  if (!silent && AfxMessageBox(kMsgFlashWriteAsk, MB_YESNO | MB_ICONWARNING) != IDYES) return kFlashDone;
  FlashCommand(pageOp);
  Sleep(kFlashSettleMs);
  CStopWatch poll;
  FlashStatus status = kFlashDone;
  // Polls until the status reads kFlashDone or kFlashPollMs has passed on the stop watch, yielding
  // between tries; the last status read is returned, and silent suppresses both dialogs.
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

// Right-aligns up to twelve digits and pads the left with '0': "1234" becomes 000000001234, packed
// as bytes 00 00 00 00 12 34. Non-digits pack as 0, null digits give all zeros, and flag picks sub
// value 1 instead of 0.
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

// out is filled whether or not the query answered, so check the return before using it.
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
  // status is 1 only when bits 3 and 4 of byte 1 read 01: 0x08 gives 1, while 0x18 gives 3 and so
  // 0.
  status = ((answer[1] >> 3) & 3) == 1 ? 1 : 0;
  return answered ? 1 : 0;
}

// Sends 'k' to the whole sensor with sub value 2 and nothing else filled in.
int CTouchDevBase::SendSerialSubCommand() {
  DeviceCommand packet;
  packet.InitAddressed('k', 0, kCameraCommon, 2);
  return SendCommand(packet.data()) ? 1 : 0;
}

// Walks ReadBackOrder(scope) and skips any parameter without a usable limit row or whose query
// fails; flags store 0 or 1, and other values are stored only when in range.
void CTouchDevBase::ReadBackParams(ParamScope scope, int camera) {
  BYTE answer[kPacketSize] = {};
  for (const ParamId id : ReadBackOrder(scope)) {
    const ParamRow& param = *FindParamRow(id);
    const ParamLimit* row = FindParamLimit(id);
    if (!row || !row->IsUsable() || !QueryParam(answer, param.letter, 0, camera, 0)) continue;
    if (param.readBack == ReadBack::kAsFlag) {
      StoreParam(param, camera, answer[2] ? 1 : 0);
      continue;
    }
    // Unlike the setter, the read-back does not clamp a far-edge camera ratio: it ignores one out of
    // range.
    const double value = WireValue(param.layout, answer);
    if (InParamRange(param, *row, value)) StoreParam(param, camera, value);
  }
}

// Byte 2 holds the value and byte 3 the type, with the reference level and position as 16-bit
// fields at 4 and 6; a failed query leaves the correction as it was.
void CTouchDevBase::ReadBackOffsetCorrection(int camera) {
  BYTE answer[kPacketSize] = {};
  if (!QueryParam(answer, 'p', 0, camera, 0)) return;
  OffsetCorrection& correction = m_offsetCorrection[camera];
  correction.offset_correct_type = answer[3];
  correction.offset_correct_value = answer[2];
  correction.offset_correct_reflevel = GetU16(answer, 4);
  correction.offset_correct_refpos = GetU16(answer, 6);
}

// Reads per-camera parameters and offset correction, then light lines, sensor-wide parameters,
// lens models, calibration and therm, all in one update-mode bracket; a failing step does not stop
// the later ones.
void CTouchDevBase::ReadAllParams() {
  SetUpdateMode(1);
  for (int camera = 0; camera < m_pSpec->cameraCount; ++camera) {
    ReadBackParams(ParamScope::kCamera, camera);
    // Read for every model, whatever its offset-correction row says.
    ReadBackOffsetCorrection(camera);
  }
  ReadLightLines(nullptr);
  ReadBackParams(ParamScope::kSensor, kCameraCommon);
  for (int camera = 0; camera < m_pSpec->cameraCount; ++camera) ReadLensModel(camera);

  // A calibration is taken only whole: a part that fails keeps every part as it was.
  CalibrationData calibration = m_calibration;
  if (ReadAngleCalibration(calibration.angle) && ReadPreciseCalTable(calibration.precise) &&
      ReadBasicCalTable(calibration.basic))
    m_calibration = calibration;

  ThermRecord therm{};
  // Therm settings are replaced only when every camera answered.
  if (ReadThermParams(therm)) m_therm = therm;
  SetUpdateMode(0);
}
