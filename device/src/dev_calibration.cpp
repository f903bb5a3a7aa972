// The larger settings moved as letter sequences: calibration tables, lens models, light lines,
// therm values, and the update-mode bracket around the bulk writes.
#include <algorithm>

#include "device/calibration_data.h"
#include "device/packets.h"
#include "device/touch_dev_base.h"
#include "engine/calibration_transform.h"
#include "engine/fixed_math.h"
#include "lens_record.h"
#include "packet_fields.h"

using lens_record::kLensValues;
using lens_record::LensToCamera;
using packet_fields::GetF32;
using packet_fields::GetS16;
using packet_fields::GetU16;
using packet_fields::PutF32;
using packet_fields::PutU16;

namespace {

// Lens letters in the order they travel, with the index of the value in GetLensParams order
// (cp, p_h, x offset, phy0, a[0] to a[5]).
constexpr struct {
  BYTE letter;
  // This is the position in the GetLensParams values, so the third letter carries phy0 and the
  // fourth the x offset, the reverse of that order.
  int index;
} kLensLetters[kLensValues] = {{'S', 0}, {'T', 1}, {'R', 3}, {'U', 2}, {'V', 4},
                               {'W', 5}, {'X', 6}, {'Y', 7}, {'Z', 8}, {'[', 9}};

// Builds a packet addressed to one camera or to kCameraCommon under the letter; callers fill bytes
// 2 onward.
DeviceCommand Addressed(BYTE letter, int camera) {
  DeviceCommand packet;
  packet.InitAddressed(letter, 0, camera, 0);
  return packet;
}

// A table-node packet for the whole sensor: column and row go in bytes 2 and 3, and x and y in
// 16-bit fields at offsets 4 and 6, keeping only their low 16 bits.
DeviceCommand CellCommand(BYTE letter, int column, int row, unsigned x, unsigned y) {
  DeviceCommand packet = Addressed(letter, kCameraCommon);
  packet.bytes[2] = static_cast<BYTE>(column);
  packet.bytes[3] = static_cast<BYTE>(row);
  PutU16(packet.bytes.data(), 4, x & 0xFFFF);
  PutU16(packet.bytes.data(), 6, y & 0xFFFF);
  return packet;
}

// A record may carry grid sizes the table cannot hold; its nodes stop at the table's edge.
int NodesOf(int intervals, int gridMax) {
  // Example: with gridMax 32, a record of 40 intervals sends 33 nodes per axis, and one of 10
  // intervals sends 11.
  return std::min(intervals, gridMax) + 1;
}

}  // namespace

// Sends the same update-mode packet twice and does nothing without a HID link; the table, lens,
// 'm' and serial writes and ReadAllParams wrap their traffic between on and off.
void CTouchDevBase::SetUpdateMode(int on) {
  if (!HasHidLink()) return;
  DeviceCommand packet;
  packet.Init(DeviceCommand::kUpdateMode, on ? 1 : 0);
  SendCommand(packet.data());
  SendCommand(packet.data());
}

// Rebuilds m_calibration from m_calibDefaults, with the margins narrowed to int16; only with send
// does the sensor get a reset command, and no table is sent.
void CTouchDevBase::ResetCalibration(int send) {
  const CalibDefaults& d = m_calibDefaults;
  const CalMargins margins{static_cast<std::int16_t>(d.marginX0), static_cast<std::int16_t>(d.marginY0),
                           static_cast<std::int16_t>(d.marginX1), static_cast<std::int16_t>(d.marginY1)};
  CalInitDefaultData(d.preciseGrid, d.basicGrid, {d.areaMinX, d.areaMinY}, {d.areaMaxX, d.areaMaxY}, margins,
                     m_calibration);
  if (!send) return;
  DeviceCommand packet;
  packet.Init(DeviceCommand::kCalibrationReset, 0);
  SendCommand(packet.data());
}

