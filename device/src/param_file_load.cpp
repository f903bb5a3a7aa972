// Reading parameter files: each group of values goes through the device's setters and their
// limit checks, and the groups that only make sense whole are applied only when complete.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "device/calibration_data.h"
#include "device/file_probe.h"
#include "device/profile_values.h"
#include "device/therm_fixed.h"
#include "device/touch_dev_base.h"
#include "engine/fixed_math.h"
#include "lens_record.h"
#include "param_file_keys.h"
#include "plat/profile_read_scope.h"

using namespace param_file;

namespace {

// A number too large for an int is out of range: it leaves its value unchanged like a missing key.
std::optional<int> ReadInt(LPCWSTR section, LPCWSTR key, LPCWSTR path) {
  int value = 0;
  // Only kProfileIntRead counts as a value; any other result acts as a missing key.
  if (ReadProfileInt(section, key, path, value) != kProfileIntRead) return std::nullopt;
  return value;
}

std::optional<double> ReadDouble(LPCWSTR section, LPCWSTR key, LPCWSTR path) {
  double value = 0;
  if (!ReadProfileDouble(section, key, path, value)) return std::nullopt;
  return value;
}

// Out-of-range values are treated like missing keys. For example, a DrA_Nx of 0 abandons the
// precise table.
std::optional<int> ReadRanged(LPCWSTR section, LPCWSTR key, LPCWSTR path, int lo, int hi) {
  const std::optional<int> value = ReadInt(section, key, path);
  if (value && *value >= lo && *value <= hi) return value;
  return std::nullopt;
}

// The Same overloads let LoadCalibration skip sending groups whose values did not change.
bool Same(const CalDevPoint& a, const CalDevPoint& b) {
  return a.x == b.x && a.y == b.y;
}
bool Same(const CalHiPoint& a, const CalHiPoint& b) {
  return a.x == b.x && a.y == b.y;
}

bool Same(const CalAngleParam& a, const CalAngleParam& b) {
  return a.bAngleEnb == b.bAngleEnb && a.dDeltaL == b.dDeltaL && a.dDeltaR == b.dDeltaR &&
         a.dDeltaD == b.dDeltaD;
}

// Compares the full grid up to kPreciseGridMax, not only the nx1 by ny1 part in use.
bool Same(const CalPreciseParam& a, const CalPreciseParam& b) {
  if (a.nx1 != b.nx1 || a.ny1 != b.ny1) return false;
  for (int row = 0; row <= kPreciseGridMax; ++row)
    for (int column = 0; column <= kPreciseGridMax; ++column)
      if (!Same(a.devTbl[row][column], b.devTbl[row][column])) return false;
  return true;
}

bool Same(const CalBasicParam& a, const CalBasicParam& b) {
  if (!Same(a.devMin, b.devMin) || !Same(a.devMax, b.devMax) || a.nx2 != b.nx2 || a.ny2 != b.ny2)
    return false;
  for (int row = 0; row <= kBasicGridMax; ++row)
    for (int column = 0; column <= kBasicGridMax; ++column)
      if (!Same(a.hiTbl[row][column], b.hiTbl[row][column])) return false;
  return true;
}

// Copies only hiTbl and leaves the destination's devMin, devMax, nx2 and ny2 as they are.
void CopyTable(const CalBasicParam& from, CalBasicParam& to) {
  for (int row = 0; row <= kBasicGridMax; ++row)
    for (int column = 0; column <= kBasicGridMax; ++column) to.hiTbl[row][column] = from.hiTbl[row][column];
}

}  // namespace

void CTouchDevBase::LoadCameraGroup(LPCWSTR path, int camera, int send) {
  // The common group (254) carries unprefixed keys for every camera.
  const auto key = [&](LPCWSTR name) {
    return camera == kCameraEvery ? CString(name) : CameraKey(camera, name);
  };
  // Only camera-keyed parameters carried by plain commands pass here. A missing key leaves that
  // parameter unchanged.
  for (const ParamRow& param : ParamTable())
    if (param.filePlace == FilePlace::kCameraKey && param.carrier == ParamCarrier::kCommand)
      if (const auto value = ReadInt(kParameters, key(param.fileKey), path))
        SetParamCam(*value, param.id, camera);
  // The common group has no offset correction or peak record.
  if (camera == kCameraEvery) return;
  if (IsUsableParam(EPRM_OFFSET_CORRECT_TYPE)) LoadOffsetCorrection(path, camera);
  LoadPeakRecord(path, camera, send);
}

void CTouchDevBase::LoadOffsetCorrection(LPCWSTR path, int camera) {
  // The type is applied at once; the three values replace the current ones and go out together.
  OffsetCorrection wanted = m_offsetCorrection[camera];
  ParamRecords records{};
  records.correction = &wanted;
  for (const ParamRow& param : ParamTable()) {
    if (param.filePlace != FilePlace::kOffsetCorrectionKey) continue;
    const auto value = ReadInt(kParameters, CameraKey(camera, param.fileKey), path);
    if (!value) continue;
    if (param.id == EPRM_OFFSET_CORRECT_TYPE)
      SetOffsetCorrectType(camera, *value);
    else
      StoreParamField(param.field, records, *value);
  }
  // Called whether or not any value was found; with none, the current three values are passed back
  // unchanged.
  SetOffsetCorrection(camera, wanted.offset_correct_value, wanted.offset_correct_reflevel,
                      wanted.offset_correct_refpos);
}

