#pragma once

// The camera-module viewer's all-lines test window ("CCM Viewer", hub slot 11). For the camera
// the settings name it shows the camera's whole 2D image, its line waveform and, when asked, the
// image's histogram, and runs the module's tests: the offset from the dark line, the offset from a
// dark 2D frame and the vertical-line defect check of a lit frame, each ending in an OK, ALERT or
// FAILED text. With a module serial number the operator ends each module with "Pass and Exit"
// or "NG and Exit". The device is borrowed from the connect window; the window lets go of it when
// the device is being closed and then closes.
#include <functional>
#include <memory>

#include "app/my_color_button.h"
#include "app/owned_window.h"
#include "app/static_kw1.h"
#include "app/wave_view_set_child_dlg.h"
#include "device/events.h"
#include "device/param_types.h"
#include "engine/sensor_spec.h"
#include "res/all_line_view_ids.h"
#include "tools/all_line_view_child_dlg.h"
#include "tools/ccm_histogram_child_dlg.h"
#include "tools/ccm_image_checks.h"
#include "tools/ccm_test_record.h"
#include "tools/ccm_view_common.h"
#include "tools/ccm_viewer_settings.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"

class CTouchDevBase;

constexpr UINT WM_CCM_UPDATE_HISTOGRAM = WM_APP + 1002;
constexpr UINT WM_CCM_CALC_2D_OFFSET = WM_APP + 1003;
constexpr UINT WM_CCM_EXIT = WM_APP + 1004;