// Stores the part in m_calibration and, with send, writes it to the sensor; the stored copy
// changes even if the send fails.
void CTouchDevBase::SetAngleParams(const CalAngleParam& part, int send) {
  m_calibration.angle = part;
  if (send) WriteAngleCalibration(part);
}

// Works like SetAngleParams; the write brackets itself in update mode.
void CTouchDevBase::SetPreciseTable(const CalPreciseParam& part, int send) {
  m_calibration.precise = part;
  if (send) WritePreciseCalTable(part);
}

void CTouchDevBase::SetBasicTable(const CalBasicParam& part, int send) {
  m_calibration.basic = part;
  if (send) WriteBasicCalTable(part);
}

// Sends two packets: '\\' with the enable flag, then ']' with the three deltas as 16-bit words at
// offsets 2, 4 and 6. The result reflects only the second send.
int CTouchDevBase::WriteAngleCalibration(const CalAngleParam& part) {
  DeviceCommand enable = Addressed('\\', kCameraCommon);
  enable.bytes[2] = part.bAngleEnb ? 1 : 0;
  SendCommand(enable.data());
  DeviceCommand deltas = Addressed(']', kCameraCommon);
  PutU16(deltas.bytes.data(), 2, static_cast<std::uint16_t>(part.dDeltaL));
  PutU16(deltas.bytes.data(), 4, static_cast<std::uint16_t>(part.dDeltaR));
  PutU16(deltas.bytes.data(), 6, static_cast<std::uint16_t>(part.dDeltaD));
  return SendCommand(deltas.data()) ? 1 : 0;
}

// Sends the grid size, then every node, all in update mode; x is sent as a 16-bit pattern, so a
// negative x such as -5 travels as 0xFFFB and is read back signed.
void CTouchDevBase::WritePreciseCalTable(const CalPreciseParam& part) {
  SetUpdateMode(1);
  DeviceCommand grid = Addressed('^', kCameraCommon);
  grid.bytes[2] = part.nx1;
  grid.bytes[3] = part.ny1;
  SendCommand(grid.data());
  // Rows go in the outer loop and columns in the inner, the same order in which
  // ReadPreciseCalTable queries them.
  for (int row = 0; row < NodesOf(part.ny1, kPreciseGridMax); ++row) {
    for (int column = 0; column < NodesOf(part.nx1, kPreciseGridMax); ++column) {
      const CalDevPoint& node = part.devTbl[row][column];
      SendCommand(CellCommand('_', column, row, static_cast<std::uint16_t>(node.x), node.y).data());
    }
  }
  SetUpdateMode(0);
}

// The order is grid size (0x60), lower corner 'b', upper corner 'c', then each node 'a', which is
// also the order ReadBasicCalTable reads them back.
void CTouchDevBase::WriteBasicCalTable(const CalBasicParam& part) {
  SetUpdateMode(1);
  DeviceCommand grid = Addressed(0x60, kCameraCommon);
  grid.bytes[2] = part.nx2;
  grid.bytes[3] = part.ny2;
  SendCommand(grid.data());
  DeviceCommand corner = Addressed('b', kCameraCommon);
  PutU16(corner.bytes.data(), 2, static_cast<std::uint16_t>(part.devMin.x));
  PutU16(corner.bytes.data(), 4, part.devMin.y);
  SendCommand(corner.data());
  corner = Addressed('c', kCameraCommon);
  PutU16(corner.bytes.data(), 2, static_cast<std::uint16_t>(part.devMax.x));
  PutU16(corner.bytes.data(), 4, part.devMax.y);
  SendCommand(corner.data());
  for (int row = 0; row < NodesOf(part.ny2, kBasicGridMax); ++row) {
    for (int column = 0; column < NodesOf(part.nx2, kBasicGridMax); ++column) {
      const CalHiPoint& node = part.hiTbl[row][column];
      SendCommand(CellCommand('a', column, row, node.x, node.y).data());
    }
  }
  SetUpdateMode(0);
}

