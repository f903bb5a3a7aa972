#pragma once

// The Scope page: a camera's detection window (first, last) and its light-line position record
// (vpos, the shifts, peakseg); the record is checked as a whole before anything is sent.
#include "device/dev_records.h"
#include "tools/param_page.h"

class CParamFOVChildDlg : public CParamPage {
 public:
  static constexpr UINT IDD = 141;
  static constexpr int kApply = 1033;

  CParamFOVChildDlg(CTouchDevBase* device, int camera, CWnd* parent);

  void OnBnClickedApply();
  void OnPageEvent(int eventNumber, BroadcastEvent* record) override;

 protected:
  void LayoutControls() override;
  void LoadFromDevice() override;

 private:
  bool HasFourPoints() const { return m_spec.lightLinePoints == 4; }
  PeakRecord BuildPeakRecord() const;
  // Shows the message of a refused record; false when the record was refused.
  bool CheckPeakRecord(const PeakRecord& record);
};
