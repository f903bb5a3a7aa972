/*
 * Fills the hub's factory table, binding each slot to a factory for its window class, then
 * registers the light-line progress runner. RunProgram calls it once, after the resources are
 * installed and before the first window slot is chosen and the application runs. Every slot a
 * window may open is therefore filled by the time any window opens.
 */
#include "app/dbg_adjust2_dlg.h"
#include "app/hub_factory.h"
#include "app/hub_messages.h"
#include "app/img_view_2d_dlg.h"
#include "app/light_line_progress_runner.h"
#include "app/lumetra_dlg.h"
#include "app/quad_demo_view_dlg.h"
#include "app/sensor_wave_view_dlg.h"
#include "app/sensor_wave_view_q.h"
#include "app/touch_mon_dlg.h"
#include "app/xy_plot_dlg.h"
#include "programs/program_start.h"
#include "tools/all_line_view_dlg.h"
#include "tools/ccm_view_conn_dlg.h"
#include "tools/dbg_adjust_dlg.h"
#include "tools/dbg_calc_dlg.h"
#include "tools/factory_settings_dlg.h"
#include "tools/lt_adjust_progress_dlg.h"
#include "tools/param_main_dlg.h"
#include "tuning/setting_panel_dlg.h"
#include "tuning/tuning_wiz_dlg.h"

// One line per slot whose window class exists; a slot without a line gets the placeholder
// window of its template. When a window class is ready, include its header and add:
//   SetHubWindowFactory(HUB_SLOT_<slot>, MakeHubWindowFactory<CClassName>());
void InstallHubWindows() {
  // CLumetraDlg fills the monitor slot, which FirstWindowName names when the build's first window
  // is not the wizard.
  SetHubWindowFactory(HUB_SLOT_MONITOR, MakeHubWindowFactory<CLumetraDlg>());
  SetHubWindowFactory(HUB_SLOT_SENSOR_ADJUST, MakeHubWindowFactory<CTouchMonDlg>());
  SetHubWindowFactory(HUB_SLOT_2D_IMAGE, MakeHubWindowFactory<C2DImgViewDlg>());
  SetHubWindowFactory(HUB_SLOT_WAVE_VIEW, MakeHubWindowFactory<CSensorWaveViewDlg>());
  SetHubWindowFactory(HUB_SLOT_PARAMETERS, MakeHubWindowFactory<CParamMainDlg>());
  SetHubWindowFactory(HUB_SLOT_WAVE_VIEW_Q, MakeHubWindowFactory<CSensorWaveViewQ>());
  SetHubWindowFactory(HUB_SLOT_QUAD_DEMO, MakeHubWindowFactory<CQuadDemoViewDlg>());
  SetHubWindowFactory(HUB_SLOT_FACTORY, MakeHubWindowFactory<CFactorySettingsDlg>());
  SetHubWindowFactory(HUB_SLOT_CALC_DEBUG, MakeHubWindowFactory<CDbgCalcDlg>());
  SetHubWindowFactory(HUB_SLOT_XY_PLOT, MakeHubWindowFactory<CXYPlotDlg>());
  SetHubWindowFactory(HUB_SLOT_ADJUST_DEBUG2, MakeHubWindowFactory<CDbgAdjust2Dlg>());
  SetHubWindowFactory(HUB_SLOT_CALIBRATION, MakeHubWindowFactory<CSettingPanelDlg>());
  // The wizard's slot; in builds where it is the first window, ConnectedModels reports
  // kWizardModelList as the models it connects.
  SetHubWindowFactory(HUB_SLOT_TUNING_WIZARD, MakeHubWindowFactory<CTuningWizDlg>());
  SetHubWindowFactory(HUB_SLOT_ADJUST_DEBUG, MakeHubWindowFactory<CDbgAdjustDlg>());
  SetHubWindowFactory(HUB_SLOT_ALL_LINE_VIEW, MakeHubWindowFactory<CAllLineViewDlg>());
  // RunProgram makes this slot the first window for --camera-module-viewer; the same class
  // supplies kModelIds, the models ConnectedModels gives for the viewer.
  SetHubWindowFactory(HUB_SLOT_CCM_VIEWER, MakeHubWindowFactory<CcmViewConnDlg>());
  // Not a hub window: the sensor-adjust window runs it modally.
  SetLightLineProgressRunner(RunLtAdjustProgress);
}
