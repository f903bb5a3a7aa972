#pragma once

// The sensor-adjust window: the small control window of a connected sensor. It switches the
// device to WinUSB streaming and camera-line capture while it is open, shows the model and the
// first touch, and asks the hub for the waveform, parameter and X-Y windows. Its light-line
// button runs the light-line initialisation progress; the others write the flash and save or load
// a parameter file. The device is borrowed from the monitor window.
#include "app/data_sampling_dlg.h"
#include "app/owned_window.h"
#include "app/window_not_placed.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "res/touch_mon_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

class CTouchDevBase;

class CTouchMonDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT kTemplateId = res::touch_mon::kTemplate;
  static constexpr UINT kAutoOpenTimer = 1;
  static constexpr UINT kAutoOpenMs = 10;
  static constexpr int kNoSavedPos = kWindowNotPlaced;
  static constexpr POINT kDefaultPosition = {30, 67};
  static constexpr SIZE kNormalSize = {468, 220};
  static constexpr SIZE kCompactSize = {468, 120};
  static constexpr SIZE kDebugSize = {700, 380};
  // Posted by the data-sampling window when it closes; this window then deletes it.
  static constexpr UINT WM_SENSORADJ_SAMPLING_CLOSED = WM_APP + 1002;
  enum LayoutMode : int { kLayoutCompact = 0, kLayoutNormal = 1, kLayoutDebug = 2 };

  CTouchMonDlg(CTouchDevBase* device, CWnd* parent);
  ~CTouchMonDlg() override;

  // autoOpenViews: the waveform and parameter windows open by themselves shortly after.
  BOOL Create(CWnd* parent, BOOL autoOpenViews);

  CTouchDevBase* Device() const { return m_pDev; }
  int LayoutModeNow() const { return m_layoutMode; }
  CDataSamplingDlg* SamplingWindow() const { return m_sampling.get(); }
  // The top-left corner the next window opens at (kNoSavedPos until one closed).
  static POINT SavedPosition();

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnTimer(UINT_PTR id) override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Tool tips are enabled, and every control's text request is answered with no text.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void LayoutControls();
  void PlaceControl(int id, UINT textId, int x, int y, int w, int h);
  void ShowControl(int id, int show);
  void HideAndDisable(int id);
  void ToggleLayout();
  void CloseChildWindows();
  void ClickButton(int id);
  void MapHubRequests();
  void MapDebugButtons();

  void OnLightLineDetection();
  void OnWriteToFlash();
  void OnLoadFromFile();
  void OnSendInput();
  void OnSensorCalibration();
  void OnSampling();
  void OnSamplingClosed();

  CTouchDevBase* m_pDev;
  SensorSpec m_spec{};
  CEdit m_touchText;
  OwnedWindow<CDataSamplingDlg> m_sampling;
  int m_autoOpen = 0;
  int m_fingerMode = 0;
  int m_tracking = 0;
  int m_mouseOutput = 0;
  int m_layoutMode = kLayoutNormal;
};
