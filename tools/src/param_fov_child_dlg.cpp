/*
 * Edits one camera's field-of-view settings in nine rows: first, last, vpos, four shifts and two
 * peak segments. On devices without four light-line points, the shift3 and peakseg2 rows are
 * hidden. Apply reads every row, runs CheckRanges on first and last, and has the device validate a
 * peak record built from the other rows. When everything passes, first and last go out as separate
 * parameters and the peak record as one write, which is also saved to the ini when m_configFlag is
 * set.
 */
#include "tools/param_fov_child_dlg.h"

#include "device/dev_record.h"
#include "device/touch_dev_base.h"
#include "win/message_box.h"

using namespace res::param_fov;

namespace {

constexpr int kLabelWidth = 180;
// This order is shared by m_rows in the constructor and the values array in LoadFromDevice.
enum RowIndex { kFirst, kLast, kVpos, kShift0, kShift1, kShift2, kShift3, kPeakseg, kPeakseg2, kRowCount };
constexpr UINT kInconsistent = 144;

}  // namespace

CParamFOVChildDlg::CParamFOVChildDlg(CTouchDevBase* device, int camera, CWnd* parent)
    : CParamPage(IDD, device, camera, parent, 290, 260) {
  // The page is taller to make room for the two extra rows.
  if (HasFourPoints()) m_height = 316;
  m_rows = {
      {EPRM_FIRST, kFirstEdit, kFirstSpin, kFirstLabel, 136},
      {EPRM_LAST, kLastEdit, kLastSpin, kLastLabel, 137},
      {EPRM_VPOS, kVposEdit, kVposSpin, kVposLabel, 138},
      {EPRM_SHIFT, kShift0Edit, kShift0Spin, kShift0Label, 139},
      {EPRM_SHIFT, kShift1Edit, kShift1Spin, kShift1Label, 0},
      {EPRM_SHIFT, kShift2Edit, kShift2Spin, kShift2Label, 0},
      {EPRM_SHIFT, kShift3Edit, kShift3Spin, kShift3Label, 0},
      {EPRM_PEAKSEG, kPeaksegEdit, kPeaksegSpin, kPeaksegLabel, 140},
      {EPRM_PEAKSEG, kPeakseg2Edit, kPeakseg2Spin, kPeakseg2Label, 0},
  };
  MapCommand(kApply, BN_CLICKED, [this] { OnBnClickedApply(); });
}

void CParamFOVChildDlg::LayoutControls() {
  if (!m_device) {
    CTouchDevBase::RefusalBeep();
    return;
  }
  LayoutTitle();
  int y = 32;
  for (int index = 0; index < kRowCount; ++index) {
    Row& row = m_rows[index];
    // These rows are hidden, not removed: they still load values and carry them into the peak
    // record.
    if (!HasFourPoints() && (index == kShift3 || index == kPeakseg2)) {
      for (int id : {row.edit, row.spin, row.label}) GetDlgItem(id)->ShowWindow(SW_HIDE);
      continue;
    }
    y = LayoutRow(row, y, kLabelWidth);
  }
  LayoutApply(kApply);
  Reload();
}

void CParamFOVChildDlg::LoadFromDevice() {
  if (!m_device) return;
  const auto* params = &DevRecord<DevRecordTable::kCalcParams>(*m_device);
  const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(*m_device, m_camera);
  const PeakRecord& peak = capture->peak;
  const int values[kRowCount] = {params->cam[m_camera].first,
                                 params->cam[m_camera].last,
                                 peak.vpos,
                                 peak.shift0,
                                 peak.shift1,
                                 peak.shift2,
                                 peak.shift3,
                                 peak.peakseg,
                                 peak.peakseg2};
  for (int index = 0; index < kRowCount; ++index) m_rows[index].value = values[index];
}

PeakRecord CParamFOVChildDlg::BuildPeakRecord() const {
  // With three light-line points shift3 and peakseg2 keep the camera's present values (loaded
  // into their hidden rows), so the light-line commands carry what the sensor has.
  PeakRecord record{};
  record.vpos = static_cast<std::int16_t>(m_rows[kVpos].value);
  record.shift0 = static_cast<std::int16_t>(m_rows[kShift0].value);
  record.shift1 = static_cast<std::int16_t>(m_rows[kShift1].value);
  record.shift2 = static_cast<std::int16_t>(m_rows[kShift2].value);
  record.shift3 = static_cast<std::int16_t>(m_rows[kShift3].value);
  record.peakseg = static_cast<std::uint16_t>(m_rows[kPeakseg].value);
  record.peakseg2 = static_cast<std::uint16_t>(m_rows[kPeakseg2].value);
  return record;
}

bool CParamFOVChildDlg::CheckPeakRecord(const PeakRecord& record) {
  // Both calls of this check m_device first, since it is dereferenced here.
  const PeakRecordCheck code = m_device->ValidatePeakRecord(record);
  if (code == kPeakRecordValid) return true;
  CString text;
  switch (code) {
    case kPeakRecordNoLimitRow:
      text = u"internal logic error : at CheckParam2D1D()";
      break;
    case kPeakRecordBadVpos:
      text = m_rows[kVpos].messageText;
      break;
    case kPeakRecordBadShift:
      text = m_rows[kShift0].messageText;
      break;
    case kPeakRecordBadPeakseg:
      text = m_rows[kPeakseg].messageText;
      break;
    // Codes with no row message of their own get the inconsistent-values string.
    default:
      text.LoadString(kInconsistent);
      break;
  }
  AfxMessageBox(text, MB_OK);
  return false;
}

void CParamFOVChildDlg::OnBnClickedApply() {
  if (!m_device) {
    CTouchDevBase::RefusalBeep();
    return;
  }
  // Taken before ReadControls overwrites the row values, so a rejected record can be rolled back.
  const std::vector<int> remembered = RowValues();
  std::vector<int> every;
  for (int index = 0; index < kRowCount; ++index) every.push_back(index);
  if (!ReadControls(every)) return;
  bool accepted = CheckRanges({kFirst, kLast}, remembered);
  // The message boxes run the message loop, in which the sensor may have gone.
  if (!m_device) return;
  const PeakRecord record = BuildPeakRecord();
  if (!CheckPeakRecord(record)) {
    // Only the rows from vpos on get their remembered values back; first and last stay as
    // CheckRanges left them.
    for (int index = kVpos; index < kRowCount; ++index) m_rows[index].value = remembered[index];
    accepted = false;
  }
  if (!accepted) {
    // The controls then show the restored values instead of the rejected input.
    UpdateData(FALSE);
    return;
  }
  for (const int index : {kFirst, kLast}) {
    // Rows not marked shown are not sent.
    if (!m_rows[index].shown) continue;
    ParamValue request;
    request.Set(m_rows[index].value, m_rows[index].id, m_camera);
    m_device->SetParam(request, 1);
  }
  m_device->SetPeakRecord(m_camera, record, 1);
  if (m_configFlag) m_device->SaveLightLinesToIni(m_camera, record);
}

void CParamFOVChildDlg::OnPageEvent(int eventNumber, BroadcastEvent* record) {
  if (eventNumber == EBC_PARAMS_UPDATED && IsForThisPage(record)) Reload();
}
