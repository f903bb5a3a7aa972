/*
 * Checks the stop watch, the high-resolution timer, the beeper's tone table and its jingles
 * against the virtual clock, so every elapsed time and every blocking note length comes out exact.
 * The Timing and Jingles fixtures switch the clock to virtual mode before each test, and Jingles
 * also clears the recorded beeps so each test sees only its own notes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "device/beeper.h"
#include "device/stop_watch.h"
#include "plat/beeps.h"
#include "virtual_clock.h"
#include "win/time.h"

namespace {

using Timing = device_test::VirtualClockTest;

// While the interval is still running, HasElapsed reports 0 and the time left (100 - 30 = 70)
// without restarting. Once it reports 1 the watch restarts, so the next 40 ms are counted from
// that moment.
TEST_F(Timing, HasElapsedRestartsOnlyOnceTheTimeHasPassed) {
  CStopWatch watch;
  Sleep(30);
  DWORD remaining = 999;
  EXPECT_EQ(watch.HasElapsed(100, &remaining), 0);
  EXPECT_EQ(remaining, 70u);
  EXPECT_EQ(watch.Elapsed(), 30u);  // no restart
  Sleep(70);
  EXPECT_EQ(watch.HasElapsed(100, &remaining), 1);
  EXPECT_EQ(remaining, 0u);
  Sleep(40);
  EXPECT_EQ(watch.HasElapsed(100, nullptr), 0);
  EXPECT_EQ(watch.Elapsed(), 40u);  // measured from the moment it reported the time passed
}

TEST_F(Timing, StopWatchCountsAcrossTheCounterWrap) {
  // At 2^32 - 10 ms the counter is 10 steps short of wrapping. After 21 ms it reads 11, and the
  // unsigned difference 11 - 0xFFFFFFF6 wraps round to 21.
  plat::clock().setVirtualNow(plat::millis(0xFFFFFFFFull - 9));  // timeGetTime() = 0xFFFFFFF6
  DWORD started = 0;
  CStopWatch watch;
  watch.Restart(&started);
  EXPECT_EQ(started, 0xFFFFFFF6u);
  Sleep(21);  // the counter now reads 11
  EXPECT_EQ(watch.Elapsed(), 21u);
  DWORD remaining = 0;
  // 100 - 21 leaves 79 ms, so the wrap does not disturb the remaining time either.
  EXPECT_EQ(watch.HasElapsed(100, &remaining), 0);
  EXPECT_EQ(remaining, 79u);
  Sleep(79);
  EXPECT_EQ(watch.HasElapsed(100, &remaining), 1);
  EXPECT_EQ(remaining, 0u);
}

// Each unit divides the microsecond count and drops the remainder: 1234567 / 10 = 123456, / 100 =
// 12345, / 1000 = 1234. The unit code 7 gives the millisecond result.
TEST_F(Timing, HiResTimerTruncatesInEachUnit) {
  CHiResTimer timer;
  plat::clock().advance(1234567);  // microseconds
  EXPECT_EQ(timer.Elapsed(CHiResTimer::kMicroseconds), 1234567);
  EXPECT_EQ(timer.Elapsed(CHiResTimer::kTenMicroseconds), 123456);
  EXPECT_EQ(timer.Elapsed(CHiResTimer::kHundredMicroseconds), 12345);
  EXPECT_EQ(timer.Elapsed(CHiResTimer::kMilliseconds), 1234);
  EXPECT_EQ(timer.Elapsed(7), 1234);
  // Start moves the timer's origin to the current virtual time.
  timer.Start();
  EXPECT_EQ(timer.Elapsed(CHiResTimer::kMicroseconds), 0);
}

// Each higher octave is exactly twice the stored integer of the one below, so tones[23] = 995 * 2
// = 1990 and tones[47] = 995 * 8 = 7960.
TEST(BeeperTones, FollowTheTruncatedChainOverFourOctaves) {
  const std::vector<DWORD> base{526, 557, 591, 626, 664, 703, 745, 789, 836, 886, 939, 995};
  const auto& tones = BeeperTones();
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(tones[i], base[i]) << i;
    EXPECT_EQ(tones[12 + i], base[i] * 2) << i;
    EXPECT_EQ(tones[24 + i], base[i] * 4) << i;
    EXPECT_EQ(tones[36 + i], base[i] * 8) << i;
  }
  EXPECT_EQ(tones[23], 1990u);
  EXPECT_EQ(tones[47], 7960u);
}

class Jingles : public device_test::VirtualClockTest {
 protected:
  // The base SetUp must run first so the clock is already virtual when the beep log is cleared.
  void SetUp() override {
    VirtualClockTest::SetUp();
    plat::clearRecordedBeeps();
  }
  // Reduces the recorded beeps to (frequency, duration) pairs so they compare directly with the
  // expected note lists.
  static std::vector<std::pair<DWORD, DWORD>> notes() {
    std::vector<std::pair<DWORD, DWORD>> result;
    for (const auto& beep : plat::recordedBeeps()) result.emplace_back(beep.frequency, beep.durationMs);
    return result;
  }
};

TEST_F(Jingles, PlayTheirNotesOneAfterAnother) {
  using Notes = std::vector<std::pair<DWORD, DWORD>>;
  // Jingles 0 and 6 lie outside 1..5, and both play the same single note.
  const struct {
    int jingle;
    Notes notes;
  } cases[] = {
      {1, {{1052, 60}, {1578, 60}, {2104, 60}, {789, 120}}},
      {2, {{1052, 60}, {1252, 60}, {1490, 60}}},
      {3, {{1252, 40}, {1490, 40}}},
      {4, {{2104, 40}}},
      {5, {{3156, 60}, {4208, 60}}},
      {0, {{1052, 40}}},
      {6, {{1052, 40}}},
  };
  CBeeper beeper;
  for (const auto& c : cases) {
    plat::clearRecordedBeeps();
    // Play blocks, so the virtual clock moves on by exactly the sum of the note lengths; jingle 1
    // takes 60 + 60 + 60 + 120 = 300 ms.
    const DWORD before = timeGetTime();
    beeper.Play(c.jingle);
    EXPECT_EQ(notes(), c.notes) << "jingle " << c.jingle;
    DWORD total = 0;
    for (const auto& note : c.notes) total += note.second;
    EXPECT_EQ(timeGetTime() - before, total) << "jingle " << c.jingle;  // blocking
  }
}

TEST_F(Jingles, DisabledBeeperIsSilent) {
  CBeeper beeper;
  // Zero switches the beeper off, so Play records nothing.
  beeper.Enable(0);
  beeper.Play(5);
  EXPECT_TRUE(plat::recordedBeeps().empty());
  beeper.Enable(-3);  // any non-zero value switches it on
  beeper.Play(4);
  EXPECT_EQ(notes(), (std::vector<std::pair<DWORD, DWORD>>{{2104, 40}}));
}

}  // namespace
