#pragma once

// The light-line adjust debug window (hub slot 5, opened by WM_HUB_OPEN_ADJUST_DEBUG): it samples
// one camera's lines into an image (one stored line per row), shows the camera's scope values,
// tries vpos offsets and a zero vertical smoother on the sensor, runs the light-line auto-adjust
// engine as a step sequence, a single rebuild or the interactive refine, and dumps images and
// results into its list and into log files. Trial values go back when the window goes. Neither
// program carries its template, so neither shows it.
#include <memory>

#include "app/view_2d_ctl.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "res/dbg_adjust_ids.h"
#include "win/controls.h"
#include "win/dialog.h"

class CTouchDevBase;

class CDbgAdjustDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::dbg_adjust::kTemplate;
  static constexpr UINT kIconId = 146;
  static constexpr int kNoCamera = 255;

  CDbgAdjustDlg(CTouchDevBase* device, CWnd* parent);
  ~CDbgAdjustDlg() override;

  using CDialog::Create;
  virtual BOOL Create(CWnd* parent);
  // What the window keeps for the whole run (selected camera, scan tables, trial values, the
  // refine's start flag) back to how a run starts; for tests that play several runs in one process.
  static void ResetRunState();
  // Gives the cameras back the vertical smoother and vpos they had before the trials.
  void RestoreAdjustments();

  void RestartSampling();
  void UpdateLabels();
  // Stores a line of the selected camera as image row `row` (1-based) while sampling.
  void StoreLine(int camera, int row, const BYTE* line);
  void TrialVposOffset(int camera, int offset);
  void TrialSmoother(int camera, int value);
  void RestoreSmoother(int camera);
  void StartAdjust();
  void RunScanAdjust();
  void RebuildOnce();
  void RunRefine();
  void ShowImage();
  // Rows from..to - 1 into the list and an "Output_" log.
  void DumpRows(int from, int to);
  void DumpLitRows();

  int GetSelectedCamera() const;
  int IsImageReady() const { return m_ready; }
  int GetCountdown() const { return m_countdown; }
  const BYTE* GetImageRow(int row) const;

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnPaint() override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void MapButtons();
  void SetText(int id, LPCWSTR text) { SetDlgItemText(id, text); }
  void ShowProgress();
  void ShowResult();
  // The selected camera, or kNoCamera when it is not one of the device's.
  int CameraWithWindow() const;
  void ForgetDevice() { m_device = nullptr; }

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  int m_radio = 0;
  short m_countdown = 0;
  int m_ready = 0;
  int m_allocated = 0;
  int m_animation = 0;
  int m_animationStep = 1;
  std::unique_ptr<C2DViewCtl> m_painter;
  CListBox m_list;
  CStatic m_image;
};
