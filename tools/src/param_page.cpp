/*
 * Provides the shared base of the parameter pages: placement, rows of edit, spin and range label,
 * validation and sending values to the device. A derived page fills m_rows and supplies
 * LayoutControls, LoadFromDevice and OnPageEvent. Create stores the position, and OnInitDialog
 * moves the window, lays it out and subscribes to broadcasts. Apply buttons call ApplyRows, which
 * reads the controls, checks ranges and sends each row as a device parameter.
 */
#include "tools/param_page.h"

#include <algorithm>

#include "device/camera_digits.h"
#include "device/touch_dev_base.h"
#include "win/controls.h"
#include "win/message_box.h"
#include "win/sound.h"

namespace {

constexpr int kTitle = 1007;
constexpr int kConfigBox = 1024;
constexpr int kEditLeft = 8;
constexpr int kEditWidth = 40;
constexpr int kSpinLeft = 48;
constexpr int kSpinWidth = 20;
constexpr int kLabelLeft = 76;
constexpr int kRowHeight = 20;
constexpr int kRowPitch = 28;

}  // namespace

CParamPage::CParamPage(UINT templateId, CTouchDevBase* device, int camera, CWnd* parent, int width,
                       int height)
    : CDialog(templateId, parent), m_device(device), m_camera(camera), m_width(width), m_height(height) {
  // The spec is copied so LayoutApply can read configBoxFlag without the device.
  if (m_device) m_spec = *m_device->GetSpec();
}

CParamPage::~CParamPage() {
  Unsubscribe();
  DestroyWindow();
}

BOOL CParamPage::Create(int x, int y, CWnd* parent) {
  m_x = x;
  m_y = y;
  return CDialog::Create(m_lpszTemplateName, parent);
}

BOOL CParamPage::OnInitDialog() {
  CDialog::OnInitDialog();
  MoveWindow(m_x, m_y, m_width, m_height);
  LayoutControls();
  Subscribe();
  return TRUE;
}

// A page that lost its device ignores every later broadcast. Closing and lost events from its
// device clear the pointer and go no further.
void CParamPage::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (!m_device) return;
  if ((eventNumber == EBC_DEV_CLOSING || eventNumber == EBC_DEV_LOST) && IsFromDevice(m_device, record)) {
    m_device = nullptr;
    return;
  }
  OnPageEvent(eventNumber, record);
}

void CParamPage::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (Row& row : m_rows) {
    if (row.check) {
      DDX_Check(dx, row.edit, row.value);
    } else {
      DDX_Text(dx, row.edit, row.value);
    }
  }
  // The config box is exchanged only when the template has one.
  if (GetDlgItem(kConfigBox)) DDX_Check(dx, kConfigBox, m_configFlag);
}

// Only read-only and editable parameters are shown; other access values or an unknown id hide the
// row.
bool CParamPage::IsShownParam(int id, ParamLimit* row) const {
  ParamLimit found{};
  if (!m_device || !m_device->GetParamInfo(id, found)) return false;
  if (row) *row = found;
  return found.access == EPRM_ACCESS_READONLY || found.access == EPRM_ACCESS_EDIT;
}

