/*
 * A popup holding one profile child per camera, up to kMaxCameras, of which only the first two are
 * placed. It offers radio buttons for the mode and a combo box for the pixel or segment index.
 * Each mode change rewrites the combo's entries and passes the mode and selection to the shown
 * children. On destruction the window stores its top-left corner in a file-level point, and the
 * next window opens there.
 */
#include "app/dbg_adjust2_dlg.h"

#include <algorithm>

#include "app/hub_messages.h"
#include "device/touch_dev_base.h"
#include "win/cstring.h"
#include "win/window.h"

using namespace res::dbg_adjust2;

namespace {

constexpr int kMargin = 10;
constexpr int kRowGap = 30;

// Where the next window opens; the window that closes leaves its own corner here.
POINT g_topLeft{CDbgAdjust2Dlg::kNoPosition, CDbgAdjust2Dlg::kNoPosition};

}  // namespace

POINT CDbgAdjust2Dlg::GetRememberedTopLeft() {
  return g_topLeft;
}

void CDbgAdjust2Dlg::SetRememberedTopLeft(POINT topLeft) {
  g_topLeft = topLeft;
}

CDbgAdjust2Dlg::CDbgAdjust2Dlg(CTouchDevBase* device, CWnd* parent) : CDialog(IDD, parent), m_device(device) {
  if (device) m_spec = *device->GetSpec();
  MapCommand(kModeSum, BN_CLICKED, [this] { OnModeSum(); });
  MapCommand(kModePixel, BN_CLICKED, [this] { OnModePixel(); });
  MapCommand(kModeSegment, BN_CLICKED, [this] { OnModeSegment(); });
  MapCommand(kIndex, CBN_SELCHANGE, [this] { PassModeToChildren(); });
}

CDbgAdjust2Dlg::~CDbgAdjust2Dlg() {
  if (m_hWnd) {
    RECT r;
    GetWindowRect(&r);
    g_topLeft = {r.left, r.top};
  }
  for (auto& child : m_children) child.reset();
  if (m_hWnd) DestroyWindow();
  Unsubscribe();
}

BOOL CDbgAdjust2Dlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

void CDbgAdjust2Dlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIndex, m_indexBox);
  // m_mode is passed straight to the children as their mode, so the radio order must follow the
  // child's mode values.
  DDX_Radio(dx, kModeSum, m_mode);
}

BOOL CDbgAdjust2Dlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Cameras beyond kMaxCameras get no child.
  const int cameras = std::min<int>(m_spec.cameraCount, kMaxCameras);
  for (int c = 0; c < cameras; ++c) m_children[c].reset(new CDbgAdjust2ChildDlg(m_device, c, this));
  Layout();
  FillIndexBox(m_spec.pixelsPerLine, 0);
  Subscribe();
  return TRUE;
}

void CDbgAdjust2Dlg::Layout() {
  int width = 0, height = 0;
  CDbgAdjust2ChildDlg::GetSize(width, height);
  const int cameras = m_spec.cameraCount;
  // The client area holds one child height plus a gap per camera, plus a bottom margin;
  // AdjustWindowRect adds the caption and frame.
  RECT r{0, 0, width + 2 * kMargin, cameras * (height + kRowGap) + kMargin};
  AdjustWindowRect(&r, WS_POPUP | WS_CAPTION, FALSE);
  POINT at = g_topLeft;
  // Without a remembered corner, the window opens at kDefaultTopLeft.
  if (at.x == kNoPosition || at.y == kNoPosition) at = kDefaultTopLeft;
  SetWindowPos(nullptr, at.x, at.y, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
  // Camera L above camera R; the children of cameras 2 and 3 are never shown.
  if (m_children[1]) m_children[1]->Create(kMargin, kRowGap, this);
  if (m_children[0]) m_children[0]->Create(kMargin, kRowGap + height + kRowGap, this);
}

void CDbgAdjust2Dlg::FillIndexBox(int count, int selection) {
  m_indexBox.ResetContent();
  for (int i = 0; i < count; ++i) {
    CString text;
    text.Format(u"%d", i);
    m_indexBox.AddString(text);
  }
  m_indexBox.SetCurSel(selection);
}

void CDbgAdjust2Dlg::OnModeSum() {
  m_indexBox.ResetContent();
  // The sum mode has no index, so the box holds only 0.
  m_indexBox.InsertString(0, u"0");
  m_indexBox.SetCurSel(0);
  PassModeToChildren();
}

void CDbgAdjust2Dlg::OnModePixel() {
  // A segment's index becomes its first pixel.
  if (m_mode != CDbgAdjust2ChildDlg::kPixel)
    FillIndexBox(m_spec.pixelsPerLine, m_indexBox.GetCurSel() * m_spec.segmentWidth);
  PassModeToChildren();
}

void CDbgAdjust2Dlg::OnModeSegment() {
  // A pixel's index becomes the segment that holds it.
  if (m_mode != CDbgAdjust2ChildDlg::kSegmentMean)
    FillIndexBox(m_spec.segmentCount, m_indexBox.GetCurSel() / m_spec.segmentWidth);
  PassModeToChildren();
}

void CDbgAdjust2Dlg::PassModeToChildren() {
  // Reads the selected radio into m_mode.
  UpdateData(TRUE);
  const int selection = m_indexBox.GetCurSel();
  for (int c = 0; c < 2; ++c)
    if (m_children[c]) m_children[c]->SetProfileMode(m_mode, selection);
}

void CDbgAdjust2Dlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  // The window closes through a posted WM_CLOSE, after the broadcast has returned.
  if (eventNumber == EBC_DEV_CLOSING && IsFromDevice(m_device, record)) PostMessage(WM_CLOSE);
}

void CDbgAdjust2Dlg::OnCancel() {
  // The main window is asked to close this window; the dialog does not end itself.
  PostToMain(WM_HUB_CLOSE_ADJUST_DEBUG2, 0, 0);
}
