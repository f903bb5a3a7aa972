#pragma once

// The Common page: the sensor-wide capture interval, mlvl and LED intensity.
#include "tools/param_page.h"

class CParamCommonChildDlg : public CParamPage {
 public:
  static constexpr UINT IDD = 176;
  static constexpr int kApply = 1033;

  CParamCommonChildDlg(CTouchDevBase* device, CWnd* parent);

  void OnBnClickedApply();
  void OnPageEvent(int eventNumber, BroadcastEvent* record) override;

 protected:
  void LayoutControls() override;
  void LoadFromDevice() override;
};
