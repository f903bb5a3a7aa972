/*
 * Runs with the virtual clock: the fixture switches to virtual mode and clears the recorded beeps
 * before each test, then goes back to real time after it. Inside a test, Sleep, Beep and
 * SwitchToThread move one shared virtual time, which timeGetTime, the performance counter,
 * RuntimeClockMs and GetLocalTime all read.
 */
#include <gtest/gtest.h>

#include "plat/beeps.h"
#include "plat/clock.h"
#include "win/sound.h"
#include "win/time.h"

namespace {

class VirtualTime : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::clock().setMode(plat::ClockMode::Virtual);
    plat::clearRecordedBeeps();
  }
  void TearDown() override { plat::clock().setMode(plat::ClockMode::Real); }
};

TEST_F(VirtualTime, BeepBlocksForItsLengthAndIsRecorded) {
  Sleep(5);
  EXPECT_TRUE(Beep(1052, 60));
  EXPECT_TRUE(Beep(19000, 1));
  // The virtual time starts at zero in each test, so 5 ms of sleep plus beeps of 60 ms and 1 ms
  // gives 66.
  EXPECT_EQ(timeGetTime(), 66u);
  // Each record holds the frequency, the length and the start time: the second beep starts at 65,
  // after the first one's 60 ms.
  const std::vector<plat::BeepRecord> expected{{1052, 60, plat::millis(5)}, {19000, 1, plat::millis(65)}};
  EXPECT_EQ(plat::recordedBeeps(), expected);
}

TEST_F(VirtualTime, SleepMovesEveryClockTogether) {
  LARGE_INTEGER frequency{}, before{}, after{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&before);
  const DWORD start = timeGetTime();
  Sleep(250);
  QueryPerformanceCounter(&after);
  EXPECT_EQ(timeGetTime() - start, 250u);
  // Counter ticks are turned into milliseconds through the reported frequency, so they must agree
  // with timeGetTime.
  EXPECT_EQ((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart, 250);
  EXPECT_EQ(RuntimeClockMs(), 250);
}

// A status poll that yields between reads must end on the virtual clock as it would in real time.
TEST_F(VirtualTime, YieldingSpinLoopEndsAndStopsAtTheNextDueEvent) {
  const DWORD start = timeGetTime();
  int yields = 0;
  while (timeGetTime() - start < 40) {
    SwitchToThread();
    ++yields;
  }
  // With nothing due, each yield moves the clock by one millisecond, so 40 ms takes 40 yields.
  EXPECT_EQ(yields, 40);
  const int wake =
      plat::clock().addWakeSource([] { return std::optional<plat::Clock::Micros>(plat::millis(40) + 300); });
  SwitchToThread();
  EXPECT_EQ(plat::clock().now(), plat::millis(40) + 300);
  plat::clock().removeWakeSource(wake);
}

TEST_F(VirtualTime, TimeGetTimeWrapsAtThirtyTwoBits) {
  plat::clock().setVirtualNow(plat::millis(0xFFFFFFFFull - 10));
  const DWORD before = timeGetTime();
  EXPECT_EQ(before, 0xFFFFFFF5u);
  Sleep(20);
  // 0xFFFFFFF5 plus 20 is 2^32 + 9, which wraps to 9.
  EXPECT_EQ(timeGetTime(), 9u);
  // Unsigned differences still give the elapsed time across the wrap.
  EXPECT_EQ(timeGetTime() - before, 20u);
}

TEST_F(VirtualTime, LocalTimeRunsFromItsBaseAcrossMidnight) {
  // The fields run year, month, day of week, day, hour, minute, second, millisecond. This is 31
  // December at 23:59:59.500, so 600 ms later is 00:00:00.100 on 1 January.
  plat::setVirtualLocalTimeBase(SYSTEMTIME{2012, 12, 1, 31, 23, 59, 59, 500});  // a Monday
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(now.wSecond, 59);
  EXPECT_EQ(now.wMilliseconds, 500);
  Sleep(600);
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2013);
  EXPECT_EQ(now.wMonth, 1);
  EXPECT_EQ(now.wDay, 1);
  EXPECT_EQ(now.wDayOfWeek, 2);  // Tuesday
  EXPECT_EQ(now.wHour, 0);
  EXPECT_EQ(now.wMinute, 0);
  EXPECT_EQ(now.wSecond, 0);
  EXPECT_EQ(now.wMilliseconds, 100);
}

}  // namespace
