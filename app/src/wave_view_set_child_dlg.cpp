/*
 * Child dialog that stacks a line-data panel above an area-data panel for one camera. Its size is
 * the wider panel's width and the sum of both panels' heights. The line panel is created at the
 * origin and the area panel directly below it. The setters forward to whichever panels exist.
 */
#include "app/wave_view_set_child_dlg.h"

#include <algorithm>

CWaveViewSetChildDlg::CWaveViewSetChildDlg(CTouchDevBase* device, int camera, int sizeMode, int heightType,
                                           int thermRow, CWnd* parent)
    : CDialog(IDD, parent),
      m_device(device),
      m_sizeMode(sizeMode),
      m_heightType(sizeMode == 1 ? 3 : heightType),
      m_thermRow(sizeMode == 1 ? 0 : thermRow) {
  SetLineViewThermRow(m_thermRow);
  m_linePanel.reset(new CLineDataViewChildDlg(device, camera, this, m_sizeMode, m_heightType));
  m_areaPanel.reset(new CAreaDataViewChildDlg(device, camera, this, m_sizeMode));
  m_backgroundBrush.CreateSolidBrush(kBackground);
}

CWaveViewSetChildDlg::~CWaveViewSetChildDlg() {
  // The panels are destroyed before this dialog's own window.
  m_areaPanel.reset();
  m_linePanel.reset();
  if (m_hWnd) DestroyWindow();
}

CSize CWaveViewSetChildDlg::CalcSize(CTouchDevBase* device, int sizeMode, int heightType, int thermRow) {
  const CSize line = CLineDataViewChildDlg::CalcSize(sizeMode, heightType, thermRow);
  const CSize area = CAreaDataViewChildDlg::CalcSize(device, sizeMode);
  // A line panel of 400x120 and an area panel of 380x200 give 400x320.
  return CSize(std::max(line.cx, area.cx), line.cy + area.cy);
}

BOOL CWaveViewSetChildDlg::Create(int x, int y, CWnd* parent) {
  m_x = x;
  m_y = y;
  return CDialog::Create(IDD, parent);
}

BOOL CWaveViewSetChildDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const CSize size = CalcSize(m_device, m_sizeMode, m_heightType, m_thermRow);
  MoveWindow(m_x, m_y, size.cx, size.cy);
  // The area panel's y is the line panel's height, so it must be created after the line panel.
  m_linePanel->Create(0, 0, this);
  m_areaPanel->Create(0, m_linePanel->GetPanelSize().cy, this);
  return TRUE;
}

HBRUSH CWaveViewSetChildDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // Only the dialog background gets the solid brush; controls keep the base class colours.
  if (ctlColor == CTLCOLOR_DLG) return m_backgroundBrush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CWaveViewSetChildDlg::SetStop(int halt) {
  if (m_linePanel) m_linePanel->SetStop(halt);
  if (m_areaPanel) m_areaPanel->SetStop(halt);
}

void CWaveViewSetChildDlg::ShowReferenceLine(bool show) {
  if (!m_linePanel) return;
  if (show) {
    m_linePanel->ShowReferenceLine();
  } else {
    m_linePanel->HideReferenceLine();
  }
}

void CWaveViewSetChildDlg::ResetLineView() {
  if (m_linePanel) m_linePanel->ResetLine();
}

void CWaveViewSetChildDlg::SetWaveMode(int mode) {
  if (m_linePanel) m_linePanel->SetWaveMode(mode);
}
