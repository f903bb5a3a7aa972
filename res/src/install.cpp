/*
 * Fills the resource registry for one program with, in order, the string tables, its version
 * block, the dialog templates, the icon, and then the calibration-mark and wizard bitmaps.
 */
#include "app_icon.h"
#include "cal_mark_bitmaps.h"
#include "dialog_templates.h"
#include "res/resources.h"
#include "res/wizard_bitmaps.h"
#include "string_tables.h"

namespace res {

void InstallResources(Program program) {
  InstallStringTables();
  // This is the only step that depends on the program argument.
  InstallVersionBlock(program);
  InstallDialogTemplates();
  InstallAppIcon();
  InstallCalMarkBitmaps();
  InstallWizardBitmaps();
}

// Calls every template installer declared in dialog_templates.h, once each and in declaration
// order.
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
  InstallCalibrationScreenDialogs();
  InstallFactorySettingsDialog();
  InstallCalcDebugDialog();
  InstallAllLineViewDialog();
  InstallSerialNumberInputDialog();
  InstallCcmHistogramDialogs();
  InstallTuningWizardDialogs();
  InstallCcmViewerDialogs();
  InstallParamLevelTrackingDialog();
}

// Registers the English, Japanese and Chinese tables. The Japanese and Chinese tables shown hold
// only entry 109, the language tag.
void InstallStringTables() {
  plat::registerStrings(plat::ResourceLanguage::English, englishStrings());
  plat::registerStrings(plat::ResourceLanguage::Japanese, japaneseStrings());
  plat::registerStrings(plat::ResourceLanguage::Chinese, chineseStrings());
}

}  // namespace res
