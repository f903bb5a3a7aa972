/*
 * A full-screen view of one device: a plot sized to the device's vertical ratio fills the top, and
 * on wide enough screens a row of mode controls and up to four camera panels sit below it. A timer
 * mirrors the device's 2D state in the 2D box and radios, and the mode radios stay enabled only
 * while neither 2D nor LED off is set. Closing goes through the hub, and destruction frees the
 * children and turns a switched-off LED back on.
 */
#include "app/quad_demo_view_dlg.h"

#include <cmath>

#include "app/capture_2d_switch.h"
#include "app/hub_messages.h"
#include "device/dev_record.h"
#include "device/touch_dev_base.h"
#include "win/controls.h"

using namespace res::quad_demo_view;

namespace {

constexpr int kMarginX = 4;
constexpr int kMarginY = 2;
constexpr int kControlWidth = 80;
constexpr int kControlHeight = 20;
constexpr int kPanelLeft = 30;
constexpr int kPlotFrame = 36;  // the plot's size minus its drawing area
// A device without a far edge (vertical_ratio 0) gets the plot box's own proportion: its bottom
// stands at two thirds of the camera distance when there is no far-edge camera.
constexpr float kNoFarEdgeRatio = 2.0f / 3.0f;

}  // namespace

CSize FitQuadPlot(int width, int height, CTouchDevBase* device) {
  float k = kNoFarEdgeRatio;
  if (device) {
    const auto* params = &DevRecord<DevRecordTable::kDeviceCapture>(*device);
    if (std::isfinite(params->vertical_ratio) && params->vertical_ratio > 0) k = params->vertical_ratio;
  }
  // For ratio 0.5 and height 336, c = 300 / 0.5 + 36 = 636: width 1000 gives 636 by 336, width 500
  // gives 500 by 0.5 × 464 + 36 = 268.
  const int c = static_cast<int>(static_cast<float>(height - kPlotFrame) / k) + kPlotFrame;
  if (width < c)
    return CSize(width, static_cast<int>(k * static_cast<float>(width - kPlotFrame)) + kPlotFrame);
  return CSize(c, height);
}

CQuadDemoViewDlg::CQuadDemoViewDlg(CTouchDevBase* device, CWnd* parent)
    : CDialog(IDD, parent), m_device(device) {
  if (device) m_spec = *device->GetSpec();
  MapCommandRange(kModeRaw, kModeShadow, BN_CLICKED, [this](UINT) { OnModeChanged(); });
  MapCommand(k2D, BN_CLICKED, [this] { On2D(); });
  MapCommand(kLedOff, BN_CLICKED, [this] { OnLedOff(); });
}

CQuadDemoViewDlg::~CQuadDemoViewDlg() {
  // The panels and the plot go while this dialog, their parent, still exists.
  for (auto& panel : m_panels) panel.reset();
  m_plot.reset();
  if (m_ledOff && m_device) m_device->SetLedOn(1);
  if (m_hWnd) DestroyWindow();
  Unsubscribe();
}

BOOL CQuadDemoViewDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

int CQuadDemoViewDlg::CameraCount() const {
  return m_device ? m_device->GetCameraCount() : 0;
}

void CQuadDemoViewDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kModeRaw, m_waveMode);
  DDX_Check(dx, k2D, m_2d);
  DDX_Check(dx, kLedOff, m_ledOff);
}

BOOL CQuadDemoViewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LayoutFullScreen();
  Subscribe();
  if (m_device) m_device->SetCaptureMode(kCaptureLines, 1);
  SetTimer(kStateTimer, kStateMs, nullptr);
  return TRUE;
}

