/*
 * The hidden hub keeps one window per slot and opens or deletes tool windows on posted messages,
 * which carry a device pointer in wParam or lParam. A window opens only when a device comes with
 * the request, except the first window, built at start with none; a second request for an open
 * slot just brings that window forward. Closing deletes borrowers before owners, and closing the
 * wizard or the connect window, or closing all, posts WM_HUB_END, which empties every slot and
 * ends the hub's dialog.
 */
#include "app/main_dlg.h"

#include <iterator>
#include <utility>

#include "app/hub_factory.h"
#include "app/hub_first_window.h"
#include "win/window.h"

namespace {

// The pointer is taken as passed; the only check made on it later is for null.
CTouchDevBase* deviceOf(WPARAM value) {
  return reinterpret_cast<CTouchDevBase*>(value);
}

// The windows that borrow a device go before the windows that own one (the monitor window, then
// the tuning wizard and the camera-module connect window), so no borrower outlives its device.
constexpr int kBorrowersFirst[] = {
    HUB_SLOT_2D_IMAGE,     HUB_SLOT_WAVE_VIEW,     HUB_SLOT_PARAMETERS,    HUB_SLOT_SENSOR_ADJUST,
    HUB_SLOT_ADJUST_DEBUG, HUB_SLOT_CALIBRATION,   HUB_SLOT_FACTORY,       HUB_SLOT_CALC_DEBUG,
    HUB_SLOT_XY_PLOT,      HUB_SLOT_ADJUST_DEBUG2, HUB_SLOT_ALL_LINE_VIEW, HUB_SLOT_WAVE_VIEW_Q,
    HUB_SLOT_QUAD_DEMO,    HUB_SLOT_MONITOR,       HUB_SLOT_TUNING_WIZARD, HUB_SLOT_CCM_VIEWER};
// The assert ties the list's length to the slot count; each slot must also appear once for the
// destructor and CloseAll to reach it.
static_assert(std::size(kBorrowersFirst) == HUB_SLOT_COUNT);
// WM_HUB_CLOSE_ALL deletes the same way but leaves the wizard and the connect window to WM_HUB_END.
constexpr std::size_t kCloseAllCount = HUB_SLOT_COUNT - 2;

}  // namespace

CMainDlg::CMainDlg(CWnd* parent) : CDialog(IDD, parent) {}

CMainDlg::~CMainDlg() {
  // WM_HUB_END normally emptied the slots already; an early end must not leak the windows.
  for (const int slot : kBorrowersFirst) DeleteSlot(slot);
  DestroyWindow();
}

CWnd* CMainDlg::GetSlot(int slot) const {
  // Slots out of range read as empty instead of indexing the array.
  return slot >= 0 && slot < HUB_SLOT_COUNT ? m_slots[static_cast<size_t>(slot)] : nullptr;
}

BOOL CMainDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The hub is never shown and is disabled after the first window is made; it serves as the target
  // of the hub messages.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW);
  const int first = GetHubFirstWindowSlot();
  const HubWindowFactory& factory = GetHubWindowFactory(first);
  // The first window gets no device, so it bypasses the device check in OpenSlot.
  CWnd* window = factory.construct(nullptr, this);
  m_slots[static_cast<size_t>(first)] = window;
  factory.create(*window, nullptr, FALSE);
  EnableWindow(FALSE);
  return TRUE;
}

void CMainDlg::OpenSlot(int slot, CTouchDevBase* device, CWnd* parent, BOOL autoOpen) {
  // The slot is not range-checked here, unlike in GetSlot; a request for a filled slot ignores its
  // device and only raises the open window.
  if (CWnd* open = m_slots[static_cast<size_t>(slot)]) {
    open->SetForegroundWindow();
    return;
  }
  if (!device) return;
  const HubWindowFactory& factory = GetHubWindowFactory(slot);
  CWnd* window = factory.construct(device, this);
  m_slots[static_cast<size_t>(slot)] = window;
  // The result does not matter: a window whose template is missing stays in its slot.
  factory.create(*window, parent, autoOpen);
}

