/*
 * Describes every device parameter in one constant table and gives the code that reads and writes
 * those parameters through it. Each row records a parameter's scope, how it travels, its wire
 * layout, the record member that holds it, how its range is checked, how it is read back, where it
 * sits in the settings file and which event it raises. Lookup functions return the table, find a
 * row by id, give each scope's query order and list the peak-record keys. Values reach their
 * records through member pointers held in variants, and the owning record is chosen by type.
 * PutWireValue and WireValue move a value into or out of an 8-byte packet from byte 2 onward.
 * InParamRange checks a value against a limit row.
 */
#include "device/param_table.h"

#include <cstdint>

#include "device/events.h"
#include "packet_fields.h"

namespace {

using enum ParamScope;
using enum ParamCarrier;
using enum WireLayout;
using enum ReadBack;
using enum ParamRange;
using enum FilePlace;

// Event number 0 with no timing, used by every row that raises nothing.
constexpr ParamEvent kNoEvent{0, EventTiming::kNone};
// The views redraw the detection window before the sensor hears of it.
constexpr ParamEvent kLineRangeChanged{EBC_LINE_RANGE_CHANGED, EventTiming::kBeforeSend};
// Unlike the line-range event, this event and the next are timed after the send.
constexpr ParamEvent kMlvlChanged{EBC_MLVL_CHANGED, EventTiming::kAfterSend};
constexpr ParamEvent kDlvlShChanged{EBC_DLVL_SH_CHANGED, EventTiming::kAfterSend};
// mlvl is stored as an unsigned word but wrapped here so that FieldValue reads it as signed: a
// stored 0xFFFF reads as -1, and StoreParamField writes -1 back as 0xFFFF.
constexpr ParamField kMlvlField = SignedWordField{&CalcParams::mlvl};
// An empty field for the rows carried in the peak record; their values go through kPeakKeys and
// the peak-field functions instead of a record member.
constexpr ParamField kInPeakRecord{};

// The file's order: the common paragraph's keys, the level limits, then a camera's paragraph, its
// offset correction and the parameters no file holds. The detection values (dlvl, dlvl_sh, hlvl)
// are kept as signed words but travel and are read back as unsigned words.
constexpr ParamRow kRows[] = {
    // id, scope, carrier, letter, layout, field, range, read-back, file key, file place, event
    {EPRM_INTERVAL, kSensor, kCommand, 'K', kWord, &DeviceCaptureParams::interval, kLimitRow, kInRange,
     u"interval", kCommonKey, kNoEvent},
    {EPRM_LED_INTENSITY, kSensor, kCommand, 'f', kByte, &DeviceCaptureParams::led_intensity, kLimitRow,
     kInRange, u"led_intensity", kCommonKey, kNoEvent},
    {EPRM_MLVL, kSensor, kCommand, 'L', kWord, kMlvlField, kLimitRow, kInRange, u"mlvl", kCommonKey,
     kMlvlChanged},
    {EPRM_X_MIN, kSensor, kCommand, 'g', kSignedWord, &CalcParams::x_min, kLimitRow, kInRange, u"x_min",
     kCommonKey, kNoEvent},
    {EPRM_X_MAX, kSensor, kCommand, 'h', kSignedWord, &CalcParams::x_max, kLimitRow, kInRange, u"x_max",
     kCommonKey, kNoEvent},
    {EPRM_Y_MIN, kSensor, kCommand, 'i', kWord, &CalcParams::y_min, kLimitRow, kInRange, u"y_min", kCommonKey,
     kNoEvent},
    {EPRM_Y_MAX, kSensor, kCommand, 'j', kWord, &CalcParams::y_max, kLimitRow, kInRange, u"y_max", kCommonKey,
     kNoEvent},
    {EPRM_LEVEL_MIN_LIMIT, kSensor, kCommand, 'r', kWord, &LevelLimits::levelMinLimit, kLimitRow, kInRange,
     u"level_min_limit", kLevelLimitKeyIfUsable, kNoEvent},
    {EPRM_LEVEL_MAXMIN_RATIO, kSensor, kFloatCommand, 's', kFloat, &LevelLimits::levelMaxminRatio, kLimitRow,
     kInRange, u"level_maxmin_ratio", kReadOnlyKey, kNoEvent},
    {EPRM_VERTICAL_RATIO, kSensor, kFloatCommand, 'w', kFloat, &DeviceCaptureParams::vertical_ratio,
     kFarCameraRatio, kInRange, u"vertical_ratio", kCommonKeyIfUsable, kNoEvent},

    {EPRM_FIRST, kCamera, kCommand, 'M', kWord, &CamCalcParams::first, kLimitRow, kInRange, u"first",
     kCameraKey, kLineRangeChanged},
    {EPRM_LAST, kCamera, kCommand, 'N', kWord, &CamCalcParams::last, kLimitRow, kInRange, u"last", kCameraKey,
     kLineRangeChanged},
    {EPRM_VPOS, kCamera, kPeakRecord, 0, kNone, kInPeakRecord, kLimitRow, kNotAsked, nullptr, kCameraKey,
     kNoEvent},
    {EPRM_SHIFT, kCamera, kPeakRecord, 0, kNone, kInPeakRecord, kLimitRow, kNotAsked, nullptr, kCameraKey,
     kNoEvent},
    {EPRM_PEAKSEG, kCamera, kPeakRecord, 0, kNone, kInPeakRecord, kLimitRow, kNotAsked, nullptr, kCameraKey,
     kNoEvent},
    {EPRM_DLVL, kCamera, kCommand, 'O', kWord, &CamCalcParams::dlvl, kLimitRow, kInRange, u"dlvl", kCameraKey,
     kNoEvent},
    {EPRM_DLVL_SH, kCamera, kCommand, 'P', kWord, &CamCalcParams::dlvl_sh, kLimitRow, kInRange, u"dlvl_sh",
     kCameraKey, kDlvlShChanged},
    {EPRM_HLVL, kCamera, kCommand, 'Q', kWord, &CamCalcParams::hlvl, kLimitRow, kInRange, u"hlvl", kCameraKey,
     kNoEvent},
    {EPRM_GAIN, kCamera, kCommand, 'E', kWord, &CameraCaptureParams::gain, kLimitRow, kInRange, u"gain",
     kCameraKey, kNoEvent},
    {EPRM_OFFSET, kCamera, kCommand, 'F', kSignedWord, &CameraCaptureParams::offset, kLimitRow, kInRange,
     u"offset", kCameraKey, kNoEvent},
    {EPRM_INTEG_WIDTH, kCamera, kCommand, 'G', kWord, &CameraCaptureParams::integ_width, kLimitRow, kInRange,
     u"integ_width", kCameraKey, kNoEvent},
    {EPRM_VSMOOTHER, kCamera, kCommand, 'H', kWord, &CameraCaptureParams::vsmoother, kLimitRow, kInRange,
     u"vsmoother", kCameraKey, kNoEvent},
    // The type's setter takes 0 to 2 without the row; 'p' is read back for every model.
    {EPRM_OFFSET_CORRECT_TYPE, kCamera, kOffsetCorrection, 0, kNone, &OffsetCorrection::offset_correct_type,
     kLimitRow, kNotAsked, u"offset_correct_type", kOffsetCorrectionKey, kNoEvent},
    {EPRM_OFFSET_CORRECT_VALUE, kCamera, kOffsetCorrection, 0, kNone, &OffsetCorrection::offset_correct_value,
     kLimitRow, kNotAsked, u"offset_correct_value", kOffsetCorrectionKey, kNoEvent},
    {EPRM_OFFSET_CORRECT_REFLEVEL, kCamera, kOffsetCorrection, 0, kNone,
     &OffsetCorrection::offset_correct_reflevel, kLimitRow, kNotAsked, u"offset_correct_reflevel",
     kOffsetCorrectionKey, kNoEvent},
    {EPRM_OFFSET_CORRECT_REFPOS, kCamera, kOffsetCorrection, 0, kNone,
     &OffsetCorrection::offset_correct_refpos, kLimitRow, kNotAsked, u"offset_correct_refpos",
     kOffsetCorrectionKey, kNoEvent},
    {EPRM_HINVERT, kCamera, kCommand, 'I', kByte, &CameraCaptureParams::hinvert, kLimitRow, kAsFlag, nullptr,
     kNotInFile, kNoEvent},
    {EPRM_VINVERT, kCamera, kCommand, 'J', kByte, &CameraCaptureParams::vinvert, kLimitRow, kAsFlag, nullptr,
     kNotInFile, kNoEvent},
    {EPRM_LED_OFF, kCamera, kCommand, 'D', kByte, &CameraCaptureParams::ledOff, kLimitRow, kAsFlag, nullptr,
     kNotInFile, kNoEvent},
    // Every light line at once: the mask lands in the LED-off field of the camera given.
    {EPRM_ALL_LED_OFF, kGivenCamera, kCommand, 'x', kByte, &CameraCaptureParams::ledOff, kLimitRow, kNotAsked,
     nullptr, kNotInFile, kNoEvent},
};

// The read-back's own orders, not the file's: the open's queries go out in them.
constexpr ParamId kCameraReadBack[] = {EPRM_LED_OFF,   EPRM_GAIN,    EPRM_OFFSET,  EPRM_INTEG_WIDTH,
                                       EPRM_VSMOOTHER, EPRM_HINVERT, EPRM_VINVERT, EPRM_FIRST,
                                       EPRM_LAST,      EPRM_DLVL,    EPRM_DLVL_SH, EPRM_HLVL};
// ReadBackOrder returns this for kSensor. It lists the same ten sensor-scope rows as the table,
// but in query order.
constexpr ParamId kSensorReadBack[] = {EPRM_MLVL,          EPRM_X_MIN,           EPRM_X_MAX,
                                       EPRM_Y_MIN,         EPRM_Y_MAX,           EPRM_INTERVAL,
                                       EPRM_LED_INTENSITY, EPRM_LEVEL_MIN_LIMIT, EPRM_LEVEL_MAXMIN_RATIO,
                                       EPRM_VERTICAL_RATIO};

// One id can own several keys: EPRM_SHIFT has four and EPRM_PEAKSEG two. The last flag is set only
// on shift3 and peakseg2.
constexpr PeakRecordKey kPeakKeys[] = {
    {EPRM_VPOS, u"vpos", &PeakRecord::vpos, false},
    {EPRM_SHIFT, u"shift0", &PeakRecord::shift0, false},
    {EPRM_SHIFT, u"shift1", &PeakRecord::shift1, false},
    {EPRM_SHIFT, u"shift2", &PeakRecord::shift2, false},
    {EPRM_SHIFT, u"shift3", &PeakRecord::shift3, true},
    {EPRM_PEAKSEG, u"peakseg", &PeakRecord::peakseg, false},
    {EPRM_PEAKSEG, u"peakseg2", &PeakRecord::peakseg2, true},
};

// Declared only, so naming anything other than a data-member pointer fails to compile.
template <class T>
struct MemberOf;
// Splits a pointer to a member into its owning record type and its value type, so the visitors
// below can pick the record and the conversion.
template <class Record, class Value>
struct MemberOf<Value Record::*> {
  using RecordType = Record;
  using ValueType = Value;
};

// The record of the given type among the records.
template <class Record, bool kConst>
auto* RecordIn(const BasicParamRecords<kConst>& records) {
  // The branch is chosen at compile time. Any type not named above falls through to levels, so a
  // field of a new record type needs its own branch here.
  if constexpr (std::is_same_v<Record, CameraCaptureParams>)
    return records.camera;
  else if constexpr (std::is_same_v<Record, CamCalcParams>)
    return records.cameraCalc;
  else if constexpr (std::is_same_v<Record, OffsetCorrection>)
    return records.correction;
  else if constexpr (std::is_same_v<Record, DeviceCaptureParams>)
    return records.device;
  else if constexpr (std::is_same_v<Record, CalcParams>)
    return records.calc;
  else
    return records.levels;
}

// Templated on constness so the const and the mutable record sets share one reader.
template <bool kConst>
double FieldValue(const ParamField& field, const BasicParamRecords<kConst>& records) {
  return std::visit(
      [&](auto member) -> double {
        using Member = decltype(member);
        // A field with no member has no stored value and reads as 0.
        if constexpr (std::is_same_v<Member, std::monostate>) {
          return 0;
        } else if constexpr (std::is_same_v<Member, SignedWordField>) {
          // Reinterprets the CalcParams word as signed: 65535 becomes -1.
          return static_cast<std::int16_t>(RecordIn<CalcParams>(records)->*member.member);
        } else {
          // A plain member pointer finds its record through MemberOf, and the value widens to
          // double.
          return RecordIn<typename MemberOf<Member>::RecordType>(records)->*member;
        }
      },
      field);
}

}  // namespace

