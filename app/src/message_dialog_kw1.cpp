/*
 * A small message box with its own title, text, button caption and text colour, laid out at a
 * fixed client size; it closes as OK when a device is lost.
 */
#include "app/message_dialog_kw1.h"

#include <utility>

#include "win/gdi.h"
#include "win/gdi_classes.h"

using namespace res::message_dialog_kw1;

CMessageDialogKw1::CMessageDialogKw1(CString title, CString message, CString button, COLORREF textColor,
                                     CWnd* parent)
    : CDialog(kTemplateId, parent),
      m_title(std::move(title)),
      m_message(std::move(message)),
      m_button(std::move(button)),
      m_textColor(textColor) {}

BOOL CMessageDialogKw1::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // Adds the frame to make the client area 410 by 101: a 16-pixel frame width gives a window 426
  // wide.
  SetWindowPos(nullptr, 0, 0, 410 + window.Width() - client.Width(), 101 + window.Height() - client.Height(),
               SWP_NOMOVE | SWP_NOZORDER);
  SetWindowText(m_title);
  if (CWnd* text = GetDlgItem(kText)) {
    text->MoveWindow(5, 5, 400, 60);
    text->SetWindowText(m_message);
  }
  if (CWnd* ok = GetDlgItem(IDOK)) {
    ok->MoveWindow(115, 70, 180, 26);
    ok->SetWindowText(m_button);
  }
  Subscribe();
  return TRUE;
}

HBRUSH CMessageDialogKw1::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
  if (wnd && wnd->GetDlgCtrlID() == kText) {
    dc->SetTextColor(m_textColor);
    // The text colour only counts together with a brush; the box keeps its usual background.
    if (!brush) brush = ::GetSysColorBrush(ctlColor == CTLCOLOR_EDIT ? COLOR_WINDOW : COLOR_BTNFACE);
  }
  return brush;
}

void CMessageDialogKw1::OnBroadcast(int eventNumber, BroadcastEvent*) {
  // The loss of any device closes it, but only while its window exists.
  if (eventNumber == EBC_DEV_LOST && GetSafeHwnd()) OnOK();
}
