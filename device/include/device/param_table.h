#pragma once

// One row per parameter the sensor has: how it travels on the wire, where the device keeps it, how
// the read-back takes the sensor's answer, its parameter-file key and the event that announces its
// change. SetParam, GetParam, SetFloatParam, the read-back after open and after a flash load, and
// the parameter-file writer and loader all walk these rows; the model's limit table
// (model_tables.h) stays the source of which parameters a model has and their ranges.
#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>

#include "device/dev_records.h"
#include "device/param_types.h"
#include "engine/calc_records.h"
#include "win/types.h"

// Where a parameter's command goes.
enum class ParamScope : std::uint8_t {
  kSensor,       // the common address
  kCamera,       // the camera's address; SetParam refuses a camera the device lacks
  kGivenCamera,  // the address of the camera given (common for 255), stored only for a real camera
};

// What carries the value to the sensor.
enum class ParamCarrier : std::uint8_t {
  kCommand,           // its own letter, through SetParam
  kFloatCommand,      // its own letter with a float, through SetFloatParam
  kPeakRecord,        // the light-line record ('A', 'B'), through SetPeakRecord
  kOffsetCorrection,  // 'q' and 'p', through SetOffsetCorrectType and SetOffsetCorrection
};

// The value's bytes from byte 2 of the packet on, sent and answered alike (little-endian).
enum class WireLayout : std::uint8_t {
  kNone,        // carried in another record
  kByte,        // byte 2: the value's low byte
  kWord,        // bytes 2-3: the value's low 16 bits; an answer is read unsigned
  kSignedWord,  // bytes 2-3: the value's low 16 bits; an answer is read signed
  kFloat,       // bytes 2-5: an f32
};

// How the read-back after open and after a flash load takes the sensor's answer. A parameter is
// asked only when its limit row is usable.
enum class ReadBack : std::uint8_t {
  kNotAsked,
  kInRange,  // the answer in the row's layout, kept only inside the parameter's range
  kAsFlag,   // 1 when byte 2 is not 0, else 0; no range
};

// The range a value must lie in, taken from the model's limit row for the id.
enum class ParamRange : std::uint8_t {
  kLimitRow,  // [min, max] of the row
  // The far-edge cameras' distance ratio: [1/q, q] with q = max when max >= 2, else 1.5 (min is not
  // used). The setter clamps into it; the read-back ignores an answer outside it. Storing the ratio
  // places the far-edge cameras again.
  kFarCameraRatio,
};

// Where a parameter stands in a parameter file ([PARAMETERS]); "written" means by the writer, the
// loader reads every key that is present.
enum class FilePlace : std::uint8_t {
  kNotInFile,
  kCommonKey,              // the common paragraph, written on every model
  kCommonKeyIfUsable,      // the common paragraph, written when the model's row is usable
  kLevelLimitKeyIfUsable,  // a paragraph of its own after the common one, written when usable
  kReadOnlyKey,            // read when present, never written
  kCameraKey,              // each camera's paragraph (prefixed keys), written on every model
  kOffsetCorrectionKey,    // the camera's offset-correction paragraph, written when row 23 is usable
};

enum class EventTiming : std::uint8_t { kNone, kBeforeSend, kAfterSend };

// The event SetParam throws for a change, also when nothing is sent; a camera parameter's event
// carries the camera.
struct ParamEvent {
  int number;
  EventTiming timing;
};

// The level limits the sensor keeps for the level tracking: the device's own, outside the record
// table.
struct LevelLimits {
  std::uint16_t levelMinLimit = 160;
  float levelMaxminRatio = 8.0f;
};

// mlvl: kept as an unsigned word, given out (getter, file) sign-extended.
struct SignedWordField {
  std::uint16_t CalcParams::*member;
};

