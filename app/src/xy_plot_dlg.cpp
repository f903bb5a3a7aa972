/*
 * Shows a modeless XY plot dialog for one touch device, sized around a child canvas at the
 * canvas's current scale. The constructor copies the device spec and maps the scale combo's
 * selection change. OnInitDialog creates the canvas, places and sizes the window, fills the combo
 * and subscribes to broadcasts. A device-closing broadcast for this device posts WM_CLOSE, and
 * cancel asks the main window to close the plot. The destructor saves the window's corner in a
 * file-scope point that the next instance opens at.
 */
#include "app/xy_plot_dlg.h"

#include "app/hub_messages.h"
#include "device/touch_dev_base.h"
#include "win/controls.h"
#include "win/window.h"

using namespace res::xy_plot;

namespace {

// Client-area position of the canvas child.
constexpr POINT kCanvasAt{10, 40};
// Margin added around the canvas: a 400x300 scale gives a 420x350 client rectangle before
// AdjustWindowRect grows it to window size.
constexpr int kExtraWidth = 20;
constexpr int kExtraHeight = 50;

// Where the next window opens; the window that closes leaves its own corner here.
POINT g_topLeft{CXYPlotDlg::kDefaultTopLeft};

}  // namespace

POINT CXYPlotDlg::GetRememberedTopLeft() {
  return g_topLeft;
}

void CXYPlotDlg::SetRememberedTopLeft(POINT topLeft) {
  g_topLeft = topLeft;
}

CXYPlotDlg::CXYPlotDlg(CTouchDevBase* device, CWnd* parent) : CDialog(IDD, parent), m_device(device) {
  if (device) m_spec = *device->GetSpec();
  MapCommand(kScale, CBN_SELCHANGE, [this] { OnScaleChanged(); });
}

CXYPlotDlg::~CXYPlotDlg() {
  // The corner is saved only while the window still exists.
  if (m_hWnd) {
    RECT r;
    GetWindowRect(&r);
    g_topLeft = {r.left, r.top};
  }
  // The canvas is a child of this window, so it is released before the window is destroyed.
  m_canvas.reset();
  if (m_hWnd) DestroyWindow();
  Unsubscribe();
}

BOOL CXYPlotDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

void CXYPlotDlg::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kScale, m_scaleIndex);
}

BOOL CXYPlotDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_canvas.reset(new CXYPlotChildDlg(m_device, 0, this));
  LayoutWindow(false);
  UpdateData(FALSE);
  Subscribe();
  return TRUE;
}

void CXYPlotDlg::LayoutWindow(bool keepPosition) {
  const XYPlotScale& scale = m_canvas->GetScale();
  RECT r{0, 0, scale.width + kExtraWidth, scale.height + kExtraHeight};
  AdjustWindowRect(&r, WS_POPUP | WS_CAPTION, FALSE);
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (keepPosition) {
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    return;
  }
  POINT at = g_topLeft;
  // A kNoPosition sentinel in either coordinate falls back to the default corner.
  if (at.x == kNoPosition || at.y == kNoPosition) at = kDefaultTopLeft;
  SetWindowPos(nullptr, at.x, at.y, width, height, SWP_NOZORDER);
  // The canvas is created only on the first layout; the resize path returns before this line.
  m_canvas->Create(kCanvasAt.x, kCanvasAt.y, this);
}

void CXYPlotDlg::OnScaleChanged() {
  UpdateData(TRUE);
  // Any index outside 1 to 3 is treated as 0.
  const int index = m_scaleIndex >= 1 && m_scaleIndex <= 3 ? m_scaleIndex : 0;
  m_canvas->SetScale(index);
  m_canvas->ApplyScale();
  LayoutWindow(true);
}

void CXYPlotDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (eventNumber == EBC_DEV_CLOSING && IsFromDevice(m_device, record)) PostMessage(WM_CLOSE);
}

void CXYPlotDlg::OnCancel() {
  PostToMain(WM_HUB_CLOSE_XY_PLOT, 0, 0);
}
