#pragma once

// A small message dialog: a read-only text box in its own text colour and one button. It closes
// itself as with its button when a device is lost, so it never outlives the sensor it talks about.
#include "device/events.h"
#include "res/message_dialog_kw1_ids.h"
#include "win/cstring.h"
#include "win/dialog.h"

class CMessageDialogKw1 : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT kTemplateId = res::message_dialog_kw1::kTemplate;

  CMessageDialogKw1(CString title, CString message, CString button, COLORREF textColor = RGB(0, 0, 0),
                    CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

 private:
  CString m_title;
  CString m_message;
  CString m_button;
  COLORREF m_textColor;
};