// Asks for one node of the precise ('_') or basic ('a') table by column and row, then fetches the
// answer as a feature report; out is zeroed first and receives the report from its second byte, so
// out[0] is the letter and the node values sit at 4 and 6.
int CTouchDevBase::QueryTableCell(BYTE out[8], BYTE letter, int column, int row, int sub) {
  std::fill(out, out + kPacketSize, 0);
  if (!HasHidLink() || (letter != '_' && letter != 'a')) return 0;
  const BYTE query[kPacketSize] = {DeviceQuery::kMarker, letter, MakeAddressByte(0, kCameraCommon, sub),
                                   static_cast<BYTE>(column), static_cast<BYTE>(row)};
  if (!SendCommand(query)) return 0;
  BYTE report[kFeatureReportSize] = {};
  // An answer under another letter counts as a failure.
  if (!GetHidLink()->GetFeature(report, kFeatureReportSize) || report[1] != letter) return 0;
  std::copy(report + 1, report + kFeatureReportSize, out);
  return 1;
}

// Fields are written as each packet arrives, so a failure on ']' leaves out partly updated.
int CTouchDevBase::ReadAngleCalibration(CalAngleParam& out) {
  BYTE answer[kPacketSize] = {};
  if (!QueryParam(answer, '\\', 0, kCameraCommon, 0)) return 0;
  out.bAngleEnb = answer[2] ? 1 : 0;
  if (!QueryParam(answer, ']', 0, kCameraCommon, 0)) return 0;
  out.dDeltaL = GetS16(answer, 2);
  out.dDeltaR = GetS16(answer, 4);
  out.dDeltaD = GetS16(answer, 6);
  return 1;
}

int CTouchDevBase::ReadPreciseCalTable(CalPreciseParam& out) {
  BYTE answer[kPacketSize] = {};
  if (!QueryParam(answer, '^', 0, kCameraCommon, 0)) return 0;
  // A grid larger than the table is rejected before any node is read.
  if (answer[2] > kPreciseGridMax || answer[3] > kPreciseGridMax) return 0;
  out.nx1 = answer[2];
  out.ny1 = answer[3];
  // Nodes run 0 to ny1 by 0 to nx1, so a grid of nx1 4 and ny1 3 takes 5 times 4, or 20, queries.
  for (int row = 0; row <= out.ny1; ++row) {
    for (int column = 0; column <= out.nx1; ++column) {
      if (!QueryTableCell(answer, '_', column, row, 0)) return 0;
      // x is read signed and y unsigned, matching how WritePreciseCalTable sent them.
      out.devTbl[row][column] = {GetS16(answer, 4), GetU16(answer, 6)};
    }
  }
  return 1;
}

// Follows the same steps as the precise read plus both corners; both coordinates of a basic node
// are read unsigned.
int CTouchDevBase::ReadBasicCalTable(CalBasicParam& out) {
  BYTE answer[kPacketSize] = {};
  if (!QueryParam(answer, 0x60, 0, kCameraCommon, 0)) return 0;
  if (answer[2] > kBasicGridMax || answer[3] > kBasicGridMax) return 0;
  out.nx2 = answer[2];
  out.ny2 = answer[3];
  if (!QueryParam(answer, 'b', 0, kCameraCommon, 0)) return 0;
  out.devMin = {GetS16(answer, 2), GetU16(answer, 4)};
  if (!QueryParam(answer, 'c', 0, kCameraCommon, 0)) return 0;
  out.devMax = {GetS16(answer, 2), GetU16(answer, 4)};
  for (int row = 0; row <= out.ny2; ++row) {
    for (int column = 0; column <= out.nx2; ++column) {
      if (!QueryTableCell(answer, 'a', column, row, 0)) return 0;
      out.hiTbl[row][column] = {GetU16(answer, 4), GetU16(answer, 6)};
    }
  }
  return 1;
}

