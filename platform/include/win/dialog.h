#pragma once

// CDialog over the layer's dialog templates (plat/dialog_template.h), dialog keys, and data
// exchange (UpdateData, DDX_*, DDV_*).
#include "plat/dialog_template.h"
#include "win/cwnd.h"

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDC_STATIC = -1;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Gives a dialog its keys: Enter presses the default button (IDOK unless set), Esc IDCANCEL,
// Tab moves the focus. True when the message was a dialog key and has been handled.
BOOL IsDialogMessageW(HWND dialog, LPMSG msg);
BOOL EndDialog(HWND dialog, INT_PTR result);

class CDataExchange;

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Modeless: creates the window from the template (child of the parent for WS_CHILD templates,
  // a top-level window owned by it otherwise, unowned without one). OnInitDialog runs inside.
  // Not virtual, as CWnd::Create: the dialogs' own Create of other arguments would hide it.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  // Modal: disables the owner and runs a loop until EndDialog; every other window keeps getting
  // its messages, timers and paints. A dialog its initialisation hid stays hidden. The result is
  // EndDialog's, or -1 when the window went away first or WM_QUIT arrived.
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* dx);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }

  UINT m_nIDHelp = 0;
  UINT m_lpszTemplateName = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL createFromTemplate(HWND owner);

  int m_nModalResult = -1;
  bool m_modal = false;
};

// Data exchange between controls and members. A failed parse tells the user with a message box,
// puts the focus on the control and makes UpdateData return FALSE.
class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Shows nothing itself; ends the exchange (UpdateData returns FALSE).
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_idLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, BYTE& value);
void DDX_Text(CDataExchange* dx, int id, short& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);

namespace plat {
// Builds the window of a template with its controls, sends WM_INITDIALOG and shows it when the
// template says WS_VISIBLE. `attach` runs with the new handle before any message.
HWND createDialogWindow(const DialogTemplate& dialog, HWND parent, std::function<void(HWND)> attach,
                        LPARAM initParam = 0);
// The arrow keys of a dialog: the next or previous radio button of the focus's group gets the
// focus and is clicked; FALSE when the focus is no radio button or wants the arrows itself.
BOOL arrowInGroup(HWND focus, int vk);
// The control whose text marks `key` with "&": a button is clicked, a label gives the focus to
// the control after it, another control takes the focus. FALSE when none has it.
BOOL mnemonic(HWND dialog, WCHAR key);
// Gives a control the focus as the dialog keys do (an edit's text gets selected).
void focusAndSelect(HWND control);
// The dialog's tab stops in the order Tab visits them: visible, enabled WS_TABSTOP controls in
// z-order, with the controls of a control parent (WS_EX_CONTROLPARENT) in its place.
std::vector<HWND> tabStops(HWND dialog);
}  // namespace plat
