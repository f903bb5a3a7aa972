/*
 * Lays out and fills a page of camera capture parameters for one device and camera. The
 * constructor builds a table of four edit rows, each with a spin and a label, followed by two
 * check-box rows, and sizes the page from the parameters the device shows. LayoutControls places
 * the edit rows, then the check rows and the Apply button, and then reloads. LoadFromDevice copies
 * the camera's capture record into the rows by position, Apply writes the rows back, and parameter
 * broadcasts for this page trigger a reload.
 */
#include "tools/cap_param_child_dlg.h"

#include <algorithm>

#include "device/dev_record.h"
#include "device/touch_dev_base.h"

using namespace res::cap_param;

namespace {

constexpr int kLabelWidth = 180;
// The first kEditRows entries of m_rows are edit rows and the rest are check boxes; LayoutControls
// and OnBnClickedApply depend on that order.
constexpr int kEditRows = 4;

// The page is as high as its shown rows need, check rows counted like edit rows.
int PageHeight(const CTouchDevBase* device) {
  int shown = 0;
  for (int id = EPRM_GAIN; id <= EPRM_VINVERT; ++id) {
    ParamLimit row{};
    if (device && device->GetParamInfo(id, row) &&
        (row.access == EPRM_ACCESS_READONLY || row.access == EPRM_ACCESS_EDIT))
      ++shown;
  }
  // With all six parameters shown the page is 72 + 28 × 6 = 240 high; three shown rows give 156,
  // which is raised to the 180 floor, as is a null device that shows none.
  return std::max(180, 72 + 28 * shown);
}

}  // namespace

CCapParamChildDlg::CCapParamChildDlg(CTouchDevBase* device, int camera, CWnd* parent)
    : CParamPage(IDD, device, camera, parent, 290, PageHeight(device)) {
  // Rows marked true, with zero spin, label and last field, are laid out by LayoutCheckRow. The
  // order must match the values array in LoadFromDevice and the indexes in OnBnClickedApply.
  m_rows = {
      {EPRM_GAIN, kGainEdit, kGainSpin, kGainLabel, 130},
      {EPRM_OFFSET, kOffsetEdit, kOffsetSpin, kOffsetLabel, 131},
      {EPRM_INTEG_WIDTH, kIntegrationEdit, kIntegrationSpin, kIntegrationLabel, 132},
      {EPRM_VSMOOTHER, kVsmootherEdit, kVsmootherSpin, kVsmootherLabel, 133},
      {EPRM_HINVERT, kHorizontalInvert, 0, 0, 0, true},
      {EPRM_VINVERT, kVerticalInvert, 0, 0, 0, true},
  };
  MapCommand(kApply, BN_CLICKED, [this] { OnBnClickedApply(); });
}

void CCapParamChildDlg::LayoutControls() {
  // Without a device the page beeps and lays nothing out, so no row is ever shown.
  if (!m_device) {
    CTouchDevBase::RefusalBeep();
    return;
  }
  LayoutTitle();
  int y = 32;
  for (int index = 0; index < kEditRows; ++index) y = LayoutRow(m_rows[index], y, kLabelWidth);
  GetDlgItem(kLedOffBox)->ShowWindow(SW_HIDE);
  for (int index = kEditRows; index < static_cast<int>(m_rows.size()); ++index)
    y = LayoutCheckRow(m_rows[index], y);
  LayoutApply(kApply, CSize(60, 20));
  Reload();
}

// A hidden row takes no height. A shown row gets a 160 by 20 box and advances y by 24, and its box
// is enabled only for edit access, which leaves read-only rows visible but greyed.
int CCapParamChildDlg::LayoutCheckRow(Row& row, int y) {
  CWnd* box = GetDlgItem(row.edit);
  row.shown = IsShownParam(row.id, &row.limit);
  if (!row.shown) {
    box->ShowWindow(SW_HIDE);
    return y;
  }
  box->MoveWindow(8, y, 160, 20);
  box->EnableWindow(row.limit.access == EPRM_ACCESS_EDIT);
  return y + 24;
}

void CCapParamChildDlg::LoadFromDevice() {
  if (!m_device) return;
  const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(*m_device, m_camera);
  const int values[] = {capture->gain,      capture->offset,  capture->integ_width,
                        capture->vsmoother, capture->hinvert, capture->vinvert};
  for (std::size_t index = 0; index < m_rows.size(); ++index) {
    // values[index] belongs to m_rows[index]; rows not shown keep their previous value.
    if (IsShownParam(m_rows[index].id)) m_rows[index].value = values[index];
  }
}

void CCapParamChildDlg::OnBnClickedApply() {
  // The first list names the four edit rows and the second lists every row, check boxes included.
  ApplyRows({0, 1, 2, 3}, {0, 1, 2, 3, 4, 5});
}

void CCapParamChildDlg::OnPageEvent(int eventNumber, BroadcastEvent* record) {
  // Only events whose record is meant for this page cause a reload.
  if ((eventNumber == EBC_PARAMS_UPDATED || eventNumber == EBC_CAM_PARAMS_CHANGED) && IsForThisPage(record))
    Reload();
}