std::span<const ParamRow> ParamTable() {
  return kRows;
}

// Linear search. Each id appears once in kRows, so the first match is the only one; an unknown id
// gives nullptr.
const ParamRow* FindParamRow(int id) {
  for (const ParamRow& row : kRows)
    if (row.id == id) return &row;
  return nullptr;
}

// kGivenCamera, and any other scope, gets an empty span, so no queries go out for it.
std::span<const ParamId> ReadBackOrder(ParamScope scope) {
  if (scope == kCamera) return kCameraReadBack;
  if (scope == kSensor) return kSensorReadBack;
  return {};
}

std::span<const PeakRecordKey> PeakRecordKeys() {
  return kPeakKeys;
}

int PeakFieldValue(const PeakRecordField& field, const PeakRecord& record) {
  return std::visit([&](auto member) -> int { return record.*member; }, field);
}

// Visits the member pointer the field holds.
void StorePeakField(const PeakRecordField& field, PeakRecord& record, int value) {
  std::visit(
      [&](auto member) {
        auto& target = record.*member;
        // The int is converted to the member's own type, so a narrower member keeps only what that
        // type can hold.
        target = static_cast<std::remove_reference_t<decltype(target)>>(value);
      },
      field);
}

// The value starts at packet[2]; the other bytes are left as the caller set them.
void PutWireValue(WireLayout layout, double value, BYTE packet[8]) {
  switch (layout) {
    case kByte:
      // The value is truncated toward zero and its low 8 bits are kept: 300 goes out as 44.
      packet[2] = static_cast<BYTE>(static_cast<std::int64_t>(value));
      break;
    case kWord:
    case kSignedWord:
      // Both word layouts send the low 16 bits of the truncated value: -1 goes out as 0xFFFF, and
      // 70000 goes out as 4464.
      packet_fields::PutU16(packet, 2, static_cast<unsigned>(static_cast<std::int64_t>(value)) & 0xFFFF);
      break;
    case kFloat:
      packet_fields::PutF32(packet, 2, static_cast<float>(value));
      break;
    // kNone rows have no wire value, so nothing is written.
    case kNone:
      break;
  }
}

