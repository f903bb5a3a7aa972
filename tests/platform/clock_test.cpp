#include "plat/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, VirtualSleepAdvancesAndIdleJumpsToEarliestWake) {
  auto& clock = plat::clock();
  clock.setMode(plat::ClockMode::Virtual);
  clock.sleep(plat::millis(1500));
  EXPECT_EQ(clock.now(), plat::millis(1500));

  const int early =
      clock.addWakeSource([] { return std::optional<plat::Clock::Micros>(plat::millis(1600)); });
  const int late = clock.addWakeSource([] { return std::optional<plat::Clock::Micros>(plat::millis(1700)); });
  EXPECT_EQ(clock.idleUntil(plat::millis(5000)), plat::millis(1600));
  clock.removeWakeSource(early);
  clock.removeWakeSource(late);
  // Nothing is due: the jump goes to the deadline.
  EXPECT_EQ(clock.idleUntil(plat::millis(5000)), plat::millis(5000));
}

// A wait that does not serve an overdue event (a window timer while a pipe read waits) must
// still let time pass, or the virtual clock freezes.
TEST(Clock, IdleWaitPassesOverdueWakes) {
  auto& clock = plat::clock();
  clock.setMode(plat::ClockMode::Virtual);
  clock.sleep(plat::millis(100));
  const int overdue =
      clock.addWakeSource([] { return std::optional<plat::Clock::Micros>(plat::millis(50)); });
  const int later = clock.addWakeSource([] { return std::optional<plat::Clock::Micros>(plat::millis(130)); });
  EXPECT_EQ(clock.idleUntil(plat::millis(1000)), plat::millis(130));
  EXPECT_EQ(clock.nextWake(), plat::millis(50));
  clock.removeWakeSource(overdue);
  clock.removeWakeSource(later);
}

// On the real clock an idle wait sleeps to the earliest wake, not in short slices to the deadline.
TEST(Clock, RealIdleWaitEndsAtTheEarliestWake) {
  auto& clock = plat::clock();
  clock.setMode(plat::ClockMode::Real);
  const auto start = clock.now();
  const int wake = clock.addWakeSource([&] { return std::optional(start + plat::millis(20)); });
  const auto woke = clock.idleUntil(start + plat::millis(5000));
  clock.removeWakeSource(wake);
  EXPECT_GE(woke, start + plat::millis(20));
  EXPECT_LT(woke, start + plat::millis(2500));
}

}  // namespace
