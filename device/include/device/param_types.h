#pragma once

// Parameter ids, requests and the rows of a model's limit table. A setter checks the camera, the
// model's row for the id and its range before it stores and sends anything.
#include <cstdint>

// The ids 1 to 30; the names in brackets are the parameter-file keys.
enum ParamId : std::int32_t {
  EPRM_NONE = 0,  // ends a limit table
  EPRM_GAIN = 1,
  EPRM_OFFSET = 2,
  EPRM_INTEG_WIDTH = 3,
  EPRM_VSMOOTHER = 4,
  EPRM_HINVERT = 5,
  EPRM_VINVERT = 6,
  EPRM_LED_OFF = 7,
  EPRM_INTERVAL = 8,
  EPRM_LED_INTENSITY = 9,
  EPRM_VPOS = 10,     // limits only: the value travels in the peak record
  EPRM_SHIFT = 11,    // limits only
  EPRM_PEAKSEG = 12,  // limits only
  EPRM_MLVL = 13,
  EPRM_X_MIN = 14,
  EPRM_X_MAX = 15,
  EPRM_Y_MIN = 16,
  EPRM_Y_MAX = 17,
  EPRM_FIRST = 18,
  EPRM_LAST = 19,
  EPRM_DLVL = 20,
  EPRM_DLVL_SH = 21,
  EPRM_HLVL = 22,
  EPRM_OFFSET_CORRECT_TYPE = 23,
  EPRM_OFFSET_CORRECT_VALUE = 24,
  EPRM_OFFSET_CORRECT_REFLEVEL = 25,
  EPRM_OFFSET_CORRECT_REFPOS = 26,
  EPRM_LEVEL_MIN_LIMIT = 27,
  EPRM_LEVEL_MAXMIN_RATIO = 28,
  EPRM_VERTICAL_RATIO = 29,
  EPRM_ALL_LED_OFF = 30,
};

// How the tool may use a parameter on a model.
enum ParamAccess : std::int32_t {
  EPRM_ACCESS_NONE = 0,      // not on this model: every setter refuses
  EPRM_ACCESS_HIDDEN = 1,    // supported, never shown on a parameter page
  EPRM_ACCESS_READONLY = 2,  // shown, not editable
  EPRM_ACCESS_EDIT = 3,      // shown and editable
};

// Camera indices beside 0 to 3.
constexpr std::int32_t kCameraCommon = 255;
constexpr std::int32_t kCameraEvery = 254;  // understood by SetParamCam only

// One row of a model's limit table; the table ends with a row whose id is 0.
struct ParamLimit {
  std::int32_t id;
  std::int32_t access;
  std::int32_t min;  // inclusive
  std::int32_t max;  // inclusive

  // The row exists on the model and the tool may use it.
  bool IsUsable() const { return access >= EPRM_ACCESS_HIDDEN && access <= EPRM_ACCESS_EDIT; }
};

// A request to SetParam.
struct ParamValue {
  ParamValue() { Clear(); }
  void Clear() {
    id = EPRM_NONE;
    camera = kCameraCommon;
    value = 0;
  }
  void Set(std::int32_t newValue, std::int32_t newId, std::int32_t newCamera) {
    Clear();
    id = newId;
    camera = newCamera;
    value = newValue;
  }

  std::int32_t id;
  std::int32_t camera;
  std::int32_t value;
};