// Mirrors PutWireValue, except that the word layouts differ here: 0xFFFF reads as 65535 for kWord
// and as -1 for kSignedWord.
double WireValue(WireLayout layout, const BYTE answer[8]) {
  switch (layout) {
    case kByte:
      return answer[2];
    case kWord:
      return packet_fields::GetU16(answer, 2);
    case kSignedWord:
      return packet_fields::GetS16(answer, 2);
    case kFloat:
      return packet_fields::GetF32(answer, 2);
    case kNone:
      break;
  }
  // kNone, and any layout not listed, reads as 0.
  return 0;
}

RatioBounds FarCameraRatioBounds(const ParamLimit& row) {
  // A limit row's max of 2 or more is the ratio bound; anything smaller falls back to 1.5. The
  // bounds are symmetric in ratio, and row.min is not used: max 4 gives [0.25, 4], and max 1 gives
  // about [0.667, 1.5].
  const double q = row.max >= 2 ? row.max : 1.5;
  return {1.0 / q, q};
}

// Both ends are inclusive. kFarCameraRatio rows use the ratio bounds; every other row uses the
// limit row's min and max.
bool InParamRange(const ParamRow& param, const ParamLimit& row, double value) {
  if (param.range == kFarCameraRatio) {
    const RatioBounds bounds = FarCameraRatioBounds(row);
    return value >= bounds.low && value <= bounds.high;
  }
  return value >= row.min && value <= row.max;
}

