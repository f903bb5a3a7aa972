#pragma once

// The modal PASS / REJECT dialog that ends an AutoMode run of the tuning wizard. The wizard makes
// it when the sensor connects, fills it when the run ends (SetResult, SetDetail) and runs it; when
// it returns the wizard closes and the program ends. PASS offers "Close"; REJECT and Cancel offer
// nothing that ends them: the operator unplugs the sensor, and the lost device ends the dialog.
#include "app/static_kw1.h"
#include "device/events.h"
#include "res/tuning_result_ids.h"
#include "win/cstring.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"

class CTuningWizResultDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::tuning_result::kTemplate;
  enum ResultType : int { kPass = 0, kReject = 1, kCancel = 2 };

  explicit CTuningWizResultDlg(CWnd* parent);
  ~CTuningWizResultDlg() override;

  // The type with its word and instruction; a given text replaces the word.
  void SetResult(int type, LPCWSTR text);
  // The failure shown under a REJECT; null or empty shows none.
  void SetDetail(LPCWSTR text);
  int GetResultType() const { return m_resultType; }

  BOOL OnInitDialog() override;
  // Enter ends nothing: a REJECT waits for the sensor to go.
  void OnOK() override {}
  // "Close", and the lost sensor's WM_CLOSE, end the dialog as OK does.
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;
  void OnBnClickedClose();

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void LayoutControls();
  void ShowControl(int id, bool show);

  int m_resultType = kPass;
  CString m_resultWord;
  CString m_instruction;
  CString m_detail;
  CStaticKW1 m_bigLabel;
  CBrush m_whiteBrush;
};