void CMainDlg::DeleteSlot(int slot) {
  // The slot is cleared first: a destructor that talks to the hub finds the window gone. A window
  // whose handler waits in a nested loop lives on, hidden, until that handler returns.
  plat::deleteWindowObject(std::exchange(m_slots[static_cast<size_t>(slot)], nullptr));
}

void CMainDlg::OpenKind(int kind, CTouchDevBase* device) {
  // A null device opens nothing, for every kind.
  if (!device) return;
  switch (kind) {
    case HUB_KIND_CALIBRATION_PANEL:
      OpenSlot(HUB_SLOT_CALIBRATION, device, nullptr);
      break;
    case HUB_KIND_FACTORY_SETTINGS:
      OpenSlot(HUB_SLOT_FACTORY, device, nullptr);
      break;
    case HUB_KIND_ALL_LINE_VIEW:
      OpenSlot(HUB_SLOT_ALL_LINE_VIEW, device, nullptr);
      break;
    case HUB_KIND_WAVE_VIEW_Q:
      OpenSlot(HUB_SLOT_WAVE_VIEW_Q, device, nullptr);
      break;
    // The quad demo and the wave view exclude each other: opening one deletes the other, and the
    // 2D image goes with the wave view.
    case HUB_KIND_QUAD_DEMO:
      OpenSlot(HUB_SLOT_QUAD_DEMO, device, nullptr);
      DeleteSlot(HUB_SLOT_WAVE_VIEW);
      DeleteSlot(HUB_SLOT_2D_IMAGE);
      break;
    default:
      break;
  }
}

void CMainDlg::CloseKind(int kind) {
  switch (kind) {
    case HUB_KIND_2D_IMAGE:
      DeleteSlot(HUB_SLOT_2D_IMAGE);
      break;
    case HUB_KIND_WAVE_VIEW:
      DeleteSlot(HUB_SLOT_WAVE_VIEW);
      DeleteSlot(HUB_SLOT_2D_IMAGE);
      break;
    case HUB_KIND_PARAMETERS:
      DeleteSlot(HUB_SLOT_PARAMETERS);
      break;
    case HUB_KIND_CALIBRATION_PANEL:
      DeleteSlot(HUB_SLOT_CALIBRATION);
      break;
    case HUB_KIND_FACTORY_SETTINGS:
      DeleteSlot(HUB_SLOT_FACTORY);
      break;
    case HUB_KIND_XY_PLOT:
      DeleteSlot(HUB_SLOT_XY_PLOT);
      break;
    case HUB_KIND_ALL_LINE_VIEW:
      DeleteSlot(HUB_SLOT_ALL_LINE_VIEW);
      break;
    // Closing the wizard or the connect window ends the run; WM_HUB_END is posted, so End runs
    // after the current handler returns.
    case HUB_KIND_TUNING_WIZARD:
      DeleteSlot(HUB_SLOT_TUNING_WIZARD);
      PostMessage(WM_HUB_END);
      break;
    case HUB_KIND_CCM_VIEWER:
      DeleteSlot(HUB_SLOT_CCM_VIEWER);
      PostMessage(WM_HUB_END);
      break;
    case HUB_KIND_WAVE_VIEW_Q:
      DeleteSlot(HUB_SLOT_WAVE_VIEW_Q);
      break;
    case HUB_KIND_QUAD_DEMO:
      DeleteSlot(HUB_SLOT_QUAD_DEMO);
      break;
    default:
      break;
  }
}

void CMainDlg::CloseAll() {
  // The monitor window goes last: every other tool window borrows its device.
  for (std::size_t i = 0; i < kCloseAllCount; ++i) DeleteSlot(kBorrowersFirst[i]);
  // With 16 slots the loop deletes the first 14 entries, up to the monitor window; End then
  // deletes the wizard and the connect window.
  PostMessage(WM_HUB_END);
}