// The record field a parameter lands in. The camera records (CameraCaptureParams, CamCalcParams,
// OffsetCorrection) are the camera's; monostate: the value is kept elsewhere (the peak record).
using ParamField =
    std::variant<std::monostate, std::uint16_t CameraCaptureParams::*, std::int16_t CameraCaptureParams::*,
                 std::int32_t CameraCaptureParams::*, std::uint16_t CamCalcParams::*,
                 std::int16_t CamCalcParams::*, std::uint16_t DeviceCaptureParams::*,
                 float DeviceCaptureParams::*, std::uint16_t CalcParams::*, std::int16_t CalcParams::*,
                 SignedWordField, std::uint16_t LevelLimits::*, float LevelLimits::*,
                 std::uint8_t OffsetCorrection::*, std::uint16_t OffsetCorrection::*>;

struct ParamRow {
  ParamId id;
  ParamScope scope;
  ParamCarrier carrier;
  BYTE letter;  // 0 when another record carries the value
  WireLayout layout;
  ParamField field;
  ParamRange range;
  ReadBack readBack;
  LPCWSTR fileKey;  // after the camera prefix for camera places; null when not in files
  FilePlace filePlace;
  ParamEvent event;
};

// Every parameter, in the order of the parameter file's keys: the writer and the loader walk the
// rows in this order.
std::span<const ParamRow> ParamTable();
// Null for an id without a row.
const ParamRow* FindParamRow(int id);
// The order the read-back asks a camera's or the whole sensor's parameters in: the rows of that
// scope whose read-back is not kNotAsked.
std::span<const ParamId> ReadBackOrder(ParamScope scope);

// The peak record's keys (after the camera prefix) in file order, each with the row it belongs to:
// a peak-record row stands in the file as these keys.
using PeakRecordField = std::variant<std::int16_t PeakRecord::*, std::uint16_t PeakRecord::*>;
struct PeakRecordKey {
  ParamId id;
  LPCWSTR name;
  PeakRecordField field;
  bool fourPointsOnly;  // shift3 and peakseg2
};
std::span<const PeakRecordKey> PeakRecordKeys();
int PeakFieldValue(const PeakRecordField& field, const PeakRecord& record);
// The value's low 16 bits.
void StorePeakField(const PeakRecordField& field, PeakRecord& record, int value);

// The packet's value bytes for a layout, and an answer's value in it.
void PutWireValue(WireLayout layout, double value, BYTE packet[8]);
double WireValue(WireLayout layout, const BYTE answer[8]);

struct RatioBounds {
  double low;
  double high;
};
RatioBounds FarCameraRatioBounds(const ParamLimit& row);
// The value lies in the parameter's range under the model's row (signed comparison).
bool InParamRange(const ParamRow& param, const ParamLimit& row, double value);

// GetParam answers the whole numbers the record table holds (ids with their own integer command);
// the level limits are the device's own and the ratios are floats.
bool HasGetter(const ParamRow& row);

// The device's records one camera's parameter access may reach; the camera records are null for a
// whole-sensor access. Const records for reading only.
template <bool kConst>
struct BasicParamRecords {
  template <class T>
  using Ptr = std::conditional_t<kConst, const T*, T*>;
  Ptr<CameraCaptureParams> camera = nullptr;
  Ptr<CamCalcParams> cameraCalc = nullptr;
  Ptr<OffsetCorrection> correction = nullptr;
  Ptr<DeviceCaptureParams> device = nullptr;
  Ptr<CalcParams> calc = nullptr;
  Ptr<LevelLimits> levels = nullptr;
};
using ParamRecords = BasicParamRecords<false>;
using ConstParamRecords = BasicParamRecords<true>;

// The field's value widened to a double (whole numbers stay exact); 0 for monostate.
double ParamFieldValue(const ParamField& field, const ConstParamRecords& records);
double ParamFieldValue(const ParamField& field, const ParamRecords& records);
// Stores a value into the field: whole numbers keep their low bits as the field's width.
void StoreParamField(const ParamField& field, const ParamRecords& records, double value);
