#pragma once

// The modal progress of the sensor's own light-line initialisation: it starts the run, asks the
// sensor once a second how far it is on a 30-step bar, shows the outcome for a moment and closes
// by itself. DoModal gives the outcome: 0 completed, 15 not completed in time (also when closed
// before the first answer), 14 no answer from the sensor.
#include "device/events.h"
#include "device/result_codes.h"
#include "res/lt_adjust_progress_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

class CTouchDevBase;

constexpr UINT WM_LTINIT_FINISHED = WM_APP + 1000;
constexpr UINT WM_LTINIT_CLOSE = WM_APP + 1001;

class CLtAdjustProgressDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT kTemplateId = res::lt_adjust_progress::kTemplate;
  static constexpr int kKeepVpos = -1;
  static constexpr UINT kPollTimer = 1;
  static constexpr UINT kPollMs = 1000;
  static constexpr UINT kCloseTimer = 2;
  static constexpr UINT kOutcomeShownMs = 634;

  CLtAdjustProgressDlg(CTouchDevBase* device, CWnd* parent);
  ~CLtAdjustProgressDlg() override;

  // Before DoModal: every camera's light line is moved to this row first (kKeepVpos: left alone).
  void SetInitialVpos(int vpos) { m_initialVpos = vpos; }

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnTimer(UINT_PTR id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  void OnBnClickedClose();

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void ApplyInitialVpos();
  void PollInitialisation();
  void ReadBackLightLines();

  CTouchDevBase* m_pDev;
  int m_steps = 30;
  int m_done = 0;
  OpenResult m_status = kOpenInitNotDone;
  int m_otherAnswers = 0;
  int m_initialVpos = kKeepVpos;
  CProgressCtrl m_bar;
};

// Runs the progress modally for the device, the runner programs give the sensor-adjust window.
OpenResult RunLtAdjustProgress(CTouchDevBase* device, CWnd* parent);
