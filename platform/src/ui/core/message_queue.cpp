#include "plat/message_queue.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

#include "plat/clock.h"
#include "plat/device_change.h"
#include "plat/key_state.h"
#include "plat/pointer_observer.h"
#include "plat/window_tree.h"
#include "win/time.h"

namespace plat {
namespace {

// Win32 raises shorter timer periods to this.
constexpr UINT kMinimumTimerMs = 10;
// A real idle loop sleeps until the next timer or sensor event, or until input arrives; with
// nothing due it still looks again after this long.
constexpr Clock::Micros kLongestRealIdle = 1'000'000;
// A loop that always finds a message (a poll whose pipe read waits for each frame keeps its own
// timer due) never idles; on the real clock the event pump still shows the windows and takes
// input at least this often.
constexpr Clock::Micros kLongestWithoutPump = 16'000;

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  Clock::Micros interval;
  Clock::Micros due;
  TIMERPROC proc;
};

struct Queue {
  std::deque<MSG> posted;
  std::deque<MSG> input;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimerId = 0x7FF0;
  std::function<bool()> pump;
  std::function<void(Clock::Micros)> idleWait;
  Clock::Micros lastPump = 0;
  std::function<bool(MSG&)> preTranslate;
  std::function<bool(const MSG&)> inputGrab;
  int modalDepth = 0;
  int wakeSource = 0;
  bool lastLookEmpty = false;  // the last look found nothing, and no wait came after it
  std::uint64_t busyTurns = 0;
};

std::optional<Clock::Micros> earliestTimer();

Queue& queue() {
  // Never destroyed: windows and objects that outlive main may still ask for it.
  static Queue& q = *new Queue;
  if (q.wakeSource == 0) {
    q.wakeSource = clock().addWakeSource([] { return earliestTimer(); });
    // Device arrival and removal reach every top-level window, as Win32 broadcasts them.
    setDeviceChangeListener([] {
      for (HWND hwnd : topLevelWindows())
        if (isWindow(hwnd)) SendMessageW(hwnd, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    });
  }
  return q;
}

std::optional<Clock::Micros> earliestTimer() {
  std::optional<Clock::Micros> earliest;
  for (const Timer& t : queue().timers)
    if (!earliest || t.due < *earliest) earliest = t.due;
  return earliest;
}

MSG make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{hwnd, message, wParam, lParam, timeGetTime(), {0, 0}};
}

// A window filter takes the window and its descendants, as in Win32.
bool matchesWindow(HWND filter, HWND target) {
  if (!filter) return true;
  for (Window* w = findWindow(target); w; w = isChildStyle(*w) ? findWindow(w->parent) : nullptr)
    if (w->handle == filter) return true;
  return false;
}

bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (lo != 0 || hi != 0) {
    if (m.message < lo || m.message > hi) return false;
  }
  return matchesWindow(hwnd, m.hwnd);
}

// The key or mouse button an input message moves, and whether it goes down; nothing for others.
std::optional<std::pair<int, bool>> keyMove(const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return std::pair{static_cast<int>(msg.wParam),
                       msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN};
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return std::pair{VK_LBUTTON, msg.message == WM_LBUTTONDOWN};
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return std::pair{VK_RBUTTON, msg.message == WM_RBUTTONDOWN};
    default:
      return std::nullopt;
  }
}

std::optional<MSG> takeFrom(std::deque<MSG>& list, HWND hwnd, UINT lo, UINT hi, bool remove) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!matches(*it, hwnd, lo, hi)) continue;
    MSG m = *it;
    if (remove) list.erase(it);
    return m;
  }
  return std::nullopt;
}

std::optional<MSG> paintMessage(HWND hwnd, UINT lo, UINT hi) {
  if ((lo != 0 || hi != 0) && (WM_PAINT < lo || WM_PAINT > hi)) return std::nullopt;
  for (HWND h : visibleWindowsAwaitingPaint())
    if (matchesWindow(hwnd, h)) return make(h, WM_PAINT, 0, 0);
  return std::nullopt;
}