class CAllLineViewDlg : public CDialog, public CcmViewCommon, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::all_line_view::kTemplate;
  static constexpr UINT kToggleTimer = 1;
  static constexpr UINT kToggleMs = 1600;
  static constexpr UINT kArmTimer = 2;
  static constexpr UINT kArmMs = 700;
  static constexpr UINT kAutoStartTimer = 4;
  static constexpr UINT kAutoStartMs = 800;
  static constexpr DWORD kLineWaitMs = 3000;
  static constexpr DWORD kFrameWaitMs = 10000;
  static constexpr int kNgCode = 10;

  enum ViewMode : int {
    kModeNone = -1,
    kModeLines = 0,         // camera lines, the light line toggling
    kModeDarkFrame = 1,     // 2D frames, light off, offset 36 and gain 16
    kModeDarkAdjusted = 2,  // 2D frames, light off, the 2D offset
    kModeLitAdjusted = 3,   // 2D frames, light on, the 2D offset
    kModeDefectCheck = 4,   // as 3, for the defect check
  };
  enum MessageKind : int { kPlain = 0, kOk = 1, kAlert = 2, kFailed = 3 };

  CAllLineViewDlg(CTouchDevBase* device, CWnd* parent);
  ~CAllLineViewDlg() override;

  using CDialog::Create;
  virtual BOOL Create(CWnd* parent);

  void LoadViewerSettings(LPCWSTR path);
  void ApplyViewerSettings();
  void SetViewMode(int mode);
  void StartToggleMode();
  void ResumeCapture();
  void StopCapture();
  void SetFrameAccept(int on);
  // Both end with a CcmTestResult (tools/ccm_image_checks.h).
  int AdjustOffsetWith1D();
  int CheckVerticalLineDefect();
  void Calc2DOffset();
  // The offset that brings the bytes' mean to 5 for the tested camera, and its gain: 1, or 0
  // with the reason.
  int CalcOffsetAndGain(const BYTE* bytes, int length, int& offset, int& gain, CString& text);
  void ShowMessage(LPCWSTR text, int kind);
  void ClearMessage() { ShowMessage(u"", kPlain); }
  void ShowBusyMarker(int buttonId);

  void OnBnClicked1DTogglingLed();
  void OnBnClicked2DLedOff() { RunModeButton(res::all_line_view::k2DLedOff, kModeDarkFrame); }
  void OnBnClicked2DLedOffOffsetAdjusted() {
    RunModeButton(res::all_line_view::k2DLedOffAdjusted, kModeDarkAdjusted);
  }
  void OnBnClicked2DLedOnOffsetAdjusted() {
    RunModeButton(res::all_line_view::k2DLedOnAdjusted, kModeLitAdjusted);
  }
  void OnBnClickedCheckVerticalLineDefect();
  void OnBnClickedContinue();
  void OnBnClickedParameters();
  void OnBnClickedPassAndExit();
  void OnBnClickedNgAndExit();

  // What the window holds, for its owner's checks.
  CTouchDevBase* Device() const { return m_device; }
  int GetCamera() const { return m_camera; }
  int GetViewMode() const { return m_viewMode; }
  int Get1DOffset() const { return m_1DOffset; }
  int Get2DOffset() const { return m_2DOffset; }
  int IsBusy() const { return m_busy; }
  int IsSerialMode() const { return m_serialMode; }
  int IsFrameAccepted() const { return m_frameAccept; }
  int GetFrameStartRow() const { return m_frameStartRow; }
  COLORREF GetMessageColour() const { return m_messageColour; }
  const BYTE* GetImage() const { return m_image.get(); }
  const CcmViewerSettings& GetSettings() const { return m_settings; }
  const CcmTestRecord& GetTestRecord() const { return m_record; }
  CAllLineViewChildDlg* GetImageView() const { return m_imageView.get(); }
  CcmHistoGramChildDlg* GetHistogram() const { return m_histogram.get(); }
  CWaveViewSetChildDlg* GetWaveViewSet() const { return m_waveSet.get(); }

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void LayoutControls();
  void LayoutColumn(int top, SIZE view);
  void ReleaseResources();
  void OnImageRow(int line, const BYTE* data);
  void ThrowCamParamsChanged();
  // Capture mode 4 over every image row with the light as asked, the offset and (when set) gain.
  void StartFrames(int ledOn, int offset, int gain);
  // The button's action with the window disabled; a second action while one runs is refused.
  void RunAction(int buttonId, const std::function<void()>& action);
  void RunModeButton(int buttonId, int mode);
  // 0 once the flag is set, kCcmTestTimeExpired after limitMs, kCcmTestExit when the window was
  // asked to go; runs one waiting message at a time meanwhile.
  int WaitForFlag(const int& flag, DWORD limitMs);
  void ShowOffsetFailure(const CString& reason);
  bool Stopped() const { return m_exitRequested || !m_device; }
  void EnableControl(int id, BOOL enable);
  void ShowControl(int id, bool show);

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  int m_width = 0;
  int m_height = 0;
  int m_camera = 1;
  int m_frameStartRow = 0;
  int m_frameArmed = 0;
  int m_viewMode = kModeNone;
  ParamLimit m_offsetLimit{};
  ParamLimit m_gainLimit{};
  int m_2DOffset = kCcmNotSet;
  int m_1DOffset = kCcmNotSet;
  int m_frameAccept = 0;
  int m_busy = 0;
  int m_exitRequested = 0;
  int m_lineReceived = 0;
  int m_serialMode = 0;
  int m_closing = 0;
  int m_2DOffsetDone = 0;
  int m_frameComplete = 0;
  std::unique_ptr<BYTE[]> m_image;
  OwnedWindow<CAllLineViewChildDlg> m_imageView;
  OwnedWindow<CcmHistoGramChildDlg> m_histogram;
  OwnedWindow<CWaveViewSetChildDlg> m_waveSet;
  CcmTestRecord m_record;
  CcmViewerSettings m_settings;
  CBrush m_busyBrush;
  CFont m_messageFont;
  COLORREF m_messageColour = 0;
  CMyColorButtonV2 m_passButton;
  CMyColorButtonV2 m_ngButton;
  int m_continue = 1;
  CStaticKW1 m_serialText;
};