// Decodes the ten values into the camera's parameters and refreshes its derived lens work data
// whether or not send is set; a camera that is not a device camera is ignored.
void CTouchDevBase::SetLensParams(int camera, const float lens[10], int send) {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return;
  LensToCamera(lens, m_calcParams.cam[camera]);
  ConvertLensParams(m_calcParams.cam[camera], m_calcWork.lens[camera]);
  if (send) WriteLensModel(camera);
}

// Takes the current values from GetLensParams and sends one float packet per letter, in
// kLensLetters order, in update mode.
void CTouchDevBase::WriteLensModel(int camera) {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return;
  float values[kLensValues];
  GetLensParams(camera, values);
  SetUpdateMode(1);
  for (const auto& lens : kLensLetters) {
    DeviceCommand packet = Addressed(lens.letter, camera);
    PutF32(packet.bytes.data(), 2, values[lens.index]);
    SendCommand(packet.data());
  }
  SetUpdateMode(0);
}

// Queries all ten letters even after a miss, but adopts the lens only when every answer came and
// IsUsableLens accepts it; otherwise the camera's parameters and work data stay unchanged.
int CTouchDevBase::ReadLensModel(int camera) {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return 0;
  float values[kLensValues] = {};
  bool complete = true;
  for (const auto& lens : kLensLetters) {
    BYTE answer[kPacketSize] = {};
    if (QueryParam(answer, lens.letter, 0, camera, 0))
      values[lens.index] = GetF32(answer, 2);
    else
      complete = false;
  }
  if (!complete) return 0;
  // An answer no lens can have (not a number, or beyond the fixed-point lens) is no lens read.
  CamCalcParams cam = m_calcParams.cam[camera];
  // The copy keeps the camera's other fields, and the live parameters change only after the check
  // passes.
  LensToCamera(values, cam);
  if (!IsUsableLens(cam)) return 0;
  m_calcParams.cam[camera] = cam;
  ConvertLensParams(m_calcParams.cam[camera], m_calcWork.lens[camera]);
  return 1;
}

// Sends the segments, then the vertical position and shifts, one byte each; a negative shift goes
// as its two's-complement byte and is read back as int8.
void CTouchDevBase::WriteLightLines(int camera, const PeakRecord& record) {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return;
  DeviceCommand segments = Addressed(DeviceCommand::kPeakSegment, camera);
  segments.bytes[2] = static_cast<BYTE>(record.peakseg);
  segments.bytes[3] = static_cast<BYTE>(record.peakseg2);
  SendCommand(segments.data());
  DeviceCommand position = Addressed(DeviceCommand::kPeakPosition, camera);
  position.bytes[2] = static_cast<BYTE>(record.vpos);
  position.bytes[3] = static_cast<BYTE>(record.shift0);
  position.bytes[4] = static_cast<BYTE>(record.shift1);
  position.bytes[5] = static_cast<BYTE>(record.shift2);
  position.bytes[6] = static_cast<BYTE>(record.shift3);
  SendCommand(position.data());
  // The sensor measures the new line afresh; the old status no longer belongs to it.
  m_lightLineStatus[camera].Clear();
}

// For each camera, reads both packets into a copy of the stored record and stores it without
// sending; a camera whose query fails keeps its record and sets the result to 0, but the other
// cameras are still read.
int CTouchDevBase::ReadLightLines(int* changed) {
  if (changed) *changed = 0;
  int result = 1;
  for (int camera = 0; camera < m_pSpec->cameraCount; ++camera) {
    const PeakRecord& stored = m_camParams[camera].peak;
    PeakRecord record = stored;
    BYTE answer[kPacketSize] = {};
    if (!QueryParam(answer, DeviceCommand::kPeakSegment, 0, camera, 0)) {
      result = 0;
      continue;
    }
    record.peakseg = answer[2];
    record.peakseg2 = answer[3];
    if (!QueryParam(answer, DeviceCommand::kPeakPosition, 0, camera, 0)) {
      result = 0;
      continue;
    }
    record.vpos = answer[2];
    record.shift0 = static_cast<std::int8_t>(answer[3]);
    record.shift1 = static_cast<std::int8_t>(answer[4]);
    record.shift2 = static_cast<std::int8_t>(answer[5]);
    record.shift3 = static_cast<std::int8_t>(answer[6]);
    bool differs = record.vpos != stored.vpos || record.shift0 != stored.shift0 ||
                   record.shift1 != stored.shift1 || record.shift2 != stored.shift2 ||
                   record.peakseg != stored.peakseg;
    // peakseg2 and shift3 count as a change only on models with four light-line points; on others
    // a difference there is stored but not reported.
    if (HasFourLightLinePoints())
      differs = differs || record.peakseg2 != stored.peakseg2 || record.shift3 != stored.shift3;
    if (differs && changed) *changed = 1;
    SetPeakRecord(camera, record, 0);
  }
  return result;
}