std::optional<MSG> timerMessage(HWND hwnd, UINT lo, UINT hi, bool remove) {
  if ((lo != 0 || hi != 0) && (WM_TIMER < lo || WM_TIMER > hi)) return std::nullopt;
  auto& timers = queue().timers;
  const Clock::Micros now = clock().now();
  Timer* pick = nullptr;
  for (Timer& t : timers) {
    if (t.due > now || !matchesWindow(hwnd, t.hwnd)) continue;
    if (!pick || t.due < pick->due) pick = &t;
  }
  if (!pick) return std::nullopt;
  MSG m = make(pick->hwnd, WM_TIMER, pick->id, reinterpret_cast<LPARAM>(pick->proc));
  // However late the timer is, it gives one message. The next tick keeps to the timer's own
  // beat: a late tick does not delay the ones after it, and ticks missed in a long stall are
  // not made up.
  if (remove) pick->due += ((now - pick->due) / pick->interval + 1) * pick->interval;
  return m;
}

bool somethingWaits() {
  auto& q = queue();
  return !q.posted.empty() || !q.input.empty() || q.quit || paintMessage(nullptr, 0, 0) ||
         timerMessage(nullptr, 0, 0, false);
}

}  // namespace

void startQueue() {
  queue();
}

void resetQueue() {
  auto& q = queue();
  q.posted.clear();
  q.input.clear();
  q.quit = false;
  q.timers.clear();
  q.lastLookEmpty = false;
  q.busyTurns = 0;
  resetKeys();
}

namespace {

std::optional<MSG> takeNow(HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
  auto& q = queue();
  if (remove && q.pump && clock().mode() == ClockMode::Real &&
      clock().now() - q.lastPump >= kLongestWithoutPump)
    runEventPump();
  if (auto m = takeFrom(q.posted, hwnd, filterMin, filterMax, remove)) return m;
  if (auto m = takeFrom(q.input, hwnd, filterMin, filterMax, remove)) {
    // GetKeyState follows input as it is taken, so that a handler sees the keys as they were
    // for its message.
    if (const auto move = keyMove(*m); move && remove) setKeyDown(move->first, move->second);
    return m;
  }
  if (q.quit && !hwnd) {
    MSG m = make(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
    if (remove) q.quit = false;
    return m;
  }
  // Paint and timer messages wait while anything posted is queued, even outside the filter.
  if (!q.posted.empty()) return std::nullopt;
  if (auto m = paintMessage(hwnd, filterMin, filterMax)) return m;
  return timerMessage(hwnd, filterMin, filterMax, remove);
}

}  // namespace

std::optional<MSG> takeMessage(HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
  auto m = takeNow(hwnd, filterMin, filterMax, remove);
  auto& q = queue();
  if (!m && q.lastLookEmpty) ++q.busyTurns;
  q.lastLookEmpty = !m;
  return m;
}

namespace {

// Waits for a message, up to the deadline when one is given; true when a message can be taken.
bool waitUntil(std::optional<Clock::Micros> until) {
  auto& c = clock();
  queue().lastLookEmpty = false;
  // On the virtual clock, a loop that can never get a message again would hang the test; after
  // this much virtual time with nothing due, it is reported instead.
  constexpr Clock::Micros kStuck = millis(3'600'000);
  const Clock::Micros idleSince = c.now();
  for (;;) {
    if (somethingWaits()) return true;
    // What the pump did may have ended the caller's loop: the caller looks again. Input the pump
    // took is served before any sleep.
    if (runEventPump()) return somethingWaits();
    if (somethingWaits()) return true;
    const Clock::Micros now = c.now();
    if (until && now >= *until) return false;
    if (c.mode() == ClockMode::Real) {
      Clock::Micros deadline = now + kLongestRealIdle;
      if (const auto wake = c.nextWakeAfter(now); wake && *wake < deadline) deadline = *wake;
      if (until && *until < deadline) deadline = *until;
      if (auto& wait = queue().idleWait) {
        wait(deadline);
      } else {
        c.idleUntil(deadline);
      }
      continue;
    }
    const auto wake = c.nextWake();
    if (wake && *wake > now) {
      c.idleUntil(until ? std::min(*wake, *until) : *wake);
      continue;
    }
    // Nothing can come (no wake source), or something claims to be due but makes no message:
    // time passes slowly, and a loop that stays stuck so is reported.
    if (until) {
      c.idleUntil(wake ? std::min(*until, now + millis(1)) : *until);
      continue;
    }
    if (now - idleSince > kStuck)
      throw std::runtime_error("a message loop waits on the virtual clock and nothing can wake it");
    c.advance(wake ? millis(1) : millis(1000));
  }
}

}  // namespace

void waitForMessage() {
  waitUntil(std::nullopt);
}

bool waitForMessageUntil(Clock::Micros deadline) {
  return waitUntil(deadline);
}

std::uint64_t busyTurns() {
  return queue().busyTurns;
}

void postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  queue().posted.push_back(make(hwnd, message, wParam, lParam));
}

