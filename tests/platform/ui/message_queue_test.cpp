#include "plat/message_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plat/clock.h"
#include "plat/device_change.h"
#include "plat/window_tree.h"
#include "win/time.h"
#include "win/window.h"

namespace {

// A plain window that writes every message it gets into a log.
struct Recorder {
  std::vector<std::string> log;
  HWND create(const std::string& name) {
    plat::CreateParams p;
    p.className = u"Recorder";
    p.style = WS_POPUP | WS_VISIBLE;
    p.rect = {0, 0, 100, 100};
    p.proc = [this, name](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_TIMER) log.push_back(name + ":timer" + std::to_string(wParam));
      if (message == WM_PAINT) log.push_back(name + ":paint");
      if (message >= WM_APP) log.push_back(name + ":app" + std::to_string(message - WM_APP));
      return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    return plat::createWindow(std::move(p));
  }
};

class MessageQueue : public ::testing::Test {
 protected:
  void SetUp() override { plat::clock().setMode(plat::ClockMode::Virtual); }
  void TearDown() override {
    for (HWND h : plat::topLevelWindows()) DestroyWindow(h);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // Dispatches what is ready now, without letting time pass.
  void drain() {
    while (auto m = plat::takeMessage(nullptr, 0, 0, true)) DispatchMessageW(&*m);
  }
  Recorder rec;
};

TEST_F(MessageQueue, PostedMessagesKeepOrderAcrossWindowsAndGoBeforePaintAndTimers) {
  HWND a = rec.create("a");
  HWND b = rec.create("b");
  drain();
  rec.log.clear();
  SetTimer(a, 7, 10, nullptr);
  plat::clock().advance(plat::millis(15));
  InvalidateRect(b, nullptr, TRUE);
  PostMessageW(b, WM_APP + 1, 0, 0);
  PostMessageW(a, WM_APP + 2, 0, 0);
  PostMessageW(b, WM_APP + 3, 0, 0);
  drain();
  EXPECT_EQ(rec.log, (std::vector<std::string>{"b:app1", "a:app2", "b:app3", "b:paint", "a:timer7"}));
}

TEST_F(MessageQueue, ATimerKeepsItsBeatThroughLateTicksAndStalls) {
  HWND a = rec.create("a");
  drain();
  rec.log.clear();
  SetTimer(a, 1, 100, nullptr);  // due at 100, 200, ... from now
  const auto ticksAfter = [&](DWORD ms) {
    plat::clock().advance(plat::millis(ms));
    drain();
    return rec.log.size();
  };
  // A stall of ten and a half periods gives one tick, not ten; the next comes on the beat.
  EXPECT_EQ(ticksAfter(1050), 1u);
  EXPECT_EQ(ticksAfter(49), 1u);
  EXPECT_EQ(ticksAfter(1), 2u);  // 1100
  // A tick taken 30 ms late does not move the one after it.
  EXPECT_EQ(ticksAfter(130), 3u);  // 1230
  EXPECT_EQ(ticksAfter(69), 3u);
  EXPECT_EQ(ticksAfter(1), 4u);  // 1300
  EXPECT_EQ(rec.log, std::vector<std::string>(4, "a:timer1"));
}

TEST_F(MessageQueue, SecondSetTimerRestartsAndKillDropsATakenTick) {
  HWND a = rec.create("a");
  drain();
  rec.log.clear();
  SetTimer(a, 1, 100, nullptr);
  plat::clock().advance(plat::millis(90));
  SetTimer(a, 1, 100, nullptr);  // restart: due 100 ms from now
  plat::clock().advance(plat::millis(20));
  drain();
  EXPECT_TRUE(rec.log.empty());
  plat::clock().advance(plat::millis(80));
  MSG tick{};
  ASSERT_TRUE(PeekMessageW(&tick, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(tick.message, WM_TIMER);
  KillTimer(a, 1);
  DispatchMessageW(&tick);
  plat::clock().advance(plat::millis(1000));
  drain();
  EXPECT_TRUE(rec.log.empty());
}

TEST_F(MessageQueue, MessagesForADestroyedWindowAreDroppedAndItsTimersStop) {
  HWND a = rec.create("a");
  HWND b = rec.create("b");
  drain();
  rec.log.clear();
  SetTimer(a, 1, 10, nullptr);
  PostMessageW(a, WM_APP + 1, 0, 0);
  PostMessageW(b, WM_APP + 2, 0, 0);
  DestroyWindow(a);
  plat::clock().advance(plat::millis(100));
  drain();
  EXPECT_EQ(rec.log, std::vector<std::string>{"b:app2"});
}

TEST_F(MessageQueue, IdleLoopJumpsTheVirtualClockToTheNextTimer) {
  HWND a = rec.create("a");
  drain();
  rec.log.clear();
  SetTimer(a, 3, 250, nullptr);
  const auto start = plat::clock().now();
  MSG m;
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(plat::clock().now() - start, plat::millis(250));
}

TEST_F(MessageQueue, PaintsWaitWhileHiddenAndComeInZOrder) {
  HWND a = rec.create("a");
  HWND b = rec.create("b");  // made last: in front
  drain();
  rec.log.clear();
  ShowWindow(b, SW_HIDE);
  drain();
  InvalidateRect(b, nullptr, TRUE);
  InvalidateRect(a, nullptr, TRUE);
  drain();
  EXPECT_EQ(rec.log, std::vector<std::string>{"a:paint"});
  ShowWindow(b, SW_SHOW);
  drain();
  EXPECT_EQ(rec.log, (std::vector<std::string>{"a:paint", "b:paint"}));
  rec.log.clear();
  // The order is the z-order when the paints are taken, also after it changed while they waited.
  for (HWND bringToFront : {HWND{}, a}) {
    rec.log.clear();
    InvalidateRect(a, nullptr, TRUE);
    InvalidateRect(b, nullptr, TRUE);
    EXPECT_EQ(plat::takeMessage(nullptr, 0, 0, false)->message, static_cast<UINT>(WM_PAINT));
    if (bringToFront) SetWindowPos(bringToFront, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    drain();
    EXPECT_EQ(rec.log, bringToFront ? (std::vector<std::string>{"a:paint", "b:paint"})
                                    : (std::vector<std::string>{"b:paint", "a:paint"}));
  }
}

// On the real clock an idle loop does not poll: it sleeps once to each thing that falls due (a
// simulated sensor's event, then the timer).
TEST(RealClockIdle, SleepsToTheNextWakeAndNoMore) {
  auto& clock = plat::clock();
  clock.setMode(plat::ClockMode::Real);
  std::vector<plat::Clock::Micros> deadlines;
  plat::setIdleWait([&](plat::Clock::Micros deadline) {
    deadlines.push_back(deadline);
    clock.idleUntil(deadline);
  });
  const auto start = clock.now();
  const int sensor = clock.addWakeSource([&] { return std::optional(start + plat::millis(15)); });
  const UINT_PTR timer = SetTimer(nullptr, 0, 40, nullptr);
  const auto set = clock.now();
  MSG m;
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  ASSERT_EQ(deadlines.size(), 2u);
  EXPECT_EQ(deadlines[0], start + plat::millis(15));
  EXPECT_GE(deadlines[1], start + plat::millis(40));
  EXPECT_LE(deadlines[1], set + plat::millis(40));
  EXPECT_GE(clock.now(), deadlines[1]);
  KillTimer(nullptr, timer);
  clock.removeWakeSource(sensor);
  plat::setIdleWait({});
}

// A loop that never idles (its timer's handler outlasts the period) still runs the event pump,
// so that the windows are shown and input taken.
TEST(RealClockIdle, ABusyLoopStillRunsTheEventPump) {
  auto& clock = plat::clock();
  clock.setMode(plat::ClockMode::Real);
  int pumps = 0;
  plat::setEventPump([&] {
    ++pumps;
    return false;
  });
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { Sleep(12); });
  const auto end = clock.now() + plat::millis(200);
  MSG m;
  while (clock.now() < end && GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
  KillTimer(nullptr, timer);
  plat::setEventPump({});
  EXPECT_GE(pumps, 5);
}

// A pumped wait built on the queue's wait serves the windows in order and idles in between: the
// time jumps from one due timer to the next, and no look finds the queue empty twice in a row.
// A loop that spins on PeekMessage instead is counted turn by turn.
TEST_F(MessageQueue, APumpedWaitIdlesWhileNothingIsDue) {
  HWND a = rec.create("a");
  drain();
  rec.log.clear();
  SetTimer(a, 1, 40, nullptr);
  PostMessageW(a, WM_APP + 1, 0, 0);
  auto& clock = plat::clock();
  const auto start = clock.now();
  const auto busyBefore = plat::busyTurns();
  std::vector<plat::Clock::Micros> dispatchedAt;
  const auto deadline = start + plat::millis(100);
  while (clock.now() < deadline) {
    if (!plat::waitForMessageUntil(deadline)) continue;
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&m);
    dispatchedAt.push_back(clock.now() - start);
  }
  EXPECT_EQ(plat::busyTurns(), busyBefore);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"a:app1", "a:timer1", "a:timer1"}));
  EXPECT_EQ(dispatchedAt, (std::vector<plat::Clock::Micros>{0, plat::millis(40), plat::millis(80)}));
  EXPECT_EQ(clock.now(), deadline);

  // The same wait spinning on the queue: every empty look after the first is a busy turn.
  const auto spinBefore = plat::busyTurns();
  const auto spinEnd = clock.now() + plat::millis(30);
  MSG m;
  while (clock.now() < spinEnd)
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  EXPECT_GE(plat::busyTurns() - spinBefore, 20u);
  KillTimer(a, 1);
}

TEST_F(MessageQueue, DeviceChangeReachesEveryTopLevelWindow) {
  std::vector<HWND> got;
  plat::CreateParams p;
  p.style = WS_POPUP;
  p.proc = [&](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == WM_DEVICECHANGE && w == DBT_DEVNODES_CHANGED) got.push_back(h);
    return DefWindowProcW(h, msg, w, l);
  };
  HWND a = plat::createWindow(p);
  HWND b = plat::createWindow(p);
  plat::notifyDeviceChange();
  EXPECT_EQ(got.size(), 2u);
  EXPECT_NE(std::find(got.begin(), got.end(), a), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), b), got.end());
}

}  // namespace
