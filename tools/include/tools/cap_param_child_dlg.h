#pragma once

// The Capture page: a camera's gain, offset, integration width and vsmoother, and the two invert
// boxes; its height follows the rows the model shows.
#include "tools/param_page.h"

class CCapParamChildDlg : public CParamPage {
 public:
  static constexpr UINT IDD = 178;
  static constexpr int kApply = 1023;

  CCapParamChildDlg(CTouchDevBase* device, int camera, CWnd* parent);

  void OnBnClickedApply();
  void OnPageEvent(int eventNumber, BroadcastEvent* record) override;

 protected:
  void LayoutControls() override;
  void LoadFromDevice() override;

 private:
  int LayoutCheckRow(Row& row, int y);
};