void postQuit(int exitCode) {
  queue().quit = true;
  queue().quitCode = exitCode;
}

void postInput(const MSG& msg) {
  observePointer(msg);
  MSG m = msg;
  m.time = timeGetTime();
  // GetAsyncKeyState follows input as it arrives: a key tapped between two looks is seen.
  if (const auto move = keyMove(m)) setPhysicalKey(move->first, move->second);
  queue().input.push_back(m);
}

void dropMessagesFor(HWND hwnd) {
  auto& q = queue();
  std::erase_if(q.posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
  std::erase_if(q.input, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

UINT_PTR setTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  auto& q = queue();
  if (hwnd && !isWindow(hwnd)) return 0;
  if (!hwnd) {
    // A thread timer: a new id unless an existing thread timer's id is given.
    const bool exists =
        std::any_of(q.timers.begin(), q.timers.end(), [id](const Timer& t) { return !t.hwnd && t.id == id; });
    if (!exists) id = q.nextThreadTimerId++;
  }
  const Clock::Micros interval = millis(std::max(elapseMs, kMinimumTimerMs));
  const Clock::Micros due = clock().now() + interval;
  for (Timer& t : q.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = interval;
      t.due = due;
      t.proc = proc;
      return hwnd ? 1 : id;
    }
  }
  q.timers.push_back(Timer{hwnd, id, interval, due, proc});
  return hwnd ? (id ? id : 1) : id;
}

bool killTimer(HWND hwnd, UINT_PTR id) {
  return std::erase_if(queue().timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }) > 0;
}

bool timerExists(HWND hwnd, UINT_PTR id) {
  const auto& timers = queue().timers;
  return std::any_of(timers.begin(), timers.end(),
                     [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

void killTimersOf(HWND hwnd) {
  std::erase_if(queue().timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

void setEventPump(std::function<bool()> pump) {
  queue().pump = std::move(pump);
}

std::function<bool()> takeEventPump() {
  return std::exchange(queue().pump, {});
}

void setIdleWait(std::function<void(Clock::Micros)> wait) {
  queue().idleWait = std::move(wait);
}

bool runEventPump() {
  queue().lastPump = clock().now();
  auto pump = queue().pump;  // a copy: the pump may replace itself
  const bool pumped = pump ? pump() : false;
  // The real bus's changes come from its watcher thread; they reach the windows here, as sent
  // messages do in a Win32 wait. After the pump, which may take the wake of a change posted
  // meanwhile: the change itself is then seen here, not left for the next wake.
  const bool changed = deliverPostedDeviceChanges();
  return pumped || changed;
}

void setPreTranslateHook(std::function<bool(MSG&)> hook) {
  queue().preTranslate = std::move(hook);
}

bool preTranslate(MSG& msg) {
  auto& hook = queue().preTranslate;
  return hook ? hook(msg) : false;
}

void setInputGrab(std::function<bool(const MSG&)> grab) {
  queue().inputGrab = std::move(grab);
}

bool grabInput(const MSG& msg) {
  auto grab = queue().inputGrab;  // a copy: the grab may end itself
  return grab ? grab(msg) : false;
}

int modalDepth() {
  return queue().modalDepth;
}
ModalScope::ModalScope() {
  ++queue().modalDepth;
}
ModalScope::~ModalScope() {
  --queue().modalDepth;
}

bool runModalLoop(const std::function<bool()>& done) {
  ModalScope scope;
  while (!done()) {
    auto msg = takeMessage(nullptr, 0, 0, true);
    if (!msg) {
      waitForMessage();
      continue;
    }
    if (msg->message == WM_QUIT) {
      postQuit(static_cast<int>(msg->wParam));
      return false;
    }
    TranslateMessage(&*msg);
    DispatchMessageW(&*msg);
  }
  return true;
}

}  // namespace plat
