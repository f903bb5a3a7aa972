#pragma once

// The calibration panel (hub slot 6, window kind 7): opens the calibration screen for its sensor,
// precise or basic, and writes the sensor's calibration into its flash page. The hub opens it
// with the device of the window that connected the sensor and deletes it; it closes itself when
// that sensor goes.
#include "app/owned_window.h"
#include "app/tool_window_place.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "res/setting_panel_ids.h"
#include "tuning/cal_screen_dlg.h"
#include "win/dialog.h"

class CTouchDevBase;

class CSettingPanelDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT kTemplateId = res::setting_panel::kTemplate;
  // The end message the panel gives its calibration screen.
  static constexpr UINT WM_CALPANEL_SCREEN_CLOSED = WM_APP + 1001;
  static constexpr int kNoSavedPos = kWindowNotPlaced;
  static constexpr DWORD kFlashWaitMs = 5000;

  CSettingPanelDlg(CTouchDevBase* device, CWnd* parent);
  ~CSettingPanelDlg() override;

  BOOL Create(CWnd* parent);
  // The open calibration screen, or null.
  CCalScreenDlg* Screen() const { return m_screen.get(); }
  // Where the last panel of the run was when it closed (x kNoSavedPos until one did).
  static POINT& SavedPosition();

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnBnClickedPreciseCalibration();
  void OnBnClickedBasicCalibration();
  void OnBnClickedWriteCalibrationToFlash();

 private:
  void PlaceWindow() { PlaceToolWindow(*this, SavedPosition()); }
  void StartPreciseCalibration() { StartCalibration(CCalScreenDlg::kPrecise); }
  void StartBasicCalibration() { StartCalibration(CCalScreenDlg::kBasic); }
  void StartCalibration(int kind);
  void OnScreenClosed();

  CTouchDevBase* m_pDev;
  SensorSpec m_spec{};
  OwnedWindow<CCalScreenDlg> m_screen;
};
