#include "win/time.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

#include "plat/clock.h"
#include "plat/sleep_pass.h"

namespace {

constexpr std::int64_t kPerformanceFrequency = 1'000'000;  // the counter ticks in microseconds

SYSTEMTIME gVirtualBase{2026, 1, 4, 1, 0, 0, 0, 0};  // 1 January 2026 was a Thursday
std::mutex gBaseMutex;

SYSTEMTIME fromTimePoint(std::chrono::system_clock::time_point point, bool local) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(point);
  std::tm parts{};
  if (local)
    localtime_r(&seconds, &parts);
  else
    gmtime_r(&seconds, &parts);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(point.time_since_epoch()).count() % 1000;
  return SYSTEMTIME{static_cast<WORD>(parts.tm_year + 1900), static_cast<WORD>(parts.tm_mon + 1),
                    static_cast<WORD>(parts.tm_wday),        static_cast<WORD>(parts.tm_mday),
                    static_cast<WORD>(parts.tm_hour),        static_cast<WORD>(parts.tm_min),
                    static_cast<WORD>(parts.tm_sec),         static_cast<WORD>(millis)};
}

}  // namespace

DWORD timeGetTime() {
  return static_cast<DWORD>(plat::clock().now() / 1000);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = static_cast<LONGLONG>(plat::clock().now());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = kPerformanceFrequency;
  return TRUE;
}

long RuntimeClockMs() {
  return static_cast<long>(plat::clock().now() / 1000);
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  if (plat::clock().mode() == plat::ClockMode::Real) {
    *time = fromTimePoint(std::chrono::system_clock::now(), true);
    return;
  }
  SYSTEMTIME base;
  {
    std::lock_guard lock(gBaseMutex);
    base = gVirtualBase;
  }
  // Calendar arithmetic in UTC so that no time zone or daylight saving shifts the virtual date.
  std::tm parts{};
  parts.tm_year = base.wYear - 1900;
  parts.tm_mon = base.wMonth - 1;
  parts.tm_mday = base.wDay;
  parts.tm_hour = base.wHour;
  parts.tm_min = base.wMinute;
  parts.tm_sec = base.wSecond;
  const auto start =
      std::chrono::system_clock::from_time_t(timegm(&parts)) + std::chrono::milliseconds(base.wMilliseconds);
  *time = fromTimePoint(start + std::chrono::microseconds(plat::clock().now()), false);
}

namespace {

// Shorter sleeps (most of the HID pacing) are not worth a look at the windows.
constexpr DWORD kPassedSleepMs = 4;

std::mutex gSleepPassMutex;
std::function<void(plat::Clock::Micros)> gSleepPass;
std::thread::id gSleepPassThread;

}  // namespace

void plat::setSleepPass(std::function<void(Clock::Micros deadline)> pass) {
  std::lock_guard lock(gSleepPassMutex);
  gSleepPass = std::move(pass);
  gSleepPassThread = std::this_thread::get_id();
}

void Sleep(DWORD milliseconds) {
  auto& clock = plat::clock();
  if (milliseconds >= kPassedSleepMs && clock.mode() == plat::ClockMode::Real) {
    std::function<void(plat::Clock::Micros)> pass;
    {
      std::lock_guard lock(gSleepPassMutex);
      // Only the thread that set it (the UI thread) may touch the windows.
      if (gSleepPassThread == std::this_thread::get_id()) pass = gSleepPass;
    }
    if (pass) {
      pass(clock.now() + plat::millis(milliseconds));
      return;
    }
  }
  clock.sleep(plat::millis(milliseconds));
}

BOOL SwitchToThread() {
  // A loop that yields while it polls for a status lets time pass; on the virtual clock that is
  // up to the next due event, at most 1 ms a yield, so such a loop ends as it would in real time.
  auto& clock = plat::clock();
  if (clock.mode() == plat::ClockMode::Real)
    std::this_thread::yield();
  else
    clock.idleUntil(clock.now() + plat::millis(1));
  return TRUE;
}

namespace plat {
void setVirtualLocalTimeBase(const SYSTEMTIME& base) {
  std::lock_guard lock(gBaseMutex);
  gVirtualBase = base;
}
}  // namespace plat
