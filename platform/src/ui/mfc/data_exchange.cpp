/*
 * Dialog data exchange: UpdateData runs the dialog's DoDataExchange with a CDataExchange whose
 * flag says whether values flow from controls into variables or back. Each DDX_ call first records
 * its control through PrepareCtrl or PrepareEditCtrl, so a following DDV_ check and Fail know
 * which control to act on. A failed parse or range check shows a message box and throws
 * ExchangeFailed, which UpdateData turns into FALSE, skipping the remaining exchanges.
 */
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "plat/window_tree.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/message_box.h"

namespace {

// A private type, so UpdateData catches only the unwinding started by Fail.
struct ExchangeFailed {};

std::u16string textOf(HWND control) {
  CString text;
  // Reads through CWnd::FromHandle, which may create a lasting wrapper for the control.
  CWnd::FromHandle(control)->GetWindowText(text);
  return text.str();
}

void setText(HWND control, const CString& text) {
  ::SetWindowTextW(control, text);
}

std::string narrowTrimmed(const std::u16string& s) {
  std::string out;
  // Characters at 0x80 and above become 0x01, which the number parsers stop at, so any non-ASCII
  // character makes the parse fail. Only spaces and tabs are trimmed: "  42\t" gives "42", and all
  // blanks give empty.
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '\x01');
  const auto first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

// Whole-text integer parse as the framework does it: spaces around, an optional sign, digits.
bool parseInteger(const std::u16string& text, long long lo, long long hi, long long& out) {
  const std::string s = narrowTrimmed(text);
  if (s.empty()) return false;
  char* end = nullptr;
  // errno is cleared first because strtoll sets it only on overflow.
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  // For an unsigned range "-0" passes the range test with v 0, so a leading minus is rejected
  // here.
  if (lo >= 0 && s[0] == '-') return false;
  out = v;
  return true;
}

bool parseDouble(const std::u16string& text, double& out) {
  const std::string s = narrowTrimmed(text);
  if (s.empty()) return false;
  char* end = nullptr;
  // The whole trimmed string must be consumed; exponent forms such as "1e3" are accepted.
  const double v = std::strtod(s.c_str(), &end);
  if (*end != '\0') return false;
  out = v;
  return true;
}

template <typename T>
void exchangeInteger(CDataExchange* dx, int id, T& value, LPCWSTR failText, long long lo, long long hi) {
  // lo < 0 selects the signed display format.
  const HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    long long v = 0;
    if (!parseInteger(textOf(control), lo, hi, v)) {
      AfxMessageBox(failText);
      dx->Fail();
    }
    // Reached only after a successful parse, because Fail throws; v then lies within lo..hi.
    value = static_cast<T>(v);
  } else {
    CString text;
    if (lo < 0) {
      text.Format(u"%d", static_cast<long long>(value));
    } else {
      text.Format(u"%u", static_cast<unsigned long long>(value));
    }
    setText(control, text);
  }
}

// Text as a number in the C locale; a parse failure is the framework's "Please enter a number.".
void exchangeReal(CDataExchange* dx, int id, double& value, LPCWSTR format) {
  const HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    double v = 0;
    if (!parseDouble(textOf(control), v)) {
      AfxMessageBox(u"Please enter a number.");
      dx->Fail();
    }
    value = v;
  } else {
    CString text;
    // The format sets the precision: 15 significant digits for double and %g's 6 for float.
    text.Format(format, value);
    setText(control, text);
  }
}

// A value the control answers to one message and takes with another (check state, selection).
void exchangeByMessage(CDataExchange* dx, int id, int& value, UINT get, UINT set) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // On save, a combo or list box with no selection gives -1 from its get message.
    value = static_cast<int>(::SendMessageW(control, get, 0, 0));
  } else {
    ::SendMessageW(control, set, static_cast<WPARAM>(value), 0);
  }
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id) {
  // Records the control for Fail and the DDV_ checks; an unknown id records null, and Fail then
  // skips focusing.
  const HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  m_idLastControl = control;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  const HWND control = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  // Focus and select-all happen only when saving; in either direction the call throws, so callers
  // never continue past it.
  if (m_bSaveAndValidate && m_idLastControl) {
    ::SetFocus(m_idLastControl);
    if (m_bEditLastControl) ::SendMessageW(m_idLastControl, EM_SETSEL, 0, -1);
  }
  throw ExchangeFailed{};
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  // DoDataExchange runs its DDX/DDV calls in order and stops at the first failure.
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const ExchangeFailed&) {
    return FALSE;
  }
  return TRUE;
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  const HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = CString(textOf(control));
  } else {
    setText(control, value);
  }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  exchangeInteger(dx, id, value, u"Please enter an integer.", std::numeric_limits<int>::min(),
                  std::numeric_limits<int>::max());
}
void DDX_Text(CDataExchange* dx, int id, long& value) {
  exchangeInteger(dx, id, value, u"Please enter an integer.", std::numeric_limits<int>::min(),
                  std::numeric_limits<int>::max());
}
void DDX_Text(CDataExchange* dx, int id, short& value) {
  exchangeInteger(dx, id, value, u"Please enter an integer between -32768 and 32767.", -32768, 32767);
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  exchangeInteger(dx, id, value, u"Please enter a positive integer.", 0, std::numeric_limits<UINT>::max());
}
void DDX_Text(CDataExchange* dx, int id, BYTE& value) {
  exchangeInteger(dx, id, value, u"Please enter an integer between 0 and 255.", 0, 255);
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
  exchangeReal(dx, id, value, u"%.15g");
}

void DDX_Text(CDataExchange* dx, int id, float& value) {
  // Exchanged through a double, so a float round-trips via %g with six significant digits.
  double v = value;
  exchangeReal(dx, id, v, u"%g");
  value = static_cast<float>(v);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  exchangeByMessage(dx, id, value, BM_GETCHECK, BM_SETCHECK);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  const HWND control = dx->PrepareCtrl(id);
  // The group's radio buttons from this one on, numbered from 0.
  const auto group = plat::groupOf(control);
  // Save starts at -1, so a group with no checked button reports -1.
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (auto it = std::find(group.begin(), group.end(), control); it != group.end(); ++it) {
    const plat::Window* c = plat::findWindow(*it);
    const DWORD type = c->style & BS_TYPEMASK;
    // Only radio buttons take an index; other controls in the group are skipped without a number,
    // and on load a value of -1 unchecks them all.
    if (c->className != u"Button" || (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessageW(*it, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageW(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // Subclasses once; later calls on the same object do nothing because m_hWnd is already set.
  if (!control.m_hWnd) control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  exchangeByMessage(dx, id, index, CB_GETCURSEL, CB_SETCURSEL);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  exchangeByMessage(dx, id, index, LB_GETCURSEL, LB_SETCURSEL);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  // On save this checks the variable just read; on load it sets the edit's text limit, but only
  // when the last prepared control was an edit, so it must follow its DDX_Text.
  if (dx->m_bSaveAndValidate) {
    if (value.GetLength() > maxChars) {
      CString text;
      text.Format(u"Please enter no more than %d characters.", maxChars);
      AfxMessageBox(text);
      dx->Fail();
    }
  } else if (dx->m_idLastControl && dx->m_bEditLastControl) {
    ::SendMessageW(dx->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
  }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
  // Checks only on save; the focus from Fail goes to the last prepared control, so the call must
  // follow the matching DDX_Text.
  if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue)) {
    CString text;
    text.Format(u"Please enter an integer between %d and %d.", minValue, maxValue);
    AfxMessageBox(text);
    dx->Fail();
  }
}
