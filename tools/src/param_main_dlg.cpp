/*
 * Hosts the parameter pages of one touch device behind a tab control, in one floating dialog. The
 * constructor picks the list of tab kinds from the device's capabilities. OnInitDialog then
 * inserts the tabs, creates every page once as a child laid over the tab's display area, and shows
 * the first tab. Switching tabs shows the chosen kind's pages, hides the rest and resizes the
 * dialog to that kind's stored area. Device-closing broadcasts drop the device pointer. The window
 * position is kept in a function-local static, so the next instance reopens where the last one
 * stood.
 */
#include "tools/param_main_dlg.h"

#include <algorithm>
#include <iterator>

#include "app/hub_messages.h"
#include "device/touch_dev_base.h"
#include "tools/cap_param_child_dlg.h"
#include "tools/lens_data_loader.h"
#include "tools/lvl_compensate_child_dlg.h"
#include "tools/param_calib_child_dlg.h"
#include "tools/param_common_child_dlg.h"
#include "tools/param_fov_child_dlg.h"
#include "tools/param_offset_correction_child_dlg.h"
#include "tools/param_thermf_child_dlg.h"
#include "tools/param_thresh_child_dlg.h"
#include "win/window.h"

using namespace res::param_main;

namespace {

// Kind lists end in kKindNone (0); SetTabKinds stops copying at that entry.
constexpr int kTabsWithOffsetCorrection[] = {1, 2, 3, 4, 5, 6, 7, 0};
constexpr int kTabsOfOtherModels[] = {1, 2, 3, 4, 5, 6, 0};
// Indexed by kind; an entry of 0 has no string, and kinds at or past the table's size get an empty
// label.
constexpr UINT kTabLabels[] = {0, 150, 151, 152, 153, 154, 155};
constexpr LPCWSTR kOffsetCorrectionLabel = u"offset correction";
constexpr int kTabLeft = 6;
constexpr int kTabTop = 6;
constexpr int kMinAreaWidth = 200;
constexpr int kMinAreaHeight = 150;
constexpr POINT kDefaultPos = {880, 168};
constexpr POINT kSmallDesktopPos = {680, 108};
constexpr int kSmallDesktopWidth = 1024;

// The per-camera pages stand in a column, camera L first, one pixel apart.
constexpr int kColumnOrder[] = {1, 0, 2, 3};

// Converts a wanted display area into the outer size of the tab control, tabs included, by letting
// AdjustRect grow the rectangle.
CSize TabWindowSize(CTabCtrl& tab, int width, int height) {
  RECT rect{0, 0, width, height};
  tab.AdjustRect(TRUE, &rect);
  return CSize(rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

// A function-local static, so the position outlives each dialog instance; kNoSavedPos in x means
// no dialog has been closed yet.
POINT& CParamMainDlg::SavedPosition() {
  static POINT position{kNoSavedPos, kNoSavedPos};
  return position;
}

// The spec is copied, so later reads of camera count do not touch the device.
CParamMainDlg::CParamMainDlg(CTouchDevBase* device, CWnd* parent) : CDialog(IDD, parent), m_device(device) {
  if (m_device) m_spec = *m_device->GetSpec();
  const bool offsetCorrection = m_device && m_device->GetCapabilities().offsetCorrection;
  SetTabKinds(offsetCorrection ? kTabsWithOffsetCorrection : kTabsOfOtherModels);
  MapNotify(kTab, TCN_SELCHANGE,
            [this](NMHDR* header, LRESULT* result) { OnTcnSelchangeTab(header, result); });
  MapCommand(kTranslucent, BN_CLICKED, [this] { OnBnClickedTranslucent(); });
  MapCommand(kReadLensData, BN_CLICKED, [this] { OnBnClickedReadLensData(); });
}

CParamMainDlg::~CParamMainDlg() {
  DestroyPages();
  DestroyWindow();
  Unsubscribe();
}

// Copies at most kMaxTabs kinds, terminator included. m_tabCount counts only the kinds before
// kKindNone, for example 7 for kTabsWithOffsetCorrection.
void CParamMainDlg::SetTabKinds(const int* list) {
  m_tabCount = 0;
  for (int index = 0; index < kMaxTabs; ++index) {
    m_tabKinds[index] = list[index];
    if (list[index] == kKindNone) break;
    ++m_tabCount;
  }
}

BOOL CParamMainDlg::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

void CParamMainDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kTab, m_tab);
  DDX_Check(dx, kTranslucent, m_translucent);
}

// The order matters: InitTabs fixes m_pageOrigin, which CreatePages uses, and pages must exist
// before the first ShowTab. WS_EX_LAYERED is set here at full alpha so the translucent checkbox
// can later just change the alpha.
BOOL CParamMainDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pageAreaSizes = std::make_unique<CSize[]>(kMaxTabs);
  ParamLimit row{};
  // The offset-correction tab needs both the capability that chose the kind list and a usable
  // EPRM_OFFSET_CORRECT_TYPE entry.
  m_offsetCorrectionTab = m_device && m_device->GetParamInfo(EPRM_OFFSET_CORRECT_TYPE, row) && row.IsUsable();
  InitTabs();
  CreatePages();
  // The pages lie over the tab control's display area: the control goes below them so that
  // clicks and keys reach the pages.
  m_tab.SetWindowPos(&wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  LRESULT result = 0;
  // A null header stands for the initial selection; GetCurSel is 0 here, so the first tab is shown
  // and sizes the dialog.
  OnTcnSelchangeTab(nullptr, &result);
  ModifyStyleEx(0, WS_EX_LAYERED);
  SetLayeredWindowAttributes(0, 255, LWA_ALPHA);
  Subscribe();
  return TRUE;
}

// Tabs are inserted in the order of m_tabKinds. The offset-correction kind gets a tab only when
// m_offsetCorrectionTab is set.
void CParamMainDlg::InitTabs() {
  int inserted = 0;
  for (int index = 0; index < m_tabCount && m_tabKinds[index] != kKindNone; ++index) {
    const int kind = m_tabKinds[index];
    if (kind == kKindOffsetCorrection) {
      if (m_offsetCorrectionTab) m_tab.InsertItem(inserted++, kOffsetCorrectionLabel);
      continue;
    }
    // The level-tracking kind has no label of its own; its tab still takes its index.
    CString label;
    if (kind < static_cast<int>(std::size(kTabLabels))) label.LoadString(kTabLabels[kind]);
    m_tab.InsertItem(inserted++, label);
  }
  // AdjustRect(TRUE) grows the 200x150 minimum display area into a window rectangle, so left and
  // top turn negative. If they came out as -4 and -24, the page origin would be (10, 30), the
  // display area's corner in dialog coordinates.
  RECT rect{0, 0, kMinAreaWidth, kMinAreaHeight};
  m_tab.AdjustRect(TRUE, &rect);
  m_pageOrigin = {kTabLeft - rect.left, kTabTop - rect.top};
  m_tab.MoveWindow(kTabLeft, kTabTop, rect.right - rect.left, rect.bottom - rect.top);

  POINT position = SavedPosition();
  if (position.x == kNoSavedPos) {
    RECT desktop{};
    CWnd::GetDesktopWindow()->GetWindowRect(&desktop);
    // Desktops 1024 pixels wide or narrower get the position nearer the left edge.
    position = desktop.right - desktop.left <= kSmallDesktopWidth ? kSmallDesktopPos : kDefaultPos;
  }
  SetWindowPos(&wndTop, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

// Common, thermal and level-tracking pages exist once; every other kind gets one page per camera.
bool CParamMainDlg::IsPerCameraKind(int kind) const {
  return kind != kKindCommon && kind != kKindTherm && kind != kKindLevelTracking;
}

// Builds each kind's pages and records in m_pageAreaSizes, indexed like m_tabKinds, the area they
// cover. ShowTab later resizes the dialog to that area. Pages are created hidden and shown only by
// ShowTab.
void CParamMainDlg::CreatePages() {
  const int cameras = std::min<int>(m_spec.cameraCount, kMaxCameras);
  const int x = m_pageOrigin.x;
  const int y = m_pageOrigin.y;
  for (int index = 0; index < m_tabCount && m_tabKinds[index] != kKindNone; ++index) {
    const int kind = m_tabKinds[index];
    // No page objects exist for a skipped offset-correction kind, so ShowTab finds none to show or
    // hide.
    if (kind == kKindOffsetCorrection && !m_offsetCorrectionTab) continue;
    auto make = [&](int camera) -> CParamPage* {
      switch (kind) {
        case kKindCommon:
          return new CParamCommonChildDlg(m_device, this);
        case kKindCapture:
          return new CCapParamChildDlg(m_device, camera, this);
        case kKindScope:
          return new CParamFOVChildDlg(m_device, camera, this);
        case kKindThresh:
          return new CParamThreshChildDlg(m_device, camera, this);
        case kKindLens:
          return new CParamCalibChildDlg(m_device, camera, this);
        case kKindTherm:
          return new CParamThermfChildDlg(m_device, this);
        case kKindOffsetCorrection:
          return new CParamOffsetCorrectionChildDlg(m_device, camera, this);
        case kKindLevelTracking:
          return new CLvlCompensateChildDlg(m_device, this);
        default:
          return nullptr;
      }
    };
    const int count = IsPerCameraKind(kind) ? cameras : 1;
    for (int camera = 0; camera < count; ++camera) m_pages[kind][camera].reset(make(camera));
    // The page size is taken from camera 0's page; all pages of one kind are assumed the same
    // size.
    if (!m_pages[kind][0]) continue;
    const CSize page = m_pages[kind][0]->GetSize();
    const int w = page.cx;
    const int h = page.cy;
    // place ignores cameras the device lacks, so the 2x2 layouts also work with fewer than four
    // cameras.
    auto place = [&](int camera, int px, int py) {
      if (camera < count) m_pages[kind][camera]->Create(px, py, this);
    };
    if (!IsPerCameraKind(kind)) {
      m_pageAreaSizes[index] = CSize(w, h);
      place(0, x, y);
    } else if (kind == kKindScope && cameras == 4) {
      m_pageAreaSizes[index] = CSize(2 * w, 2 * h + 1);
      place(1, x, y);
      place(0, x + w, y);
      place(3, x, y + h + 1);
      place(2, x + w, y + h + 1);
    } else if (kind == kKindLens) {
      // Lens pages use the same grid; with up to two cameras only the top row is filled, so the
      // area is one page high.
      m_pageAreaSizes[index] = CSize(2 * w, cameras <= 2 ? h : 2 * h);
      place(1, x, y);
      place(0, x + w, y);
      place(3, x, y + h + 1);
      place(2, x + w, y + h + 1);
    } else {
      // The other per-camera kinds stack in kColumnOrder with one-pixel gaps. For two cameras and
      // 180-pixel pages the area is 2*181-1 = 361 high.
      m_pageAreaSizes[index] = CSize(w, cameras * (h + 1) - 1);
      for (int slot = 0; slot < cameras; ++slot) place(kColumnOrder[slot], x, y + slot * (h + 1));
    }
  }
}

void CParamMainDlg::OnTcnSelchangeTab(NMHDR*, LRESULT* result) {
  // GetCurSel returns -1 when nothing is selected; the clamp keeps the index valid for m_tabKinds.
  m_currentTab = std::max(0, m_tab.GetCurSel());
  ShowTab(m_currentTab);
  *result = 0;
}

// Walks every kind rather than just the old and new ones, so no page of another kind stays
// visible.
void CParamMainDlg::ShowTab(int index) {
  const int shownKind = m_tabKinds[index];
  for (int kind = kKindCommon; kind < kKindCount; ++kind) {
    if (kind == shownKind) ResizeToPage(m_pageAreaSizes[index]);
    for (auto& page : m_pages[kind]) {
      if (page) page->ShowWindow(kind == shownKind ? SW_SHOW : SW_HIDE);
    }
  }
}

// Sizes are first raised to the 200x150 minimum. The client area adds 12 pixels of width and 48 of
// height, which holds the translucent checkbox and the lens button under the tab. If
// AdjustWindowRect fails, fixed frame margins are used.
void CParamMainDlg::ResizeToPage(CSize size) {
  const CSize tab =
      TabWindowSize(m_tab, std::max<int>(size.cx, kMinAreaWidth), std::max<int>(size.cy, kMinAreaHeight));
  RECT outer{0, 0, tab.cx + 12, tab.cy + 48};
  if (!AdjustWindowRect(&outer, WS_POPUP | WS_CAPTION, FALSE)) outer = {0, 0, tab.cx + 16, tab.cy + 72};
  SetWindowPos(nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
  m_tab.MoveWindow(kTabLeft, kTabTop, tab.cx, tab.cy);
  CWnd* lensButton = GetDlgItem(kReadLensData);
  lensButton->ShowWindow(SW_HIDE);
  GetDlgItem(kTranslucent)->MoveWindow(10, tab.cy + 7, 100, 15);
  // m_currentTab must already hold the new selection; OnTcnSelchangeTab sets it before calling
  // ShowTab.
  if (m_tabKinds[m_currentTab] == kKindLens) {
    lensButton->MoveWindow(tab.cx - 154, tab.cy + 24, 160, 23);
    lensButton->ShowWindow(SW_SHOW);
  }
}

void CParamMainDlg::OnBnClickedTranslucent() {
  UpdateData(TRUE);
  // Translucent mode also keeps the dialog above other windows; clearing it restores full opacity
  // and normal z-order.
  if (m_translucent) {
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetLayeredWindowAttributes(0, kTranslucentAlpha, LWA_ALPHA);
  } else {
    SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetLayeredWindowAttributes(0, 255, LWA_ALPHA);
  }
}

// Escape and the close box do not end the dialog; they post WM_HUB_CLOSE_PARAMETERS to the main
// window instead.
void CParamMainDlg::OnCancel() {
  PostToMain(WM_HUB_CLOSE_PARAMETERS, 0, 0);
}

void CParamMainDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  // Broadcasts about other devices are ignored. Only closing also closes the dialog; a lost device
  // just leaves it without a device.
  if (!IsFromDevice(m_device, record)) return;
  // Its owner deletes a closing or lost device soon, maybe while the lens loader's dialogs are up;
  // the pages forget it likewise.
  if (eventNumber == EBC_DEV_CLOSING || eventNumber == EBC_DEV_LOST) m_device = nullptr;
  if (eventNumber == EBC_DEV_CLOSING) PostMessage(WM_CLOSE);
}

// Saves the window position while the window still exists; the destructor calls this before
// DestroyWindow for that reason.
void CParamMainDlg::DestroyPages() {
  if (GetSafeHwnd()) {
    RECT rect{};
    GetWindowRect(&rect);
    SavedPosition() = {rect.left, rect.top};
  }
  m_pageAreaSizes.reset();
  m_pages[kKindCommon][0].reset();
  m_pages[kKindLevelTracking][0].reset();
  for (int camera = 0; camera < kMaxCameras; ++camera) {
    for (const int kind : {kKindCapture, kKindScope, kKindThresh, kKindLens, kKindOffsetCorrection})
      m_pages[kind][camera].reset();
  }
  m_pages[kKindTherm][0].reset();
}

// Cameras without a lens page pass a null entry; the loader is given the spec's camera count along
// with them.
void CParamMainDlg::OnBnClickedReadLensData() {
  CParamCalibChildDlg* pages[CLensDataLoader::kMaxCameras] = {};
  for (int camera = 0; camera < CLensDataLoader::kMaxCameras; ++camera)
    pages[camera] = static_cast<CParamCalibChildDlg*>(GetPage(kKindLens, camera));
  CLensDataLoader loader(m_spec.cameraCount, pages);
  loader.LoadAndApply();
}
