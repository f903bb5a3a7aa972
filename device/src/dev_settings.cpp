// The device's share of the settings file: the calibration-generation section it reads at every
// open, and the light-line keys it writes for the record.
#include "device/settings_file.h"
#include "device/touch_dev_base.h"
#include "plat/profile_write_scope.h"
#include "variant/build_variant.h"
#include "win/win_app.h"

int CTouchDevBase::LoadCalibDataGen(LPCWSTR settingsPath) {
  return ReadCalibDataGen(settingsPath, m_calibGen, kUseCalibAngleSetting, kReadPreciseGridSetting);
}

void CTouchDevBase::SaveLightLinesToIni(int camera, const PeakRecord& record) {
  camera = CamIndex(camera);
  if (!IsDeviceCamera(camera)) return;
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const LPCWSTR section = m_sectionNames.name[PrmSectionNames::kCameraR + camera];
  // The record's keys reach the file together: a save cut short must not leave a record made of
  // two. The keys are kept for the record only, so a failure is not reported.
  plat::ProfileWriteScope save;
  app->WriteProfileInt(section, u"vpos", record.vpos);
  app->WriteProfileInt(section, u"shift0", record.shift0);
  app->WriteProfileInt(section, u"shift1", record.shift1);
  app->WriteProfileInt(section, u"shift2", record.shift2);
  if (HasFourLightLinePoints()) app->WriteProfileInt(section, u"shift3", record.shift3);
  app->WriteProfileInt(section, u"peakseg", record.peakseg);
  if (HasFourLightLinePoints()) app->WriteProfileInt(section, u"peakseg2", record.peakseg2);
  save.commit();
}
