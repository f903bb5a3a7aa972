#pragma once

// The modal prompt for a camera module's serial number. Enter accepts 3 to 20 digits and nothing
// else; Esc cancels; a device lost while it is open cancels it and marks it disconnected, so that
// the caller can tell an operator's cancel from a lost module.
#include "app/static_kw1.h"
#include "device/events.h"
#include "res/serial_num_input_ids.h"
#include "win/controls.h"
#include "win/cstring.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"

class CSerialNumInputDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::serial_num_input::kTemplate;

  explicit CSerialNumInputDlg(CWnd* parent = nullptr);
  ~CSerialNumInputDlg() override;

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  void GetSerialNumber(CString& out) const { out = m_serialNumber; }
  int IsDisconnected() const { return m_disconnected; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void LayoutControls();

  int m_maxLength = 20;
  int m_minLength = 3;
  int m_editFontSize = 24;
  CString m_caption;
  CString m_firstInstruction;
  CString m_secondInstruction;
  CFont m_editFont;
  CEdit m_edit;
  CString m_editText;
  CStaticKW1 m_firstText;
  CStaticKW1 m_secondText;
  CStaticKW1 m_messageText;
  CString m_serialNumber;
  int m_disconnected = 0;
};
