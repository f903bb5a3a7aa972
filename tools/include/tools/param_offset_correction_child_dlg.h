#pragma once

// The offset-correction page: one box that switches a camera's offset correction on (type 2) or
// off (type 0) at once. The value row and its Apply stay hidden.
#include "tools/param_page.h"

class CParamOffsetCorrectionChildDlg : public CParamPage {
 public:
  static constexpr UINT IDD = 129;
  static constexpr int kEnable = 1020;
  static constexpr int kApply = 1033;

  CParamOffsetCorrectionChildDlg(CTouchDevBase* device, int camera, CWnd* parent);

  void OnBnClickedEnableCorrection();
  void OnBnClickedApply();
  void OnPageEvent(int eventNumber, BroadcastEvent* record) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void LayoutControls() override;
  // The page keeps the enable state it read when it was made.
  void LoadFromDevice() override {}

 private:
  ParamLimit m_typeLimit{};
  int m_enable = 0;
  BYTE m_value = 0;
};
