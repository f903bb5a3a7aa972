#pragma once

// The full-screen calibration screen. It covers the desktop, shows its + marks one at a time,
// takes one averaged touch per mark from the touch results of its sensor, has the calibration
// calculated, sends the new tables to the sensor and lets the user try them with the mouse output
// on before keeping them (Y), retrying (R) or going back to the old ones (Esc). In AutoMode it
// finishes as soon as the calculation is done, without the question.
//
// The owner (the tuning wizard or the calibration panel) creates it, configures it before
// Create, waits for its end message (posted exactly once, with wParam and lParam 0) and then
// reads GetApplied, GetErrorCode and GetErrorText and deletes it. The sensor must already
// deliver camera lines with the PC-side calculation running.
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "app/owned_window.h"
#include "app/owner_painted_control.h"
#include "device/calib_gen_state.h"
#include "device/events.h"
#include "device/stop_watch.h"
#include "engine/calibration_data.h"
#include "engine/sensor_spec.h"
#include "res/cal_screen_ids.h"
#include "tuning/cal_error_code.h"
#include "tuning/cal_inst_child_dlg.h"
#include "tuning/cal_mark_layout.h"
#include "tuning/cal_touch_point_child_dlg.h"
#include "tuning/cal_touch_sampler.h"
#include "tuning/point_dev.h"
#include "win/collections.h"
#include "win/cstring.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"

class CTouchDevBase;
struct CalPreciseInput;
struct CalBasicInput;

// The screen's private messages (WM_CAL_PANEL_COMMAND, WM_APP + 1001, comes from its panel).
constexpr UINT WM_CAL_ACCEPT_POINT = WM_APP + 1002;  // take the current averaged touch (sent)
constexpr UINT WM_CAL_TOUCH_SAMPLE = WM_APP + 1003;  // a new touch is in the last-touch field
constexpr UINT WM_CAL_CALCULATE = WM_APP + 1004;     // every mark is taken

class CCalScreenDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT kTemplateId = res::cal_screen::kTemplate;
  enum Kind : int { kPrecise = 0, kBasic = 1 };
  // What the screen is doing.
  enum ScreenStage : std::int32_t {
    kStageIdle = 0,         // before the first mark is shown
    kStageSampling = 1,     // a mark shown, its touches averaged
    kStageReleasing = 2,    // a mark taken, waiting for the finger to leave
    kStageCalculating = 3,  // every mark taken, the calculation posted
    kStageNodeError = 4,    // the calculation refused grid nodes, marked on the screen
    kStageCalcError = 5,    // the calculation failed otherwise
    kStageTrying = 6,       // the new tables sent and the mouse on: keep, retry or go back
  };
  static constexpr UINT_PTR kKeyTimer = 1;
  static constexpr UINT_PTR kKeyGuardTimer = 4;
  static constexpr UINT_PTR kReleaseTimer = 5;
  static constexpr UINT kKeyPollMs = 100;
  static constexpr UINT kKeyGuardMs = 700;
  static constexpr UINT kReleasePollMs = 100;
  static constexpr DWORD kReleaseQuietMs = 250;
  static constexpr UINT kCountdownAfterMs = 300;

  CCalScreenDlg(int kind, CTouchDevBase* device, CWnd* owner, UINT endMessage);
  ~CCalScreenDlg() override;

  // Before Create.
  void SetMode(int mode) { m_mode = mode; }
  void SetColumnMajor(int columnMajor) { m_columnMajor = columnMajor; }
  void SetAutoMode(int autoMode) { m_autoMode = autoMode; }
  // The owners pass no parent: the screen is a top-level window over the desktop.
  BOOL Create(CWnd* parent = nullptr);

  int GetApplied() const { return m_applied; }
  // kCalNotCalculated until a calculation ran, then the calculator's code; kCalCancelled when
  // cancelled in AutoMode.
  CalErrorCode GetErrorCode() const { return m_result; }
  // The calculator's message of a calculation in AutoMode; empty otherwise.
  void GetErrorText(CString* out) const;

  // How its owner set it up.
  int Kind() const { return m_kind; }
  int Mode() const { return m_mode; }
  int ColumnMajor() const { return m_columnMajor; }
  int IsAutoMode() const { return m_autoMode; }
  // What the screen shows: its stage, the marks in visiting order, how many are taken.
  ScreenStage Stage() const { return m_stage; }
  const CArray<POINT, POINT>& Marks() const { return m_marks; }
  int TakenCount() const { return m_takenCount; }

  BOOL OnInitDialog() override;
  void OnOK() override {}
  // Esc through the dialog manager does nothing: the keys are polled.
  void OnCancel() override {}
  void OnTimer(UINT_PTR id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

 private:
  // Lifecycle and drawing (cal_screen_dlg.cpp).
  void CreateBackBuffer();
  void ReleaseBackBuffer();
  void BuildMarkPositions();
  void ClearScreen();
  void PaintPicture();
  void DrawMark(POINT point, CCalTouchPointChildDlg::MarkState state);
  void Restart();
  void SetStage(ScreenStage stage);
  CCalInstChildDlg::PanelState SamplingPanelState() const {
    return m_kind == kBasic ? CCalInstChildDlg::kPanelSamplingBasic : CCalInstChildDlg::kPanelSamplingPrecise;
  }
  CCalInstChildDlg::PanelState ReleasePanelState() const {
    return m_kind == kBasic ? CCalInstChildDlg::kPanelReleaseBasic : CCalInstChildDlg::kPanelReleasePrecise;
  }
  void ShowMarkToTake();
  void SetKeyGuard();
  void HideCursor();
  void ShowCursorAgain();
  void ForgetDevice();
  void Finish();

  // Touches, keys and commands (cal_screen_input.cpp).
  void OnTouchSample();
  void AcceptPoint();
  void OnReleaseTimer();
  void OnKeyTimer();
  void OnPanelCommand(WPARAM command);
  void UndoLastPoint();

  // The calculations (cal_screen_calc.cpp).
  struct CalcOutcome;
  void OnCalculate();
  CalErrorCode CalcPrecise(CalcOutcome& outcome);
  CalErrorCode CalcBasic(CalcOutcome& outcome);
  CalErrorCode CalcPreciseEdge(CalcOutcome& outcome);
  void FillMeasuredGrid(POINTDEV* grid, int stride) const;
  // The calculator's inputs over the measured grids, with the margins and the camera distance.
  CalPreciseInput PreciseInput(BYTE nx, BYTE ny) const;
  CalBasicInput BasicInput(BYTE bnx, BYTE bny) const;
  void SaveDeviceRecord();
  void SendWorkingRecord(bool angle, bool precise, bool basic);
  void UpdateLens(double dL, double dR);
  void RestoreSavedRecord();
  void ShowFailure(const CalcOutcome& outcome);
  const CalibrationData& DeviceRecord() const;

  int m_kind;
  int m_mode = 0;
  int m_columnMajor = 0;
  int m_autoMode = 0;
  CTouchDevBase* m_pDev;
  SensorSpec m_spec{};
  CWnd* m_owner;
  UINT m_endMessage;
  int m_applied = 0;
  ScreenStage m_stage = kStageIdle;
  int m_keyGuard = 0;
  int m_finished = 0;
  CRect m_screenRect;
  int m_width = 0;
  int m_height = 0;

  COwnerPaintedControl m_picture;
  CDC m_backDC;
  CBitmap m_backBitmap;
  HGDIOBJ m_replacedBitmap = nullptr;
  int m_backReady = 0;

  OwnedWindow<CCalTouchPointChildDlg> m_markWnd;
  OwnedWindow<CCalInstChildDlg> m_panel;
  std::unique_ptr<CCalTouchSampler> m_sampler;

  POINTDEV m_lastTouch{};
  int m_takenCount = 0;
  CStopWatch m_releaseWatch;
  CalibGenState m_gen;
  CalMarkGrid m_grid;
  CArray<POINT, POINT> m_marks;
  CArray<POINTDEV, POINTDEV> m_taken;
  POINTDEV m_precise[10][10]{};
  POINTDEV m_basic[5][5]{};
  CalibrationData m_work{};
  CalibrationData m_saved{};
  // The lens values of cameras L and R as they were before the calculation moved their angle
  // offsets, so that discarding the calibration puts them back as well.
  float m_savedLens[2][10]{};
  int m_lensSaved = 0;
  CalErrorCode m_result = kCalNotCalculated;
  CString m_errorText;
};

// The enumerator's name ("kStageTrying"); "?" for a number that is none of them.
const char* CalScreenStageName(CCalScreenDlg::ScreenStage stage);
// GoogleTest's printer: the name and the number.
void PrintTo(CCalScreenDlg::ScreenStage stage, std::ostream* out);
