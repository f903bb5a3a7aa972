#include "app/device_owner.h"

#include "app/device_call_hold.h"
#include "device/events.h"
#include "device/touch_dev_base.h"
#include "win/cwnd.h"
#include "win/messages.h"

CDeviceOwner::CDeviceOwner(CWnd& window, CMsgThrower& thrower, UINT deleteMs, DeleteHooks hooks)
    : m_window(window), m_thrower(thrower), m_deleteMs(deleteMs), m_hooks(std::move(hooks)) {}

CDeviceOwner::~CDeviceOwner() {
  DeleteNow();
}

DeviceSearchResult CDeviceOwner::Connect(const DeviceSearch& search) {
  if (m_device) return {kOpenAlreadyHeld, 0, false};
  return SearchDevice(search, m_device);
}

void CDeviceOwner::BeginConnect() {
  m_connecting = true;
}

void CDeviceOwner::EndConnect() {
  m_connecting = false;
  // A device held keeps its change for the moment it goes (OnTimer).
  if (m_device || !m_changeKept) return;
  m_changeKept = false;
  PostChange();
}

void CDeviceOwner::MarkInService() {
  if (m_inService) return;
  m_inService = true;
  m_changeKept = false;
}

void CDeviceOwner::StartPolling() {
  MarkInService();
  m_window.SetTimer(kPollTimer, kPollMs, nullptr);
}

bool CDeviceOwner::OnDeviceChange() {
  if (!m_device && !m_connecting) return true;
  m_changeKept = true;
  return false;
}

void CDeviceOwner::Close() {
  if (!m_device) return;
  AnnounceClosing();
  m_window.KillTimer(kPollTimer);
  m_window.SetTimer(kDeleteTimer, m_deleteMs, nullptr);
}

void CDeviceOwner::DeleteNow(bool announce) {
  KillTimers();
  if (!m_device) return;
  if (announce && !m_closing) AnnounceClosing();
  Forget();
}

bool CDeviceOwner::OnTimer(UINT_PTR id) {
  if (id == kPollTimer) {
    if (m_device) m_device->OnPollTimer();
    return true;
  }
  if (id != kDeleteTimer) return false;
  KillTimers();
  if (m_hooks.before) m_hooks.before();
  // Only a lost device: a sensor the operator disconnected stays disconnected until asked again.
  const bool lookAgain = m_changeKept && m_device && m_device->IsLost();
  Forget();
  // Inside a connect's loop (a prompt after the connect) the look waits for the connect's end.
  m_changeKept = m_connecting && lookAgain;
  if (m_hooks.after) m_hooks.after();
  if (lookAgain && !m_connecting) PostChange();
  return true;
}

void CDeviceOwner::PostChange() {
  // Posted: the search it may start runs after this handler, as for a change from the bus.
  if (m_window.GetSafeHwnd()) m_window.PostMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
}

void CDeviceOwner::Forget() {
  // A borrower's call that waits in a nested loop keeps the object until it returns.
  CDeviceCallHold::DeleteDevice(std::move(m_device));
  m_closing = false;
  m_inService = false;
}

void CDeviceOwner::AnnounceClosing() {
  m_closing = true;
  // Every borrower forgets the device (or closes) here, before anything of it is deleted.
  BroadcastEvent record;
  record.device = m_device.get();
  m_thrower.Throw(EBC_DEV_CLOSING, &record);
}

void CDeviceOwner::KillTimers() {
  if (!m_window.GetSafeHwnd()) return;
  m_window.KillTimer(kPollTimer);
  m_window.KillTimer(kDeleteTimer);
}