void CQuadDemoViewDlg::LayoutFullScreen() {
  RECT desktop;
  CWnd::GetDesktopWindow()->GetWindowRect(&desktop);
  SetWindowPos(nullptr, desktop.left, desktop.top, desktop.right - desktop.left, desktop.bottom - desktop.top,
               SWP_SHOWWINDOW);
  RECT client;
  GetClientRect(&client);
  const int cw = client.right - client.left;
  const int ch = client.bottom - client.top;
  const int plotWidth = cw - 2 * kMarginX;
  int plotHeight = ch - 2 * kMarginY;

  // Below kHalfPanelsFrom there are no controls and no panels, and the plot gets the whole client
  // area less margins.
  if (cw < kHalfPanelsFrom) {
    for (int id : {kModeRaw, kModeShadow, k2D, kLedOff}) {
      GetDlgItem(id)->ShowWindow(SW_HIDE);
      GetDlgItem(id)->EnableWindow(FALSE);
    }
  } else {
    const int sizeMode = cw < kFullPanelsFrom ? 1 : 0;
    const CSize panel = CWaveViewSetChildDlg::CalcSize(m_device, sizeMode, kPanelHeightType, 0);
    const int rows = CameraCount() >= 3 ? 2 : 1;
    // Two rows of 100-pixel panels reserve 20 + 4 + 200 + 3 × 2 = 230 pixels at the bottom.
    const int blockHeight =
        kControlHeight + 2 * kMarginY + rows * static_cast<int>(panel.cy) + (rows + 1) * kMarginY;
    plotHeight -= blockHeight;
    int y = ch - blockHeight + kMarginY;
    const struct {
      int id;
      int x;
    } row[] = {{kModeRaw, 30}, {kModeShadow, 114}, {k2D, 234}, {kLedOff, 318}};
    for (const auto& control : row)
      GetDlgItem(control.id)->MoveWindow(control.x, y, kControlWidth, kControlHeight);
    y += kControlHeight + kMarginY;
    const int second = kPanelLeft + static_cast<int>(panel.cx) + 4;
    // Camera 1 sits left and 0 right on the first row, 2 right and 3 left on the second; missing
    // cameras leave their place empty.
    const struct {
      int camera;
      int x;
      int y;
    } places[] = {{1, kPanelLeft, y},
                  {0, second, y},
                  {2, second, y + static_cast<int>(panel.cy) + kMarginY},
                  {3, kPanelLeft, y + static_cast<int>(panel.cy) + kMarginY}};
    for (const auto& place : places) {
      if (place.camera >= CameraCount()) continue;
      m_panels[place.camera].reset(
          new CWaveViewSetChildDlg(m_device, place.camera, sizeMode, kPanelHeightType, 0, nullptr));
      m_panels[place.camera]->Create(place.x, place.y, this);
    }
  }

  const CSize size = FitQuadPlot(plotWidth, plotHeight, m_device);
  m_plot.reset(new CQuadPlotChildDlg(m_device, this));
  // The plot is centred in the area left above the controls.
  m_plot->Create((plotWidth - size.cx) / 2 + kMarginX, (plotHeight - size.cy) / 2 + kMarginY, size.cx,
                 size.cy, this);
}

void CQuadDemoViewDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  // WM_CLOSE ends in OnCancel, which asks the hub to delete this view instead of ending the
  // dialog.
  if (eventNumber == EBC_DEV_CLOSING && IsFromDevice(m_device, record)) PostMessage(WM_CLOSE);
}

void CQuadDemoViewDlg::OnCancel() {
  PostToMain(WM_HUB_CLOSE_KIND, HUB_KIND_QUAD_DEMO, reinterpret_cast<LPARAM>(m_device));
}

void CQuadDemoViewDlg::OnTimer(UINT_PTR id) {
  // Other timer ids are dropped, not passed to the base.
  if (id != kStateTimer || !m_device) return;
  const int in2D = m_device->Is2DMode() ? 1 : 0;
  // Acts only on a change, so a 2D switch made elsewhere shows within kStateMs.
  if (in2D == m_2d) return;
  m_2d = in2D;
  CheckDlgButton(k2D, in2D ? BST_CHECKED : BST_UNCHECKED);
  EnableModeRadios(!in2D);
}

void CQuadDemoViewDlg::EnableModeRadios(BOOL enable) {
  GetDlgItem(kModeRaw)->EnableWindow(enable);
  GetDlgItem(kModeShadow)->EnableWindow(enable);
}

void CQuadDemoViewDlg::OnModeChanged() {
  UpdateData(TRUE);
  // 2D is offered only in raw mode, the first radio.
  GetDlgItem(k2D)->EnableWindow(m_waveMode == 0);
  // Bounded by the device's cameras and by the panel array.
  for (int camera = 0; camera < CameraCount() && camera < kMaxCameras; ++camera) {
    if (m_panels[camera]) m_panels[camera]->SetWaveMode(m_waveMode);
  }
}

void CQuadDemoViewDlg::On2D() {
  UpdateData(TRUE);
  if (!m_device) return;
  SwitchCapture2D(*m_device, m_2d);
  EnableModeRadios(m_2d ? FALSE : !m_ledOff);
}

void CQuadDemoViewDlg::OnLedOff() {
  UpdateData(TRUE);
  if (!m_device) return;
  m_device->SetLedOn(m_ledOff ? 0 : 1);
  EnableModeRadios(m_ledOff ? FALSE : !m_2d);
}