// Returns the y for the next row. Hidden rows keep y, so later rows move up. Starting at 32 with
// three shown rows gives rows at 32, 60 and 88.
int CParamPage::LayoutRow(Row& row, int y, int labelWidth) {
  CWnd* edit = GetDlgItem(row.edit);
  CWnd* spin = GetDlgItem(row.spin);
  CWnd* label = GetDlgItem(row.label);
  row.shown = IsShownParam(row.id, &row.limit);
  if (!row.shown) {
    for (CWnd* control : {edit, spin, label}) control->ShowWindow(SW_HIDE);
    return y;
  }
  const bool readOnly = row.limit.access == EPRM_ACCESS_READONLY;
  edit->MoveWindow(kEditLeft, y, kEditWidth, kRowHeight);
  edit->SendMessage(EM_SETREADONLY, readOnly);
  spin->MoveWindow(kSpinLeft, y, kSpinWidth, kRowHeight);
  spin->SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit->GetSafeHwnd()));
  spin->SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(row.limit.min), row.limit.max);
  spin->EnableWindow(!readOnly);
  // The label's template text is a format taking min and max, replaced here by the filled-in text.
  label->MoveWindow(kLabelLeft, y + 2, labelWidth, kRowHeight);
  CString format;
  GetDlgItemText(row.label, format);
  CString text;
  text.Format(format.GetString(), row.limit.min, row.limit.max);
  label->SetWindowText(text);
  // row.message is a string resource id; that string, filled with the range, is the message
  // CheckRanges shows.
  if (row.message != 0) row.messageText.Format(row.message, row.limit.min, row.limit.max);
  return y + kRowPitch;
}

void CParamPage::LayoutTitle() {
  GetDlgItem(kTitle)->MoveWindow(8, 8, 120, 20);
  SetDlgItemText(kTitle, CameraName(m_camera));
}

void CParamPage::LayoutApply(int applyId, CSize configBox) {
  GetDlgItem(applyId)->MoveWindow(16, m_height - 28, 60, 20);
  GetDlgItem(kConfigBox)->MoveWindow(84, m_height - 23, configBox.cx, configBox.cy);
  // A nonzero configBoxFlag in the spec hides the box and forces its value to 0.
  if (m_spec.configBoxFlag != 0) {
    GetDlgItem(kConfigBox)->ShowWindow(SW_HIDE);
    m_configFlag = 0;
  }
}

std::vector<int> CParamPage::RowValues() const {
  std::vector<int> values;
  for (const Row& row : m_rows) values.push_back(row.value);
  return values;
}

// A failed UpdateData can stop part way, with some rows already overwritten. The rows listed in
// restore get back their earlier values, and the controls are refreshed from them.
bool CParamPage::ReadControls(const std::vector<int>& restore) {
  const std::vector<int> remembered = RowValues();
  if (UpdateData(TRUE)) return true;
  for (const int index : restore) m_rows[index].value = remembered[index];
  UpdateData(FALSE);
  return false;
}

// Hidden rows are never checked. Each out-of-range row shows its message and gets back its
// remembered value, so several messages can appear in one call.
bool CParamPage::CheckRanges(const std::vector<int>& checked, const std::vector<int>& remembered) {
  bool accepted = true;
  for (const int index : checked) {
    Row& row = m_rows[index];
    if (!row.shown || (row.value >= row.limit.min && row.value <= row.limit.max)) continue;
    AfxMessageBox(row.messageText, MB_OK);
    row.value = remembered[index];
    accepted = false;
  }
  return accepted;
}

// Sends nothing unless every checked row passes. checked and sent are index lists into m_rows, and
// hidden rows in sent are skipped.
void CParamPage::ApplyRows(const std::vector<int>& checked, const std::vector<int>& sent) {
  if (!m_device) {
    CTouchDevBase::RefusalBeep();
    return;
  }
  const std::vector<int> remembered = RowValues();
  if (!ReadControls(checked)) return;
  if (!CheckRanges(checked, remembered)) {
    UpdateData(FALSE);
    return;
  }
  for (const int index : sent) {
    const Row& row = m_rows[index];
    if (!row.shown) continue;
    ParamValue request;
    request.Set(row.value, row.id, m_camera);
    m_device->SetParam(request, 1);
  }
}

void CParamPage::Reload() {
  LoadFromDevice();
  UpdateData(FALSE);
}

bool CParamPage::IsForThisPage(const BroadcastEvent* record) const {
  if (!IsFromDevice(m_device, record)) return false;
  // A page for kCameraCommon accepts events for any camera of its device.
  return m_camera == kCameraCommon || record->camera == m_camera;
}