// Only rows carried by a plain command have a getter. Float-command, peak-record and
// offset-correction rows have none, and neither do command rows whose field is a LevelLimits
// member, such as level_min_limit.
bool HasGetter(const ParamRow& row) {
  const bool levelLimit = std::holds_alternative<std::uint16_t LevelLimits::*>(row.field) ||
                          std::holds_alternative<float LevelLimits::*>(row.field);
  return row.carrier == kCommand && !levelLimit;
}

double ParamFieldValue(const ParamField& field, const ConstParamRecords& records) {
  return FieldValue(field, records);
}

double ParamFieldValue(const ParamField& field, const ParamRecords& records) {
  return FieldValue(field, records);
}

// Writes a double into the member the field names, converted to that member's type.
void StoreParamField(const ParamField& field, const ParamRecords& records, double value) {
  std::visit(
      [&](auto member) {
        using Member = decltype(member);
        // A field with no member stores nothing.
        if constexpr (std::is_same_v<Member, std::monostate>) {
          return;
        } else if constexpr (std::is_same_v<Member, SignedWordField>) {
          // The truncated value's low 16 bits are stored unsigned: -2 is kept as 65534, which
          // FieldValue reads back as -2.
          RecordIn<CalcParams>(records)->*member.member =
              static_cast<std::uint16_t>(static_cast<std::int64_t>(value));
        } else {
          using Value = typename MemberOf<Member>::ValueType;
          auto& target = RecordIn<typename MemberOf<Member>::RecordType>(records)->*member;
          // Floating members take the value as is. Integer members are truncated toward zero
          // through int64 first, so 3.9 becomes 3 and -3.9 becomes -3.
          if constexpr (std::is_floating_point_v<Value>)
            target = static_cast<Value>(value);
          else
            target = static_cast<Value>(static_cast<std::int64_t>(value));
        }
      },
      field);
}