void CTouchDevBase::LoadPeakRecord(LPCWSTR path, int camera, int send) {
  PeakRecord record{};
  for (const PeakRecordKey& key : PeakRecordKeys()) {
    // Keys marked fourPointsOnly are skipped on devices without four light-line points, so the
    // record can still be complete.
    if (key.fourPointsOnly && !HasFourLightLinePoints()) continue;
    const auto value = ReadInt(kParameters, CameraKey(camera, key.name), path);
    if (!value) return;  // an incomplete record would move the light line to a made-up place
    StorePeakField(key.field, record, *value);
  }
  // A complete record is still applied only if it validates.
  if (ValidatePeakRecord(record) == kPeakRecordValid) SetPeakRecord(camera, record, send);
}

void CTouchDevBase::LoadTherm(LPCWSTR path) {
  // Starting from the current record keeps every value that the file leaves out.
  ThermRecord therm = m_therm;
  if (const auto type = ReadInt(kParameters, u"thermType", path)) therm.thermType = static_cast<WORD>(*type);
  for (const int camera : kThermOrder) {
    // Cameras beyond cameraCount are skipped, so a two-camera model ignores the c and d keys.
    if (camera >= m_pSpec->cameraCount) continue;
    // A value the fixed point cannot hold is dropped rather than wrapped into a wrong correction.
    if (const auto p1 = ReadDouble(kParameters, CameraKey(camera, u"thermP1"), path))
      if (const auto fixed = FloatToFixed16(*p1)) therm.cam[camera].thermP1 = *fixed;
    if (const auto p2 = ReadDouble(kParameters, CameraKey(camera, u"thermP2"), path))
      if (const auto fixed = FloatToFixed16(*p2)) therm.cam[camera].thermP2 = *fixed;
  }
  // The whole record goes out once, even when only some values were read.
  SetThermParamAll(therm);
}

int CTouchDevBase::LoadParamFile(LPCWSTR path, int send) {
  // An unreadable path returns 0 before any setter runs.
  if (!CanOpenForReading(path)) return 0;
  // Hundreds of keys are read: the file is parsed once for all of them.
  const plat::ProfileReadScope readOnce;
  // A file with neither section (random bytes, UTF-16 text without its byte order mark, lines
  // ended by CR alone) is no parameter file: it fails before anything reaches the sensor.
  if (!ProfileSectionHasKeys(kParameters, path) && !ProfileSectionHasKeys(kCalibration, path)) return 0;
  ParamValue request;
  for (const ParamRow& param : ParamTable()) {
    // Only sensor-scoped rows with a file key are read here. Rows carried as floats use
    // SetFloatParam, and the others reuse the single ParamValue request.
    if (param.scope != ParamScope::kSensor || !param.fileKey) continue;
    if (param.carrier == ParamCarrier::kFloatCommand) {
      if (const auto value = ReadDouble(kParameters, param.fileKey, path))
        SetFloatParam(*value, param.id, kCameraCommon);
    } else if (const auto value = ReadInt(kParameters, param.fileKey, path)) {
      request.Set(*value, param.id, kCameraCommon);
      SetParam(request, send);
    }
  }

  // The unprefixed common group is applied before the camera groups, so a camera's own key is
  // applied after it.
  LoadCameraGroup(path, kCameraEvery, send);
  for (const int camera : kCameraOrder)
    if (camera < m_pSpec->cameraCount) LoadCameraGroup(path, camera, send);

  // The return values of the lens and calibration loads are ignored, so a rejected lens set does
  // not fail the whole load.
  LoadTherm(path);
  LoadLensParams(path);
  LoadCalibration(path, send);
  // One update event per camera after every group has been applied.
  for (int camera = 0; camera < m_pSpec->cameraCount; ++camera) ThrowDeviceEvent(EBC_PARAMS_UPDATED, camera);
  return 1;
}

int CTouchDevBase::LoadLensParams(LPCWSTR path) {
  if (!CanOpenForReading(path)) return 0;
  const plat::ProfileReadScope readOnce;
  // Zero-initialized, so index 2, the x offset that files do not hold, stays 0.
  float lens[kMaxCameras][lens_record::kLensValues] = {};
  for (const int camera : kCameraOrder) {
    if (camera >= m_pSpec->cameraCount) continue;
    for (const auto& key : kLensKeys) {
      const auto value = ReadDouble(kParameters, CameraKey(camera, key.name), path);
      // A single missing key rejects the whole lens set for every camera.
      if (!value) return 0;
      // The lens values are single precision: a number beyond its range is none the lens model
      // can hold.
      if (std::fabs(*value) > std::numeric_limits<float>::max()) return 0;
      lens[camera][key.index] = static_cast<float>(*value);
    }
    // A value beyond the fixed-point lens (an angle offset of 1000 rad) is none a lens can have.
    CamCalcParams cam{};
    lens_record::LensToCamera(lens[camera], cam);
    if (!IsUsableLens(cam)) return 0;
  }
  // Applied only after every camera has passed, so a bad later camera cannot leave earlier cameras
  // changed.
  for (const int camera : kCameraOrder)
    if (camera < m_pSpec->cameraCount) SetLensParams(camera, lens[camera], 1);
  return 1;
}

