#include "device/events.h"

#include <cstring>

#include "win/cwnd.h"
#include "win/win_app.h"

namespace {
CBroadCaster* gBroadCaster = nullptr;
CWnd* gPostTarget = nullptr;
}  // namespace

void BroadcastEvent::Clear() {
  sender = nullptr;
  device = nullptr;
  line = 0;
  std::memset(status, 0, sizeof(status));
  data = nullptr;
  camera = kAllCameras;
}

CMsgThrower::~CMsgThrower() {
  Unsubscribe();
}

void CMsgThrower::OnBroadcast(int, BroadcastEvent*) {}

void CMsgThrower::Subscribe() {
  if (m_subscribed || !gBroadCaster) return;
  gBroadCaster->Add(this);
  m_subscribed = 1;
}

void CMsgThrower::Unsubscribe() {
  if (!m_subscribed || !gBroadCaster) return;
  gBroadCaster->Remove(this);
  m_subscribed = 0;
}

int CMsgThrower::Throw(int eventNumber, BroadcastEvent* record) {
  if (!m_throwingEnabled) return 0;
  if (record) record->sender = this;
  // An event thrown before start-up registered the broadcaster (or after it ended) reaches no one.
  return gBroadCaster ? gBroadCaster->Broadcast(eventNumber, record) : 0;
}

BOOL CMsgThrower::PostToMain(UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* target = gPostTarget ? gPostTarget : AfxGetMainWnd();
  // Before start-up made any window (or after the last one ended) there is nobody to tell.
  if (!target) return FALSE;
  return target->PostMessage(message, wParam, lParam);
}

class CBroadCaster::Guard {
 public:
  explicit Guard(CBroadCaster& owner) : section_(owner.m_lockEnabled ? &owner.m_lock : nullptr) {
    if (section_) EnterCriticalSection(section_);
  }
  ~Guard() {
    if (section_) LeaveCriticalSection(section_);
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  LPCRITICAL_SECTION section_;
};

CBroadCaster::CBroadCaster() {
  m_subscribers.RemoveAll();
}

CBroadCaster::~CBroadCaster() {
  RemoveAll();
  // Subscribers that outlive the run must not reach a broadcaster that is gone.
  if (gBroadCaster == this) gBroadCaster = nullptr;
}

void CBroadCaster::EnableLock(BOOL on) {
  if (!on) {
    m_lockEnabled = 0;
    return;
  }
  if (m_lockEnabled) return;
  if (InitializeCriticalSectionAndSpinCount(&m_lock, 2000)) m_lockEnabled = 1;
}

int CBroadCaster::Broadcast(int eventNumber, BroadcastEvent* record) {
  Guard guard(*this);
  const INT_PTR count = m_subscribers.GetSize();
  INT_PTR visited = 0;
  for (; visited < count; ++visited) {
    // A handler's nested loop may delete a window, and its destructor unsubscribes while this
    // walk runs: an index past the shortened list ends the walk instead of reading beyond it.
    if (visited >= m_subscribers.GetSize()) break;
    auto* subscriber = static_cast<CMsgThrower*>(m_subscribers[visited]);
    if (!subscriber || (record && subscriber == record->sender)) continue;
    subscriber->OnBroadcast(eventNumber, record);
  }
  return static_cast<int>(visited);
}

int CBroadCaster::Add(CMsgThrower* thrower) {
  Guard guard(*this);
  for (INT_PTR i = 0; i < m_subscribers.GetSize(); ++i)
    if (m_subscribers[i] == thrower) return static_cast<int>(m_subscribers.GetSize());
  m_subscribers.Add(thrower);
  return static_cast<int>(m_subscribers.GetSize());
}

int CBroadCaster::Remove(CMsgThrower* thrower) {
  Guard guard(*this);
  for (INT_PTR i = 0; i < m_subscribers.GetSize(); ++i) {
    if (m_subscribers[i] == thrower) {
      m_subscribers.RemoveAt(i);
      break;
    }
  }
  return static_cast<int>(m_subscribers.GetSize());
}

void CBroadCaster::RemoveAll() {
  Guard guard(*this);
  m_subscribers.RemoveAll();
}

void SetBroadCaster(CBroadCaster* broadcaster) {
  gBroadCaster = broadcaster;
  if (broadcaster) broadcaster->RemoveAll();
}

void SetThrowerPostTarget(CWnd* window) {
  gPostTarget = window;
}