// Type 0 stores zero for both values whatever p holds; thermType is one field for all cameras, so
// the latest call sets it for every camera.
void CTouchDevBase::SetThermParams(int camera, WORD type, const WORD p[2], int send) {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return;
  m_therm.thermType = type;
  ThermCamera& cam = m_therm.cam[camera];
  cam.thermP1 = type ? p[0] : 0;
  cam.thermP2 = type ? p[1] : 0;
  if (send) {
    DeviceCommand packet = Addressed('n', camera);
    PutU16(packet.bytes.data(), 2, type);
    PutU16(packet.bytes.data(), 4, cam.thermP1);
    PutU16(packet.bytes.data(), 6, cam.thermP2);
    SendCommand(packet.data());
  }
  // The event is raised whether or not anything was sent.
  ThrowDeviceEvent(EBC_THERM_CHANGED);
}

// Applies and sends the record camera by camera, so EBC_THERM_CHANGED is raised once per camera.
void CTouchDevBase::SetThermParamAll(const ThermRecord& record) {
  for (int camera = 0; camera < m_pSpec->cameraCount; ++camera) {
    const WORD p[2] = {record.cam[camera].thermP1, record.cam[camera].thermP2};
    SetThermParams(camera, record.thermType, p, 1);
  }
}

int CTouchDevBase::ReadThermParams(ThermRecord& out) {
  int result = 1;
  for (int camera = 0; camera < m_pSpec->cameraCount; ++camera) {
    BYTE answer[kPacketSize] = {};
    if (!QueryParam(answer, 'n', 0, camera, 0)) {
      result = 0;
      continue;
    }
    const WORD type = GetU16(answer, 2);
    // An answer of type 0 resets all of out, values from earlier cameras included, and the loop
    // goes on with the next camera.
    if (type == 0) {
      out = ThermRecord{};
      continue;
    }
    out.thermType = type;
    out.cam[camera].thermP1 = GetU16(answer, 4);
    out.cam[camera].thermP2 = GetU16(answer, 6);
  }
  return result;
}

// Reads into a fresh record and copies it to out only if every camera answered, so a failure
// leaves out untouched.
int CTouchDevBase::ReadThermValues(ThermRecord& out) {
  ThermRecord copy{};
  int result = 1;
  for (int camera = 0; camera < m_pSpec->cameraCount; ++camera) {
    BYTE answer[kPacketSize] = {};
    if (!QueryParam(answer, 'o', 0, camera, 0)) {
      result = 0;
      continue;
    }
    copy.thermType = GetU16(answer, 2);
    copy.cam[camera].thermP1 = GetU16(answer, 4);
    copy.cam[camera].thermP2 = GetU16(answer, 6);
  }
  if (result) out = copy;
  return result;
}

// Sends one byte under 'm' for the whole sensor, in update mode.
void CTouchDevBase::SetParamM(BYTE value) {
  SetUpdateMode(1);
  DeviceCommand packet = Addressed('m', kCameraCommon);
  packet.bytes[2] = value;
  SendCommand(packet.data());
  SetUpdateMode(0);
}