int CTouchDevBase::LoadCalibration(LPCWSTR path, int send) {
  if (!CanOpenForReading(path)) return 0;
  const plat::ProfileReadScope readOnce;

  CalAngleParam angle = m_calibration.angle;
  // Any nonzero value enables the angle correction.
  if (const auto enable = ReadInt(kCalibration, u"calAngleEnb", path)) angle.bAngleEnb = *enable != 0 ? 1 : 0;
  const auto deltaL = ReadInt(kCalibration, u"DrA_DeltaL", path);
  const auto deltaR = ReadInt(kCalibration, u"DrA_DeltaR", path);
  const auto deltaD = ReadInt(kCalibration, u"DrA_DeltaD", path);
  // The three deltas apply together or not at all.
  if (deltaL && deltaR && deltaD) {
    angle.dDeltaL = static_cast<std::int16_t>(*deltaL);
    angle.dDeltaR = static_cast<std::int16_t>(*deltaR);
    angle.dDeltaD = static_cast<std::int16_t>(*deltaD);
  }
  if (!Same(angle, m_calibration.angle)) SetAngleParams(angle, send);

  // Returning from the lambda drops the whole precise table. For example, nx 2 and ny 3 read the
  // section CAL_PRECISE_TBL_23, with rows 0 to 3 and columns 0 to 2 giving 12 nodes per axis, such
  // as DrA_X32.
  [&] {
    CalPreciseParam precise = m_calibration.precise;
    const auto nx = ReadRanged(kCalibration, u"DrA_Nx", path, 1, kPreciseGridMax);
    if (!nx) return;
    const auto ny = ReadRanged(kCalibration, u"DrA_Ny", path, 1, kPreciseGridMax);
    if (!ny) return;
    precise.nx1 = static_cast<BYTE>(*nx);
    precise.ny1 = static_cast<BYTE>(*ny);
    const CString section = PreciseSection(*nx, *ny);
    for (int row = 0; row <= *ny; ++row) {
      for (int column = 0; column <= *nx; ++column) {
        const auto x = ReadRanged(section, NodeKey(u"DrA_X", row, column), path, -32768, 32767);
        const auto y = ReadRanged(section, NodeKey(u"DrA_Y", row, column), path, 0, 65535);
        if (!x || !y) return;
        precise.devTbl[row][column] = {static_cast<std::int16_t>(*x), static_cast<std::uint16_t>(*y)};
      }
    }
    if (!Same(precise, m_calibration.precise)) SetPreciseTable(precise, send);
  }();

  CalBasicParam basic = m_calibration.basic;
  // The size comes from the current nx2 and ny2, clamped to kBasicGridMax; the file never changes
  // it.
  const int rows = std::min<int>(basic.ny2, kBasicGridMax);
  const int columns = std::min<int>(basic.nx2, kBasicGridMax);
  bool tableComplete = true;
  for (int row = 0; row <= rows && tableComplete; ++row) {
    for (int column = 0; column <= columns && tableComplete; ++column) {
      const auto x = ReadRanged(kBasicTable, NodeKey(u"DrA_X", row, column), path, 0, 65535);
      const auto y = ReadRanged(kBasicTable, NodeKey(u"DrA_Y", row, column), path, 0, 65535);
      tableComplete = x && y;
      if (tableComplete)
        basic.hiTbl[row][column] = {static_cast<std::uint16_t>(*x), static_cast<std::uint16_t>(*y)};
    }
  }
  // A gap anywhere restores the current table, so a partly read grid is never sent.
  if (!tableComplete) CopyTable(m_calibration.basic, basic);
  const auto minX = ReadRanged(kCalibration, u"areaMinX", path, -32768, 32767);
  const auto maxX = ReadRanged(kCalibration, u"areaMaxX", path, -32768, 32767);
  const auto minY = ReadRanged(kCalibration, u"areaMinY", path, 0, 65535);
  const auto maxY = ReadRanged(kCalibration, u"areaMaxY", path, 0, 65535);
  // Both ranges must be present and ordered. Otherwise even a completely read table is not sent.
  if (minX && maxX && *minX < *maxX && minY && maxY && *minY < *maxY) {
    basic.devMin = {static_cast<std::int16_t>(*minX), static_cast<std::uint16_t>(*minY)};
    basic.devMax = {static_cast<std::int16_t>(*maxX), static_cast<std::uint16_t>(*maxY)};
    if (!Same(basic, m_calibration.basic)) SetBasicTable(basic, send);
  }
  // Returns 1 once the file opens, whether or not any group was applied.
  return 1;
}
