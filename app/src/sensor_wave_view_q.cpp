#include "app/sensor_wave_view_q.h"

#include "app/hub_messages.h"
#include "device/touch_dev_base.h"

namespace {

// Top to bottom: L, R, C, D.
constexpr int kCameraOrder[kMaxCameras] = {1, 0, 2, 3};
constexpr int kSetGap = 8;
constexpr int kSetLeft = 8;

}  // namespace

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
    if (camera >= CameraCount()) continue;
    m_sets[camera].reset(new CWaveViewSetChildDlg(m_device, camera, 0, kHeightType, 0, this));
    m_sets[camera]->Create(kSetLeft, kPanelTop + i * (set.cy + kSetGap), this);
    m_sets[camera]->SetWaveMode(m_mode);
  }
  return CSize(set.cx + 2 * kSetLeft, 4 * set.cy + 112);
}

void CSensorWaveViewQ::PlaceStopBox() {
  CString text;
  text.LoadString(234);
  GetDlgItem(IDC_STOP)->SetWindowText(text);
  GetDlgItem(IDC_STOP)->MoveWindow(288, 36, 80, 18);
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
  PostToMain(WM_HUB_CLOSE_KIND, HUB_KIND_WAVE_VIEW_Q, reinterpret_cast<LPARAM>(m_device));
}
