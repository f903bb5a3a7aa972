#pragma once

// The calculation debug window (hub slot 8): after every computed frame it shows one page of the
// engine's working records of its device as text, left camera (1) beside right camera (0). It can
// also stop reference tracking while it is open, send the 'm' value, set a capture mode and ask
// for a level-monitor frame.
#include <cstdint>

#include "device/events.h"
#include "engine/calc_records.h"
#include "engine/sensor_spec.h"
#include "res/dbg_calc_ids.h"
#include "win/collections.h"
#include "win/controls.h"
#include "win/dialog.h"

class CTouchDevBase;

class CDbgCalcDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::dbg_calc::kTemplate;
  static constexpr int kPageCount = 9;
  static constexpr int kShadowChoices = 4;
  static constexpr int kCaptureChoices = 5;

  CDbgCalcDlg(CTouchDevBase* device, CWnd* parent);
  ~CDbgCalcDlg() override;

  using CDialog::Create;
  virtual BOOL Create(CWnd* parent);
  // Gives the engine back the tracking interval this window may have switched off.
  virtual void RestoreCalcParam();

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  void DumpCalcState();

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void OnPageOrShadow();
  void OnRefresh();
  void OnTracking();
  void OnParamM();
  void OnSetCaptureMode();
  void OnLevelMonitor();

  void BuildPage();
  void BuildSettingsPage();
  void BuildFilterPage();
  void BuildShadowPage(const ShadowRecord (&shadows)[kCameraSlots][kShadowSlots]);
  void BuildResultStatePage();
  void BuildCoordPage(const TouchCoord (&coords)[kTouchSlots], const char16_t* name);
  void BuildAnglePage();
  void BuildCalibratedPage();
  // A line in the left column with an empty line beside it.
  void AddLeft(const CString& line);
  void AddPair(const CString& left, const CString& right);
  void AddSeparator();
  static void ShowLines(CEdit& edit, const CStringArray& lines);

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  CalcResult* m_result = nullptr;
  CalcWork* m_work = nullptr;
  CalcParams* m_params = nullptr;
  int m_page = 0;
  CEdit m_leftEdit;
  CEdit m_rightEdit;
  CStringArray m_leftLines;
  CStringArray m_rightLines;
  std::uint16_t m_savedTrackInterval = 0;
  int m_shadowIndex = 0;
  int m_refresh = 0;
  int m_trackingOn = 1;
  int m_captureChoice = 0;
  int m_paramM = 0;
};
