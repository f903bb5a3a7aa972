#include "app_icon.h"
#include "cal_mark_bitmaps.h"
#include "dialog_templates.h"
#include "res/resources.h"
#include "string_tables.h"

namespace res {

void InstallResources(Program program) {
  InstallStringTables();
  InstallVersionBlock(program);
  InstallDialogTemplates();
  InstallAppIcon();
  InstallCalMarkBitmaps();
}

void InstallDialogTemplates() {
  InstallHubDialog();
  InstallMonitorDialogs();
  InstallSensorAdjustDialog();
  InstallDataSamplingDialog();
  InstallLightLineProgressDialog();
  InstallWaveViewDialogs();
  InstallParamMainDialog();
  InstallParamCommonDialog();
  InstallParamCaptureDialog();
  InstallParamScopeDialog();
  InstallParamThreshDialog();
  InstallParamLensDialog();
  InstallParamThermDialog();
  InstallParamOffsetCorrectionDialog();
  InstallQuadViewDialogs();
  InstallXYPlotDialog();
  Install2DImageDialog();
  InstallMessageDialog();
  InstallCalibrationMarkDialogs();
  InstallFactorySettingsDialog();
  InstallCalcDebugDialog();
  InstallAllLineViewDialog();
  InstallSerialNumberInputDialog();
  InstallCcmHistogramDialogs();
  InstallCcmViewerDialogs();
  InstallParamLevelTrackingDialog();
}

void InstallStringTables() {
  plat::registerStrings(plat::ResourceLanguage::English, englishStrings());
  plat::registerStrings(plat::ResourceLanguage::Japanese, japaneseStrings());
  plat::registerStrings(plat::ResourceLanguage::Chinese, chineseStrings());
}

}  // namespace res
