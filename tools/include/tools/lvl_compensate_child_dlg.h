#pragma once

// The level-tracking page (kind 8 of the parameter window, which no model's tab list holds). Its
// one bound control is the "level tracking enabled" box, which only reports its state; the other
// boxes, lists and the Apply button do nothing. Enter and Esc get the framework's handling.
#include "res/lvl_compensate_ids.h"
#include "tools/param_page.h"

class CLvlCompensateChildDlg : public CParamPage {
 public:
  static constexpr UINT IDD = res::lvl_compensate::kTemplate;

  CLvlCompensateChildDlg(CTouchDevBase* device, CWnd* parent);

  void InitControls();
  void OnBnClickedLvlEnable();
  void OnPageEvent(int eventNumber, BroadcastEvent* record) override;
  void OnOK() override { CDialog::OnOK(); }
  void OnCancel() override { CDialog::OnCancel(); }

  BOOL b_mLvlEnable = TRUE;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void LayoutControls() override { InitControls(); }
  // The page shows no values of the device.
  void LoadFromDevice() override {}
};
