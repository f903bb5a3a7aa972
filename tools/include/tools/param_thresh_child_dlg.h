#pragma once

// The Touch Sensitivity page: a camera's detection levels dlvl, dlvl_sh and hlvl.
#include "tools/param_page.h"

class CParamThreshChildDlg : public CParamPage {
 public:
  static constexpr UINT IDD = 139;
  static constexpr int kApply = 1033;

  CParamThreshChildDlg(CTouchDevBase* device, int camera, CWnd* parent);

  void OnBnClickedApply();
  void OnPageEvent(int eventNumber, BroadcastEvent* record) override;

 protected:
  void LayoutControls() override;
  void LoadFromDevice() override;
};
