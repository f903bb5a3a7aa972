#pragma once

// Names shared by the parameter-file writer and reader.
#include "win/cstring.h"

namespace param_file {

constexpr LPCWSTR kDeviceInfo = u"APP_DEVICE_INFO";
constexpr LPCWSTR kParameters = u"PARAMETERS";
constexpr LPCWSTR kCalibration = u"CALIBRATION";
constexpr LPCWSTR kBasicTable = u"CAL_BASIC_TBL";

// Camera groups of the file run L, R, C, D; the therm values R, L, C, D.
constexpr int kCameraOrder[] = {1, 0, 2, 3};
constexpr int kThermOrder[] = {0, 1, 2, 3};

// The key prefix of a camera: "r", "l", "c", "d".
inline CString CameraKey(int camera, LPCWSTR name) {
  constexpr char16_t kPrefixes[] = u"rlcd";
  return CString(kPrefixes[camera]) + name;
}

// "DrA_X" or "DrA_Y" followed by the row and column digits.
inline CString NodeKey(LPCWSTR axis, int row, int column) {
  CString key;
  key.Format(u"%s%d%d", axis, row, column);
  return key;
}

inline CString PreciseSection(int nx, int ny) {
  CString section;
  section.Format(u"CAL_PRECISE_TBL_%d%d", nx, ny);
  return section;
}

// The lens keys after the prefix, and the index of each value among the ten lens values
// (cp, p_h, x offset, phy0, a[0] to a[5]); the x offset is not kept in files.
constexpr struct {
  LPCWSTR name;
  int index;
} kLensKeys[] = {{u"cp", 0},   {u"p_h", 1},  {u"phy0", 3}, {u"a[0]", 4}, {u"a[1]", 5},
                 {u"a[2]", 6}, {u"a[3]", 7}, {u"a[4]", 8}, {u"a[5]", 9}};

}  // namespace param_file
