#pragma once

// The tuning wizard: the first and only visible window of the tuning-wizard program. It connects
// the sensor by itself, owns and polls it, shows one waveform panel per camera and leads the
// operator through four steps (signal level, scope, calibration, flash write), one by one, all at
// once (ExpertMode) or chained (AutoMode). Closing it ends the program.
//
// The class is split over several sources by concern: the window and its messages
// (tuning_wiz_dlg.cpp), layout (tuning_wiz_layout.cpp), UI states (tuning_wiz_states.cpp),
// settings (tuning_wiz_settings.cpp), connect and disconnect (tuning_wiz_connect.cpp), the
// signal-level step (tuning_wiz_level.cpp), the four-camera scope step (tuning_wiz_scope.cpp,
// tuning_wiz_angles.cpp), the two-camera scope step (tuning_wiz_scope_touch.cpp), the calibrate
// step (tuning_wiz_calibrate.cpp), the flash step with the adjusted parameter file
// (tuning_wiz_flash.cpp) and AutoMode with its result (tuning_wiz_auto.cpp).
#include <memory>
#include <vector>

#include "app/device_owner.h"
#include "app/owned_window.h"
#include "app/wave_view_set_child_dlg.h"
#include "device/beeper.h"
#include "device/events.h"
#include "device/result_codes.h"
#include "engine/calc_control.h"
#include "engine/sensor_spec.h"
#include "res/tuning_wiz_ids.h"
#include "tuning/cal_screen_dlg.h"
#include "tuning/scope_image_search.h"
#include "tuning/tuning_wiz_result_dlg.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"

class CTouchDevBase;

// Messages the wizard posts to itself.
constexpr UINT WM_WIZ_CONNECTED = WM_APP + 101;
constexpr UINT WM_WIZ_DISCONNECT = WM_APP + 102;
constexpr UINT WM_WIZ_CALIBRATION_END = WM_APP + 103;
constexpr UINT WM_WIZ_AUTO_LEVEL = WM_APP + 104;
constexpr UINT WM_WIZ_AUTO_SCOPE = WM_APP + 105;
constexpr UINT WM_WIZ_AUTO_CALIBRATE = WM_APP + 106;
constexpr UINT WM_WIZ_AUTO_FLASH = WM_APP + 107;
constexpr UINT WM_WIZ_SHOW_RESULT = WM_APP + 108;

class CTuningWizDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::tuning_wiz::kTemplate;

  // The device owner's timers are 1 and 2.
  static constexpr UINT kDeleteMs = 300;
  static constexpr UINT kConnectTimer = 3;
  static constexpr UINT kConnectMs = 500;
  static constexpr UINT kCaptureWatchTimer = 4;
  static constexpr UINT kCaptureWatchMs = 200;

  static constexpr int kConnectPasses = 4;
  static constexpr DWORD kFailedTryPauseMs = 50;
  static constexpr DWORD kInitialisingPassPauseMs = 800;

  // UI states (SetUiState).
  enum UiState : int {
    kStateDisconnected = 0,
    kStateConnecting = 1,
    kStateConnected = 2,
    kStateLevelDone = 3,
    kStateScopeDone = 4,
    kStateCalibrated = 5,
    kStateFlashed = 6,
    kStateLevelStarts = 7,
    kStateScopeStarts = 8,
    kStateCalibrateStarts = 9,
  };
  // Colours of the message box (ShowMessage).
  enum MessageKind : int { kMessageBlack = 0, kMessageBlue = 1, kMessageRed = 2 };
  // ReportResult's types.
  enum ResultType : int {
    kResultPass = CTuningWizResultDlg::kPass,
    kResultReject = CTuningWizResultDlg::kReject
  };

  // [ADJUST] values.
  struct AdjustSettings {
    int integStart = 50;
    int integMax = 200;
    int levelFullRatioMin = 1;
    int levelFullRatioMax = 100;
    int gainOverride = 10000;   // 10000: keep the saved gain
    int dlvlShOverride = 6666;  // 6666: unset
    int hlvlOverride = 6666;
  };

  explicit CTuningWizDlg(CWnd* parent);
  ~CTuningWizDlg() override;

  using CDialog::Create;
  BOOL Create(CWnd* parent);

  // ---- Window ----
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;
  void OnTimer(UINT_PTR id) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  BOOL OnDeviceChange(UINT event, DWORD_PTR data) override;

  // ---- Buttons ----
  void OnBnClickedConnect();
  void OnBnClickedDisconnect();
  void OnBnClickedAdjustSignalLevel();
  void OnBnClickedAdjustScope();
  void OnBnClickedCalibrate();
  void OnBnClickedWriteToFlash();
  void OnBnClickedParameters() {}
  void OnBnClickedShadow();
  void OnBnClicked2D();
  void OnBnClickedClose();

  // ---- States and texts ----
  void SetUiState(int state, LPCWSTR text = nullptr, int kind = kMessageBlack);
  void ShowMessage(LPCWSTR text, int kind);
  void ClearMessage();
  void HighlightControl(int controlId);
  void ShowShadows(int on, int updateCheck);

  // ---- Settings ----
  void ResetAdjustSettings();
  int ReadManageSettings(LPCWSTR settingsPath);
  int ReadAdjustSettings(LPCWSTR settingsPath);

  // ---- Connect ----
  // Searches the build's models.
  void Connect();
  // The search over the given model ids (the build's list, or a test's).
  void ConnectModels(const int* modelIds, int count);
  // After a search: a sensor plugged in that the user may not open is named with its fix in the
  // message box, which is cleared again once that no longer holds.
  void ShowRefusedSensor();
  void OnConnected();
  void Disconnect();

  // ---- Signal-level step ----
  int AdjustOffsets();
  int AdjustLightLines(int withInitialVpos);
  int AdjustIntegration(CString& failureText);

  // ---- Scope step ----
  void AdjustScope4Cam();
  int DetectScopeFrom2DImages();
  void CollectImageLine(int camera, const BYTE* line, int row);
  int CompensateCameraAngles(int& failedCamera);
  int AdjustScopeByTouch(CString& failureText);
  int FindFirstLast();
  int WaitForCornerTouch(int side, int& position, int& segment);
  int EvaluateCornerTouch(int side, const ShadowSnapshot& record, int& position, int& segment);

  // ---- Calibrate step ----
  void OnCalibrationEnd();
  // The text of a calibration result code, a line break and the screen's error text.
  static CString CalibrationErrorText(CalErrorCode code, LPCWSTR errorText);

  // ---- Flash step ----
  // Writes the changed flash pages: 1, or 0 with the failure text.
  int WriteFlash(CString& failureText);
  // The adjusted parameter file of the sensor in the dated output folder: 1, or 0 when the folder
  // or the file could not be written. file names the file (or the folder) either way.
  int SaveAdjustedParameters(CString& file);

  // ---- AutoMode ----
  void AutoAdvance(int finishedStep);
  void ReportResult(int type, LPCWSTR text);
  void OnShowResult();

  // ---- What the window holds (for its owner and tests) ----
  CTouchDevBase* Device() const { return m_device.get(); }
  CWaveViewSetChildDlg* WaveView(int camera) const;
  const AdjustSettings& Adjust() const { return m_adjust; }
  int IsExpert() const { return m_expert; }
  int IsKiosk() const { return m_kiosk; }
  int IsAutoMode() const { return m_autoMode; }
  int IsBusy() const { return m_busy; }
  int IsClosing() const { return m_closing; }
  int ParametersChanged() const { return m_paramsChanged; }
  int IsCalibrated() const { return m_calibrated; }
  // The calibration screen while the calibrate step runs, and the result dialog of an AutoMode run.
  CCalScreenDlg* CalScreen() const { return m_calScreen.get(); }
  CTuningWizResultDlg* ResultDialog() const { return m_resultDlg.get(); }
  int CalibrationType() const { return m_calibrationType; }
  int ColumnOrder() const { return m_columnOrder; }
  const RECT& DesktopRect() const { return m_desktop; }
  POINT FirstPanelPosition() const { return {m_x, m_y}; }
  // Scope results of the four-camera form: first, peak position and last (pixels).
  struct ScopeResult {
    int first = 0;
    int peak = 0;
    int last = 0;
  };
  const ScopeResult& ScopeResultOf(int camera) const { return m_scopeResult[camera]; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  struct RowCollection {
    int firstRowSeen = -1;
    int rowsStored = 0;
    int done = 0;
  };

  void CreateBrushes();
  // Deletes the wave views and the calibration screen, which hold the device (the disconnect, and
  // the delayed delete for any that came since).
  void DeleteBorrowers();
  // The two-camera form of the scope step.
  void AdjustScope2Cam();

  // Layout (tuning_wiz_layout.cpp).
  void LayoutControls();
  void CreateKioskFrame(int x0, int y0, int ww, int wh, int dw, int dh);
  void PlaceCheckMarks();
  void ShowControl(int id, bool show, bool enable);

  // Steps (tuning_wiz_states.cpp): the frame every step handler runs in.
  bool CanStartStep() const;
  void BeginStep(int state, int buttonId);
  void EndStep();
  // A pumped wait; false when the sensor was lost meanwhile.
  bool WaitChecked(DWORD ms);
  void EnsureCameraLines();
  // The calibration screen for the sensor's camera count and the [MANAGE] calibration settings.
  void OpenCalibrationScreen();

  // Scope step helpers.
  void ResetImageCapture(const ScopeCaptureRecord& record);
  bool AllImagesComplete() const;
  void FreeImageBuffers();
  int PixelsPerLine() const;
  int CameraCount() const;

  // ---- Data ----
  CDeviceOwner m_device;
  SensorSpec m_spec{};

  int m_userDisconnected = 0;
  bool m_showsRefusal = false;  // the message box names a refused sensor
  int m_newFrame = 0;
  int m_busy = 0;
  int m_closing = 0;
  int m_paramsChanged = 0;
  int m_calibrated = 0;
  int m_calibrationType = 0;
  int m_columnOrder = 1;
  int m_expert = 0;
  int m_kiosk = 1;
  int m_thermalOption = 0;
  int m_autoMode = 0;

  AdjustSettings m_adjust;

  OwnedWindow<CWaveViewSetChildDlg> m_waveViews[4];
  int m_x = 0;
  int m_y = 0;
  RECT m_desktop{};
  CBeeper m_beeper;
  OwnedWindow<CCalScreenDlg> m_calScreen;

  // Corner-touch windows in percent of W: cameras R and L.
  int m_cornerLow[2] = {25, 25};
  int m_cornerHigh[2] = {75, 75};

  CBrush m_whiteBrush;
  CBrush m_statusBrush;
  CBrush m_highlightBrush;
  CBrush m_bandBrush;
  CBrush m_lightBorderBrush;
  CBrush m_darkBorderBrush;
  CBrush m_titleBrush;
  CFont m_statusFont;
  CFont m_deviceFont;
  CFont m_messageFont;
  CFont m_titleFont;
  COLORREF m_messageColour = RGB(0, 0, 0);
  HICON m_hIcon = nullptr;

  CBitmapButton m_checkMarks[4];
  std::vector<std::unique_ptr<CStatic>> m_frameStatics;
  CString m_outputFolderBase = u"result";

  // The four-camera scope step's 2D capture.
  int m_quarterWidth = 0;
  int m_halfWidth = 0;
  int m_quarterOffset = 0;
  int m_threeQuarterOffset = 0;
  int m_captureFirstRow = 0;
  int m_captureRowCount = 0;
  std::unique_ptr<BYTE[]> m_images[4];
  int m_imageSize = 0;
  ScopeCaptureRecord m_capture;
  int m_collecting = 0;
  RowCollection m_rows[4];
  ScopeResult m_scopeResult[4];

  OwnedWindow<CTuningWizResultDlg> m_resultDlg;

  int m_shadowCheck = 0;
  int m_check2D = 0;
};
