#pragma once

// The therm page: the sensor's thermal-correction parameters as text, and on request the work
// values the sensor is using now.
#include "device/dev_records.h"
#include "tools/param_page.h"

constexpr UINT WM_THERMF_REFRESH = WM_APP + 1000;

class CParamThermfChildDlg : public CParamPage {
 public:
  static constexpr UINT IDD = 145;
  static constexpr int kText = 1209;
  static constexpr int kReadWork = 1210;

  CParamThermfChildDlg(CTouchDevBase* device, CWnd* parent);

  // The lines of a therm record (CR LF ended); `work` names the sensor's work values.
  CString FormatThermText(const ThermRecord& record, bool work) const;
  void OnBnClickedReadThermFWork();
  void OnPageEvent(int eventNumber, BroadcastEvent* record) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void LayoutControls() override;
  void LoadFromDevice() override;

 private:
  void ShowTexts();

  ThermRecord m_record{};
  CString m_paramText;
  CString m_workText;
};
