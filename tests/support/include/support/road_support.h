#pragma once

// What the end-to-end scenarios of both programs share: a wait that lets virtual time pass while a
// sensor streams (the record of every event thrown is support/event_recorder.h).
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "device/events.h"
#include "plat/clock.h"
#include "win/messages.h"
#include "win/time.h"

class CTouchDevBase;

namespace e2e {

// The testkit's loops wait for idle, which a streaming device never is (each poll waits for the
// next frame, so the 10 ms poll timer is due again when it returns): this one checks the
// condition as time moves on and ends at the deadline. It checks once per moment only, since
// reading a list control repaints it.
inline bool WaitWhileStreaming(const std::function<bool()>& condition, DWORD timeoutMs) {
  auto& clock = plat::clock();
  const plat::Clock::Micros deadline = clock.now() + plat::millis(timeoutMs);
  plat::Clock::Micros checked = clock.now();
  if (condition()) return true;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      if (clock.now() == checked) continue;
      checked = clock.now();
      if (condition()) return true;
      if (checked >= deadline) return false;
    }
    const plat::Clock::Micros now = clock.now();
    if (now >= deadline) return condition();
    clock.idleUntil(deadline);
    if (clock.now() == now) clock.advance(std::min<plat::Clock::Micros>(plat::millis(1), deadline - now));
  }
}

// Runs an action once, inside whatever loop runs at that moment (a step's pumped wait, a modal
// dialog), as soon as its condition holds; the condition is looked at every 10 ms of virtual time.
// How a test unplugs a sensor in the middle of a step.
class ActWhen {
 public:
  ActWhen(std::function<bool()> condition, std::function<void()> action)
      : id_(SetTimer(nullptr, 0, 10, &ActWhen::Tick)) {
    armed()[id_] = {std::move(condition), std::move(action)};
  }
  ~ActWhen() {
    KillTimer(nullptr, id_);
    armed().erase(id_);
  }
  ActWhen(const ActWhen&) = delete;
  ActWhen& operator=(const ActWhen&) = delete;

  bool fired() const { return armed().count(id_) == 0; }

 private:
  struct Pending {
    std::function<bool()> condition;
    std::function<void()> action;
  };
  static std::map<UINT_PTR, Pending>& armed() {
    static std::map<UINT_PTR, Pending> pending;
    return pending;
  }
  static void Tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = armed().find(id);
    if (it == armed().end() || !it->second.condition()) return;
    KillTimer(nullptr, id);
    const std::function<void()> action = std::move(it->second.action);
    armed().erase(it);
    action();
  }

  UINT_PTR id_;
};

}  // namespace e2e
