/*
 * Builds the wave window that stacks a line panel and an area panel for each camera on top of
 * CSensorWaveWindowBase. CreatePanels makes the panels and returns the client size with everything
 * shown. LayoutPanels then stacks them in kCameraOrder and shrinks the window when the area panels
 * are hidden. The window also owns the auto-offset box, which starts an offset adjust once the LED
 * is switched off. It closes by asking the main window to close this view along with its 2D image
 * and adjust windows.
 */
#include "app/sensor_wave_view_dlg.h"

#include <algorithm>

#include "app/hub_messages.h"
#include "device/touch_dev_base.h"
#include "win/controls.h"

using namespace res::sensor_wave_view;
using namespace res::sensor_wave_window;

POINT& CSensorWaveViewDlg::SavedPosition() {
  // One position shared by every instance; the base destructor writes the closing position into
  // it, so the next window opens there.
  static POINT position{kNoSavedPos, kNoSavedPos};
  return position;
}

CSensorWaveViewDlg::CSensorWaveViewDlg(CTouchDevBase* device, CWnd* parent)
    : CSensorWaveWindowBase(IDD, device, parent, SavedPosition(), kDefaultPos) {}

CSensorWaveViewDlg::~CSensorWaveViewDlg() {
  for (auto& panel : m_linePanels) panel.reset();
  for (auto& panel : m_areaPanels) panel.reset();
}

BOOL CSensorWaveViewDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

CSize CSensorWaveViewDlg::CreatePanels() {
  const int cameras = CameraCount();
  // Up to two cameras get tall plots with their therm rows; four share the height.
  const int thermRow = cameras <= 2 ? 1 : 0;
  const int heightType = cameras <= 2 ? 0 : 3;
  SetLineViewThermRow(thermRow);
  for (int camera = 0; camera < cameras; ++camera) {
    // Both panels are created at the same spot; LayoutPanels later gives them their places.
    m_areaPanels[camera].reset(new CAreaDataViewChildDlg(m_device, camera, this, 0));
    m_linePanels[camera].reset(new CLineDataViewChildDlg(m_device, camera, this, 0, heightType));
    m_linePanels[camera]->SetWaveMode(m_mode);
    m_linePanels[camera]->Create(kPanelLeft, kPanelTop, this);
    m_areaPanels[camera]->Create(kPanelLeft, kPanelTop, this);
  }
  const CSize area = CAreaDataViewChildDlg::CalcSize(m_device, 0);
  const CSize line = CLineDataViewChildDlg::CalcSize(0, heightType, thermRow);
  const int w = std::max(area.cx, line.cx);
  // The height allows for every panel being shown; LayoutPanels subtracts the area panels when
  // they are hidden.
  const int h = cameras * (area.cy + line.cy + kPanelGap) + kPanelTop;
  return CSize(w + 2 * kPanelLeft, h);
}

void CSensorWaveViewDlg::LayoutPanels(int twoD) {
  const int cameras = CameraCount();
  const int areaHeight = CAreaDataViewChildDlg::CalcSize(m_device, 0).cy;
  // Without area panels the window loses one area height per camera: three cameras with 100-pixel
  // area panels make it 300 pixels shorter.
  const int height = twoD ? m_fullSize.cy : m_fullSize.cy - cameras * areaHeight;
  SetWindowPos(nullptr, 0, 0, m_fullSize.cx, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  int y = kPanelTop;
  for (const int camera : kCameraOrder) {
    CLineDataViewChildDlg* line = m_linePanels[camera].get();
    CAreaDataViewChildDlg* area = m_areaPanels[camera].get();
    // Cameras beyond CameraCount have no panels and take no room.
    if (!line || !area) continue;
    const CSize lineSize = line->GetPanelSize();
    line->MoveWindow(kPanelLeft, y, lineSize.cx, lineSize.cy);
    y += lineSize.cy;
    if (twoD) {
      const CSize areaSize = area->GetPanelSize();
      area->SetWindowPos(nullptr, kPanelLeft, y, areaSize.cx, areaSize.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      y += areaSize.cy;
    } else {
      area->ShowWindow(SW_HIDE);
    }
    y += kPanelGap;
  }
  GetDlgItem(kAllLineImage)->ShowWindow(twoD ? SW_SHOW : SW_HIDE);
}

void CSensorWaveViewDlg::SetPanelsWaveMode(int mode) {
  for (auto& panel : m_linePanels) {
    if (panel) panel->SetWaveMode(mode);
  }
}

void CSensorWaveViewDlg::SetPanelsStop(int halt) {
  for (int camera = 0; camera < kMaxCameras; ++camera) {
    if (m_linePanels[camera]) m_linePanels[camera]->SetStop(halt);
    if (m_areaPanels[camera]) m_areaPanels[camera]->SetStop(halt);
  }
}

void CSensorWaveViewDlg::OnAllLineImage() {
  if (!m_device) return;
  PostToMain(WM_HUB_OPEN_2D_IMAGE, reinterpret_cast<WPARAM>(m_device), 0);
  // Posts the open request first, then switches the device to 2D window capture.
  m_device->SetCaptureMode(kCapture2DWindow, 0);
}

void CSensorWaveViewDlg::DoDataExchange(CDataExchange* dx) {
  CSensorWaveWindowBase::DoDataExchange(dx);
  DDX_Check(dx, kAutoOffset, m_autoOffset);
}

bool CSensorWaveViewDlg::OffersAutoOffset() const {
  return m_autoOffsetOption && m_capabilities.offsetAdjust;
}

void CSensorWaveViewDlg::PlaceAutoOffsetBox() {
  // When the option is offered, the box keeps its row place; otherwise it is hidden and cleared,
  // so OnLedSwitched never acts.
  if (OffersAutoOffset()) return;
  GetDlgItem(kAutoOffset)->ShowWindow(SW_HIDE);
  m_autoOffset = 0;
  CheckDlgButton(kAutoOffset, BST_UNCHECKED);
}

void CSensorWaveViewDlg::OnLedSwitched() {
  // The dark level is measured with the light lines off, so only switching them off starts it.
  if (!m_autoOffset || !m_ledOff || !OffersAutoOffset()) return;
  // Only cameras 0 and 1 run the adjust.
  for (const int camera : {0, 1}) {
    if (m_linePanels[camera]) m_linePanels[camera]->StartOffsetAdjust();
  }
  m_device->SetAutoOffsetFlag();
  // The box clears after each start, so each adjust needs it ticked again.
  m_autoOffset = 0;
  CheckDlgButton(kAutoOffset, BST_UNCHECKED);
}

void CSensorWaveViewDlg::PostCloseRequest() {
  // Closing this view also closes its 2D image and adjust windows.
  PostToMain(WM_HUB_CLOSE_WAVE_VIEW, 0, 0);
  PostToMain(WM_HUB_CLOSE_2D_IMAGE, 0, 0);
  PostToMain(WM_HUB_CLOSE_ADJUST_DEBUG2, 0, 0);
}
