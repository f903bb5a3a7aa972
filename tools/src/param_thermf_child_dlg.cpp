/*
 * A read-only page that shows the device's thermal parameters per camera. It can also show the
 * working values read on demand from the device. LoadFromDevice formats the stored thermal record
 * into m_paramText, and the read button puts the working values, or a failure line, in m_workText.
 * ShowTexts shows both in one text control. A thermal-change broadcast posts a private message,
 * and WindowProc handles it by reloading.
 */
#include "tools/param_thermf_child_dlg.h"

#include <algorithm>

#include "device/camera_digits.h"
#include "device/dev_record.h"
#include "device/touch_dev_base.h"

using namespace res::param_thermf;

namespace {

// The cameras in the order the text lists them: L before R.
constexpr int kListOrder[] = {1, 0, 2, 3};
// Stored values are in sixteenths: a stored 40 is shown as 2.50.
constexpr double kThermScale = 16.0;

}  // namespace

CParamThermfChildDlg::CParamThermfChildDlg(CTouchDevBase* device, CWnd* parent)
    : CParamPage(IDD, device, kCameraCommon, parent, 290, 180) {
  MapCommand(kReadWork, BN_CLICKED, [this] { OnBnClickedReadThermFWork(); });
}

void CParamThermfChildDlg::LayoutControls() {
  // Without a device the text control stays empty.
  if (!m_device) {
    CTouchDevBase::RefusalBeep();
    return;
  }
  GetDlgItem(kReadWork)->MoveWindow(m_width - 265, m_height - 27, 260, 22);
  GetDlgItem(kText)->MoveWindow(5, 5, m_width - 10, m_height - 37);
  LoadFromDevice();
  ShowTexts();
}

void CParamThermfChildDlg::LoadFromDevice() {
  if (!m_device) return;
  m_record = DevRecord<DevRecordTable::kThermRecord>(*m_device);
  m_paramText = FormatThermText(m_record, false);
}

CString CParamThermfChildDlg::FormatThermText(const ThermRecord& record, bool work) const {
  CString text = work ? u"ThermF work values in the device\r\n" : u"ThermF Parameter\r\n";
  text.AppendFormat(u"- type : %d\r\n", static_cast<int>(record.thermType));
  // Lists at most kMaxCameras cameras in kListOrder, L before R.
  const int cameras = std::min<int>(m_spec.cameraCount, kMaxCameras);
  for (int slot = 0; slot < cameras; ++slot) {
    const int camera = kListOrder[slot];
    text.AppendFormat(u"- %s p1 = %.2f, p2 = %.2f\r\n", CameraName(camera),
                      record.cam[camera].thermP1 / kThermScale, record.cam[camera].thermP2 / kThermScale);
  }
  text.AppendFormat(u"\r\n");
  return text;
}

void CParamThermfChildDlg::ShowTexts() {
  CString text = m_paramText;
  // The work text follows the parameter text and stays empty until the read button is used.
  text.AppendFormat(u"%s", m_workText.GetString());
  SetDlgItemText(kText, text);
}

void CParamThermfChildDlg::OnBnClickedReadThermFWork() {
  if (!m_device) {
    CTouchDevBase::RefusalBeep();
    return;
  }
  ThermRecord work{};
  if (m_device->ReadThermValues(work)) {
    m_workText = FormatThermText(work, true);
  } else {
    m_workText = u"ThermF work in the device : read failed.";
  }
  ShowTexts();
}

void CParamThermfChildDlg::OnPageEvent(int eventNumber, BroadcastEvent* record) {
  // Posting makes the reload run from this window's message loop, not inside the broadcast call.
  if (eventNumber == EBC_THERM_CHANGED && IsFromDevice(m_device, record)) PostMessage(WM_THERMF_REFRESH);
}

LRESULT CParamThermfChildDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_THERMF_REFRESH) {
    LoadFromDevice();
    ShowTexts();
    return 0;
  }
  return CParamPage::WindowProc(message, wParam, lParam);
}
