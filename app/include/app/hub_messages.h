#pragma once

// The messages tool windows post to the hub (CMsgThrower::PostToMain) to have windows opened,
// brought to the front, deleted, and the program ended; and the window kinds of the two by-kind
// messages. The device pointer of the connected sensor rides in wParam or lParam as noted.
#include "win/messages.h"

constexpr UINT WM_HUB_OPEN_KIND = WM_APP + 102;            // kind, device
constexpr UINT WM_HUB_CLOSE_KIND = WM_APP + 103;           // kind, unused
constexpr UINT WM_HUB_CLOSE_ALL = WM_APP + 104;            // 0, 0
constexpr UINT WM_HUB_OPEN_2D_IMAGE = WM_APP + 105;        // device, 0
constexpr UINT WM_HUB_CLOSE_2D_IMAGE = WM_APP + 106;       // 0, 0
constexpr UINT WM_HUB_OPEN_WAVE_VIEW = WM_APP + 107;       // device, 0
constexpr UINT WM_HUB_CLOSE_WAVE_VIEW = WM_APP + 108;      // 0, 0
constexpr UINT WM_HUB_OPEN_SENSOR_ADJUST = WM_APP + 109;   // device, auto-open flag
constexpr UINT WM_HUB_CLOSE_SENSOR_ADJUST = WM_APP + 110;  // 0, 0
constexpr UINT WM_HUB_OPEN_PARAMETERS = WM_APP + 111;      // device, 0
constexpr UINT WM_HUB_CLOSE_PARAMETERS = WM_APP + 112;     // 0, 0
constexpr UINT WM_HUB_OPEN_ADJUST_DEBUG = WM_APP + 113;    // device, 0
constexpr UINT WM_HUB_CLOSE_ADJUST_DEBUG = WM_APP + 114;   // 0, 0
constexpr UINT WM_HUB_OPEN_CALC_DEBUG = WM_APP + 115;      // device, 0
constexpr UINT WM_HUB_CLOSE_CALC_DEBUG = WM_APP + 116;     // 0, 0
constexpr UINT WM_HUB_OPEN_XY_PLOT = WM_APP + 117;         // device, 0
constexpr UINT WM_HUB_CLOSE_XY_PLOT = WM_APP + 118;        // 0, 0
constexpr UINT WM_HUB_OPEN_ADJUST_DEBUG2 = WM_APP + 119;   // device, 0
constexpr UINT WM_HUB_CLOSE_ADJUST_DEBUG2 = WM_APP + 120;  // 0, 0
constexpr UINT WM_HUB_END = WM_APP + 1001;                 // 0, 0 (the hub posts it to itself)

// The first parameter of WM_HUB_OPEN_KIND and WM_HUB_CLOSE_KIND; 1, 4, 6 and 10 are not used.
enum HubWindowKind : int {
  HUB_KIND_2D_IMAGE = 2,
  HUB_KIND_WAVE_VIEW = 3,
  HUB_KIND_PARAMETERS = 5,
  HUB_KIND_CALIBRATION_PANEL = 7,
  HUB_KIND_FACTORY_SETTINGS = 8,
  HUB_KIND_XY_PLOT = 9,
  HUB_KIND_ALL_LINE_VIEW = 11,
  HUB_KIND_TUNING_WIZARD = 12,
  HUB_KIND_CCM_VIEWER = 13,
  HUB_KIND_WAVE_VIEW_Q = 14,
  HUB_KIND_QUAD_DEMO = 15,
};

// The hub's window slots.
enum HubSlot : int {
  HUB_SLOT_MONITOR = 0,         // CLumetraDlg
  HUB_SLOT_2D_IMAGE = 1,        // C2DImgViewDlg
  HUB_SLOT_WAVE_VIEW = 2,       // CSensorWaveViewDlg
  HUB_SLOT_PARAMETERS = 3,      // CParamMainDlg
  HUB_SLOT_SENSOR_ADJUST = 4,   // CTouchMonDlg
  HUB_SLOT_ADJUST_DEBUG = 5,    // CDbgAdjustDlg
  HUB_SLOT_CALIBRATION = 6,     // CSettingPanelDlg
  HUB_SLOT_FACTORY = 7,         // CFactorySettingsDlg
  HUB_SLOT_CALC_DEBUG = 8,      // CDbgCalcDlg
  HUB_SLOT_XY_PLOT = 9,         // CXYPlotDlg
  HUB_SLOT_ADJUST_DEBUG2 = 10,  // CDbgAdjust2Dlg
  HUB_SLOT_ALL_LINE_VIEW = 11,  // CAllLineViewDlg
  HUB_SLOT_TUNING_WIZARD = 12,  // CTuningWizDlg
  HUB_SLOT_CCM_VIEWER = 13,     // CcmViewConnDlg
  HUB_SLOT_WAVE_VIEW_Q = 14,    // CSensorWaveViewQ
  HUB_SLOT_QUAD_DEMO = 15,      // CQuadDemoViewDlg
  HUB_SLOT_COUNT = 16,
};
