#pragma once

// The dialog templates, one register function per template file in this folder; all are called
// from InstallDialogTemplates.
namespace res {

void InstallHubDialog();
void InstallMonitorDialogs();
void InstallSensorAdjustDialog();
void InstallLightLineProgressDialog();
void InstallWaveViewDialogs();
void InstallMessageDialog();
void InstallCalibrationMarkDialogs();

}  // namespace res
