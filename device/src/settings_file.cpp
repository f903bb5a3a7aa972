/*
 * Holds the settings-file path and the program file version, and reads the calibration-generation
 * values from one INI section. Each value is read only when it lies in its range.
 */
#include "device/settings_file.h"

#include <string>

#include "device/file_probe.h"
#include "device/profile_values.h"
#include "plat/profile_read_scope.h"
#include "win/win_app.h"

namespace {

constexpr LPCWSTR kSection = u"CALIBRATION_DATA_GEN";

// A function-local static, so the string exists from its first use, whatever the order in which
// files are initialised.
std::u16string& ProgramFileVersion() {
  static std::u16string version;
  return version;
}

// Stores the key's value only when it lies within [lo, hi].
template <typename Field>
void ReadRanged(LPCWSTR key, LPCWSTR file, int lo, int hi, Field& field) {
  int value = 0;
  // A key that is absent or out of range leaves the field as it was: a marginX0 of 40000 is
  // ignored.
  if (ReadProfileInt(kSection, key, file, value) && value >= lo && value <= hi)
    field = static_cast<Field>(value);
}

}  // namespace

LPCWSTR GetSettingsFilePath() {
  const CWinApp* app = AfxGetApp();
  // Without an application object or a profile name the path is empty.
  return app && app->m_pszProfileName ? app->m_pszProfileName : u"";
}

void SetProgramFileVersion(LPCWSTR version) {
  // A null version is stored as an empty string.
  ProgramFileVersion() = version ? version : u"";
}

LPCWSTR GetProgramFileVersion() {
  return ProgramFileVersion().c_str();
}

int ReadCalibDataGen(LPCWSTR file, CalibGenState& state, bool forceAngleOff, bool readPreciseGrid) {
  // If the file cannot be opened, 0 is returned and the state is left untouched.
  if (!CanOpenForReading(file)) return 0;
  const plat::ProfileReadScope readOnce;  // the file is parsed once, not once per key

  int enable = 0;
  // Any nonzero value turns the angle on as 1.
  if (ReadProfileInt(kSection, u"enableAngle", file, enable)) state.enableAngle = enable != 0 ? 1 : 0;
  // forceAngleOff wins over whatever the file holds.
  if (forceAngleOff) state.enableAngle = 0;
  ReadRanged(u"marginX0", file, 0, 30000, state.marginX0);
  ReadRanged(u"marginX1", file, 0, 30000, state.marginX1);
  ReadRanged(u"marginY0", file, 0, 30000, state.marginY0);
  ReadRanged(u"marginY1", file, 0, 30000, state.marginY1);
  // The grid counts are read only on request, and only from 1 to 9.
  if (readPreciseGrid) {
    ReadRanged(u"preciseNx", file, 1, 9, state.preciseNx);
    ReadRanged(u"preciseNy", file, 1, 9, state.preciseNy);
  }
  return 1;
}
