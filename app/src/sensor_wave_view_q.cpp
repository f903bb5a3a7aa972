/*
 * A wave window variant on CSensorWaveWindowBase that shows one combined set panel per camera,
 * stacked in kCameraOrder, with its own remembered position and a stop box moved into the control
 * row.
 */
#include "app/sensor_wave_view_q.h"

#include "app/hub_messages.h"
#include "device/touch_dev_base.h"

using namespace res::sensor_wave_window;

POINT& CSensorWaveViewQ::SavedPosition() {
  static POINT position{kNoSavedPos, kNoSavedPos};
  return position;
}

CSensorWaveViewQ::CSensorWaveViewQ(CTouchDevBase* device, CWnd* parent)
    : CSensorWaveWindowBase(IDD, device, parent, SavedPosition(), kDefaultPos) {}

CSensorWaveViewQ::~CSensorWaveViewQ() {
  for (auto& set : m_sets) set.reset();
}

BOOL CSensorWaveViewQ::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

CSize CSensorWaveViewQ::CreatePanels() {
  const CSize set = CWaveViewSetChildDlg::CalcSize(m_device, 0, kHeightType, 0);
  for (int i = 0; i < kMaxCameras; ++i) {
    const int camera = kCameraOrder[i];
    // Absent cameras are skipped but still keep their row, so each set stays at its kCameraOrder
    // position.
    if (camera >= CameraCount()) continue;
    m_sets[camera].reset(new CWaveViewSetChildDlg(m_device, camera, 0, kHeightType, 0, this));
    m_sets[camera]->Create(kPanelLeft, kPanelTop + i * (set.cy + kPanelGap), this);
    m_sets[camera]->SetWaveMode(m_mode);
  }
  // The height is sized for four sets, whatever the camera count.
  return CSize(set.cx + 2 * kPanelLeft, 4 * set.cy + 112);
}

void CSensorWaveViewQ::PlaceStopBox() {
  CString text;
  text.LoadString(234);
  GetDlgItem(kStop)->SetWindowText(text);
  // Moves the stop box into the control row, just left of the 2D images box.
  GetDlgItem(kStop)->MoveWindow(288, 36, 80, 18);
}

void CSensorWaveViewQ::SetPanelsWaveMode(int mode) {
  for (auto& set : m_sets) {
    if (set) set->SetWaveMode(mode);
  }
}

void CSensorWaveViewQ::SetPanelsStop(int halt) {
  for (auto& set : m_sets) {
    if (set) set->SetStop(halt);
  }
}

void CSensorWaveViewQ::PostCloseRequest() {
  // Identifies this window to the main window by its kind and its device.
  PostToMain(WM_HUB_CLOSE_KIND, HUB_KIND_WAVE_VIEW_Q, reinterpret_cast<LPARAM>(m_device));
}
