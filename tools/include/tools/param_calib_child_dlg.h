#pragma once

// The lens page ("Lens correction value"): a camera's ten lens values, read-only. Between a
// lens-file read and the user's answer it shows the file's values highlighted (pending); the
// answer applies them to the sensor or puts the device's values back.
#include "tools/param_page.h"
#include "win/gdi_classes.h"

class CParamCalibChildDlg : public CParamPage {
 public:
  static constexpr UINT IDD = 138;
  static constexpr int kValueCount = 10;
  static constexpr int kFirstValueEdit = 1058;  // then every second id
  static constexpr COLORREF kPendingBackground = 0xFFCDC8;

  CParamCalibChildDlg(CTouchDevBase* device, int camera, CWnd* parent);

  // Order of the values: cp, p_h, x offset, phy0, a0 to a5.
  void ShowPendingLens(const float values[kValueCount]);
  void ApplyPendingLens();
  void RevertPendingLens();
  bool IsPending() const { return m_pending != 0; }

  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnPageEvent(int eventNumber, BroadcastEvent* record) override;

 protected:
  void LayoutControls() override;
  void LoadFromDevice() override;

 private:
  void WriteValues();
  bool IsValueEdit(const CWnd* wnd) const;

  float m_shown[kValueCount]{};
  float m_deviceValues[kValueCount]{};
  float m_pendingValues[kValueCount]{};
  int m_pending = 0;
  CBrush m_pendingBrush;
};