void CMainDlg::End() {
  // End deletes in slot index order, then ends the hub's own dialog through CDialog::OnCancel.
  for (int slot = 0; slot < HUB_SLOT_COUNT; ++slot) DeleteSlot(slot);
  CDialog::OnCancel();
}

LRESULT CMainDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HUB_OPEN_KIND:
      // This message carries the kind in wParam and the device in lParam; the single-window
      // messages below carry the device in wParam.
      OpenKind(static_cast<int>(wParam), deviceOf(static_cast<WPARAM>(lParam)));
      return 0;
    case WM_HUB_CLOSE_KIND:
      CloseKind(static_cast<int>(wParam));
      return 0;
    case WM_HUB_CLOSE_ALL:
      CloseAll();
      return 0;
    case WM_HUB_OPEN_2D_IMAGE:
      OpenSlot(HUB_SLOT_2D_IMAGE, deviceOf(wParam), nullptr);
      return 0;
    case WM_HUB_CLOSE_2D_IMAGE:
      DeleteSlot(HUB_SLOT_2D_IMAGE);
      return 0;
    case WM_HUB_OPEN_WAVE_VIEW:
      OpenSlot(HUB_SLOT_WAVE_VIEW, deviceOf(wParam), nullptr);
      DeleteSlot(HUB_SLOT_QUAD_DEMO);
      return 0;
    case WM_HUB_CLOSE_WAVE_VIEW:
      CloseKind(HUB_KIND_WAVE_VIEW);
      return 0;
    case WM_HUB_OPEN_SENSOR_ADJUST:
      // Any non-zero lParam becomes auto-open 1; the windows opened from this case on get the hub
      // as parent, while the 2D image, the wave view and windows opened by kind get none.
      OpenSlot(HUB_SLOT_SENSOR_ADJUST, deviceOf(wParam), this, lParam != 0 ? 1 : 0);
      return 0;
    case WM_HUB_CLOSE_SENSOR_ADJUST:
      DeleteSlot(HUB_SLOT_SENSOR_ADJUST);
      return 0;
    case WM_HUB_OPEN_PARAMETERS:
      OpenSlot(HUB_SLOT_PARAMETERS, deviceOf(wParam), this);
      return 0;
    case WM_HUB_CLOSE_PARAMETERS:
      DeleteSlot(HUB_SLOT_PARAMETERS);
      return 0;
    case WM_HUB_OPEN_ADJUST_DEBUG:
      OpenSlot(HUB_SLOT_ADJUST_DEBUG, deviceOf(wParam), this);
      return 0;
    case WM_HUB_CLOSE_ADJUST_DEBUG:
      DeleteSlot(HUB_SLOT_ADJUST_DEBUG);
      return 0;
    case WM_HUB_OPEN_CALC_DEBUG:
      OpenSlot(HUB_SLOT_CALC_DEBUG, deviceOf(wParam), this);
      return 0;
    case WM_HUB_CLOSE_CALC_DEBUG:
      DeleteSlot(HUB_SLOT_CALC_DEBUG);
      return 0;
    case WM_HUB_OPEN_XY_PLOT:
      OpenSlot(HUB_SLOT_XY_PLOT, deviceOf(wParam), this);
      return 0;
    case WM_HUB_CLOSE_XY_PLOT:
      DeleteSlot(HUB_SLOT_XY_PLOT);
      return 0;
    case WM_HUB_OPEN_ADJUST_DEBUG2:
      OpenSlot(HUB_SLOT_ADJUST_DEBUG2, deviceOf(wParam), this);
      return 0;
    case WM_HUB_CLOSE_ADJUST_DEBUG2:
      DeleteSlot(HUB_SLOT_ADJUST_DEBUG2);
      return 0;
    case WM_HUB_END:
      End();
      return 0;
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}
