#pragma once

// The monitor program's first window: it searches and connects a sensor, owns and polls it,
// disconnects it, keeps the log list, and opens the sensor-adjust window through the hub. Every
// window behind it borrows its device.
#include "app/device_owner.h"
#include "device/events.h"
#include "device/result_codes.h"
#include "res/lumetra_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

class CTouchDevBase;

// Posted to itself to disconnect from outside a handler (a lost sensor).
constexpr UINT WM_MONITOR_DISCONNECT = WM_APP + 1001;

class CLumetraDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT kTemplateId = res::lumetra::kTemplate;
  // The device owner's timers are 1 and 2.
  static constexpr UINT kDeleteMs = 300;
  static constexpr UINT kForegroundTimer = 3;
  static constexpr UINT kForegroundMs = 150;
  static constexpr UINT kConnectTimer = 4;
  static constexpr UINT kConnectMs = 160;
  static constexpr UINT kAboutCommand = 0x10;
  static constexpr int kConnectPasses = 4;
  static constexpr DWORD kPassPauseMs = 100;
  static constexpr DWORD kInitialisingPauseMs = 500;

  explicit CLumetraDlg(CWnd* parent = nullptr);
  ~CLumetraDlg() override;

  BOOL Create(CWnd* parent = nullptr);
  void AddLog(LPCWSTR text);

  // Searches every model in turn; with openAdjust the sensor-adjust window opens after a connect.
  void ConnectSensor(int openAdjust);
  void OnBnClickedDisconnect();

  CTouchDevBase* Device() const { return m_device.get(); }
  int ModelId() const { return m_modelId; }

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnTimer(UINT_PTR id) override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  void OnPaint() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void LayoutControls();
  void OnConnect();
  void OnSensorAdjust();
  void OnCalibration();
  void OnFactorySettings();
  void OnSerialDebug();

  HICON m_hIcon = nullptr;
  CListBox m_log;
  CDeviceOwner m_device;
  int m_modelId = 0;
  int m_autoExitOff = 0;
};
