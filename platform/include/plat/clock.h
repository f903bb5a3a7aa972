#pragma once

// The one clock every time-related call reads (timeGetTime, the performance counter, the
// run-time millisecond clock, GetLocalTime, timers, Sleep, Beep, HID pacing, USB time-outs).
// In programs it follows real time. In tests it is virtual: it moves only when Sleep, a wait or
// the testkit moves it, and an idle loop may jump it to the next thing that is due, so seconds
// of sensor time pass in milliseconds and every run gives the same result.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace plat {

enum class ClockMode { Real, Virtual };

class Clock {
 public:
  using Micros = std::uint64_t;
  // Tells when something will next be due (a timer, a simulated sensor's event), or nothing.
  using WakeSource = std::function<std::optional<Micros>()>;

  static Clock& instance();

  ClockMode mode() const;
  // Switching mode restarts the time line at zero (virtual) or at the present (real).
  void setMode(ClockMode mode);

  // Microseconds since the time line started.
  Micros now() const;
  // Blocks for the given time (real) or moves the virtual time forward by it.
  void sleep(Micros duration);
  // Virtual mode only: moves time forward; in real mode it does nothing.
  void advance(Micros duration);
  // Virtual mode only: sets the present instant (used to test the wrap of 32-bit counters).
  void setVirtualNow(Micros now);

  // Idle waiting until the deadline or the earliest wake source due before it, whichever comes
  // first (what is already overdue does not end the wait): in virtual mode the time jumps there,
  // in real mode the thread sleeps until then. Returns the time afterwards.
  Micros idleUntil(Micros deadline);
  std::optional<Micros> nextWake() const;
  // The earliest wake strictly after the given instant.
  std::optional<Micros> nextWakeAfter(Micros instant) const { return earliestWake(instant); }

  int addWakeSource(WakeSource source);
  void removeWakeSource(int id);

 private:
  Clock();
  // The earliest wake, or the earliest strictly after the given instant.
  std::optional<Micros> earliestWake(std::optional<Micros> after) const;
  mutable std::mutex mutex_;
  ClockMode mode_ = ClockMode::Real;
  Micros virtualNow_ = 0;
  std::int64_t realStartNanos_ = 0;
  int nextSourceId_ = 1;
  std::map<int, WakeSource> sources_;
};

inline Clock& clock() {
  return Clock::instance();
}

constexpr Clock::Micros millis(std::uint64_t ms) {
  return ms * 1000;
}

}  // namespace plat
