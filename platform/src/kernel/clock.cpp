#include "plat/clock.h"

#include <chrono>
#include <thread>
#include <vector>

namespace plat {
namespace {

std::int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Clock& Clock::instance() {
  static Clock clock;
  return clock;
}

Clock::Clock() : realStartNanos_(steadyNanos()) {}

ClockMode Clock::mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

void Clock::setMode(ClockMode mode) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
  virtualNow_ = 0;
  realStartNanos_ = steadyNanos();
}

Clock::Micros Clock::now() const {
  std::lock_guard lock(mutex_);
  if (mode_ == ClockMode::Virtual) return virtualNow_;
  return static_cast<Micros>((steadyNanos() - realStartNanos_) / 1000);
}

void Clock::sleep(Micros duration) {
  if (mode() == ClockMode::Virtual) {
    advance(duration);
    return;
  }
  std::this_thread::sleep_for(std::chrono::microseconds(duration));
}

void Clock::advance(Micros duration) {
  std::lock_guard lock(mutex_);
  if (mode_ == ClockMode::Virtual) virtualNow_ += duration;
}

void Clock::setVirtualNow(Micros now) {
  std::lock_guard lock(mutex_);
  if (mode_ == ClockMode::Virtual) virtualNow_ = now;
}

std::optional<Clock::Micros> Clock::nextWake() const {
  return earliestWake(std::nullopt);
}

std::optional<Clock::Micros> Clock::earliestWake(std::optional<Micros> after) const {
  std::vector<WakeSource> sources;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, source] : sources_) sources.push_back(source);
  }
  // Sources are asked without the lock held: they may read the clock themselves.
  std::optional<Micros> earliest;
  for (const auto& source : sources) {
    const auto due = source();
    if (!due || (after && *due <= *after)) continue;
    if (!earliest || *due < *earliest) earliest = due;
  }
  return earliest;
}

Clock::Micros Clock::idleUntil(Micros deadline) {
  const Micros start = now();
  // Only what falls due after now can end an idle wait: something already overdue is not served
  // by the waiting loop (a timer while a pipe read waits), and stopping at it would freeze time.
  Micros target = deadline;
  if (auto wake = earliestWake(start); wake && *wake < target) target = *wake;
  if (mode() == ClockMode::Real) {
    if (target > start) sleep(target - start);
    return now();
  }
  std::lock_guard lock(mutex_);
  if (target > virtualNow_) virtualNow_ = target;
  return virtualNow_;
}

int Clock::addWakeSource(WakeSource source) {
  std::lock_guard lock(mutex_);
  const int id = nextSourceId_++;
  sources_.emplace(id, std::move(source));
  return id;
}

void Clock::removeWakeSource(int id) {
  std::lock_guard lock(mutex_);
  sources_.erase(id);
}

}  // namespace plat
