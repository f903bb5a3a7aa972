#pragma once

// The camera-module viewer's connect window ("CCM Viewer", hub slot 13). It connects a sensor
// of the viewer's models by itself, asks for the module's serial number when the settings say so,
// and hands the device to the all-lines test window through the hub. It owns and polls the
// device, hides while the test window is open and disconnects when that window closes. Closing it
// ends the program; Esc does nothing.
#include "app/device_owner.h"
#include "app/static_kw1.h"
#include "device/events.h"
#include "res/ccm_view_conn_ids.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"

class CTouchDevBase;

// Posted to itself to disconnect outside the handler that found the device lost.
constexpr UINT WM_CCM_DISCONNECT = WM_APP + 100;

class CcmViewConnDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::ccm_view_conn::kTemplate;
  // The device owner's timers are 1 and 2.
  static constexpr UINT kDeleteMs = 500;
  static constexpr UINT kConnectTimer = 3;
  static constexpr UINT kConnectMs = 500;
  static constexpr SIZE kClientSize = {508, 150};
  // The models whose camera modules the viewer tests, in the order it tries them.
  static constexpr int kModelIds[] = {4, 8, 5};

  explicit CcmViewConnDlg(CWnd* parent = nullptr);
  ~CcmViewConnDlg() override;

  using CDialog::Create;
  virtual BOOL Create(CWnd* parent);

  void Connect();
  void OnConnected();
  void Disconnect();
  // 0 when the settings file cannot be opened (the flag stays), else 1.
  int ReadSerialNumberInputFlag(LPCWSTR settingsPath);
  void ReleaseDevice();

  CTouchDevBase* Device() const { return m_device.get(); }
  int IsConnecting() const { return m_device.IsConnecting() ? 1 : 0; }
  int IsDisconnecting() const { return m_device.IsClosing() ? 1 : 0; }
  int SerialPromptFlag() const { return m_serialPrompt; }

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnDeviceChange(UINT event, DWORD_PTR data) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void LayoutControls();
  void ShowConnectButton(bool show);
  void ShowMessage(LPCWSTR text);

  CDeviceOwner m_device;
  int m_serialPrompt = 0;
  CStaticKW1 m_status;
  CFont m_messageFont;
};
