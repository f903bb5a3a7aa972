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
  // A handler's nested loop may delete windows (their destructors unsubscribe) or open new ones
  // while this walk runs. Entries that leave are blanked rather than erased until the outermost
  // walk ends, so every index keeps its subscriber: each one present at the start is called once
  // if it is still subscribed when its turn comes, and one that joined meanwhile waits for the
  // next event.
  const INT_PTR count = m_subscribers.GetSize();
  ++m_walks;
  for (INT_PTR i = 0; i < count; ++i) {
    auto* subscriber = static_cast<CMsgThrower*>(m_subscribers[i]);
    if (!subscriber || (record && subscriber == record->sender)) continue;
    subscriber->OnBroadcast(eventNumber, record);
  }
  if (--m_walks == 0) Compact();
  return static_cast<int>(count);
}

void CBroadCaster::Compact() {
  for (INT_PTR i = m_subscribers.GetSize() - 1; i >= 0; --i)
    if (!m_subscribers[i]) m_subscribers.RemoveAt(i);
}

int CBroadCaster::LiveCount() const {
  int live = 0;
  for (INT_PTR i = 0; i < m_subscribers.GetSize(); ++i) live += m_subscribers[i] ? 1 : 0;
  return live;
}

int CBroadCaster::Add(CMsgThrower* thrower) {
  Guard guard(*this);
  for (INT_PTR i = 0; i < m_subscribers.GetSize(); ++i)
    if (m_subscribers[i] == thrower) return LiveCount();
  m_subscribers.Add(thrower);
  return LiveCount();
}

int CBroadCaster::Remove(CMsgThrower* thrower) {
  Guard guard(*this);
  for (INT_PTR i = 0; i < m_subscribers.GetSize(); ++i) {
    if (m_subscribers[i] != thrower) continue;
    if (m_walks > 0)
      m_subscribers[i] = nullptr;
    else
      m_subscribers.RemoveAt(i);
    break;
  }
  return LiveCount();
}

void CBroadCaster::RemoveAll() {
  Guard guard(*this);
  if (m_walks > 0) {
    for (INT_PTR i = 0; i < m_subscribers.GetSize(); ++i) m_subscribers[i] = nullptr;
    return;
  }
  m_subscribers.RemoveAll();
}

void SetBroadCaster(CBroadCaster* broadcaster) {
  gBroadCaster = broadcaster;
  if (broadcaster) broadcaster->RemoveAll();
}

void SetThrowerPostTarget(CWnd* window) {
  gPostTarget = window;
}
