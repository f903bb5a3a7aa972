/*
 * Declares the install functions of the dialog templates in the same order that
 * InstallDialogTemplates calls them, so the list also shows the registration order.
 */
#pragma once

// The dialog templates, one register function per template file in this folder; all are called
// from InstallDialogTemplates.
namespace res {

void InstallHubDialog();
void InstallMonitorDialogs();
void InstallSensorAdjustDialog();
void InstallDataSamplingDialog();
void InstallLightLineProgressDialog();
void InstallWaveViewDialogs();
void InstallParamMainDialog();
void InstallParamCommonDialog();
void InstallParamCaptureDialog();
void InstallParamScopeDialog();
void InstallParamThreshDialog();
void InstallParamLensDialog();
void InstallParamThermDialog();
void InstallParamOffsetCorrectionDialog();
// Registers the plot canvas template that the X-Y plot window also places, along with the quad
// view itself.
void InstallQuadViewDialogs();
void InstallXYPlotDialog();
void Install2DImageDialog();
void InstallMessageDialog();
void InstallCalibrationMarkDialogs();
void InstallCalibrationScreenDialogs();
void InstallFactorySettingsDialog();
void InstallCalcDebugDialog();
void InstallAllLineViewDialog();
void InstallSerialNumberInputDialog();
void InstallCcmHistogramDialogs();
// Registers the wizard in both English and Chinese.
void InstallTuningWizardDialogs();
void InstallCcmViewerDialogs();
void InstallParamLevelTrackingDialog();

}  // namespace res
