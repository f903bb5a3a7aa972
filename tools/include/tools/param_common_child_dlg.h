#pragma once

// The Common page: the sensor-wide capture interval, mlvl and LED intensity.
#include "res/param_common_ids.h"
#include "tools/param_page.h"

class CParamCommonChildDlg : public CParamPage {
 public:
  static constexpr UINT IDD = res::param_common::kTemplate;

  CParamCommonChildDlg(CTouchDevBase* device, CWnd* parent);

  void OnBnClickedApply();
  void OnPageEvent(int eventNumber, BroadcastEvent* record) override;

 protected:
  void LayoutControls() override;
  void LoadFromDevice() override;
};
