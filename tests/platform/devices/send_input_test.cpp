/*
 * Checks that SendInput appends each mouse INPUT to the plat sent-input log with the clock time it
 * was sent, and how it refuses a bad call. Each test first puts the clock in virtual mode and
 * clears the log, so counts and times cover only that test's calls.
 */
#include <gtest/gtest.h>

#include "plat/sent_input.h"
#include "win/errors.h"
#include "win/input.h"

namespace {

// Returns a zeroed INPUT marked as mouse input; mouseData and time stay 0.
INPUT mouse(LONG x, LONG y, DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = x;
  input.mi.dy = y;
  input.mi.dwFlags = flags;
  return input;
}

TEST(SendInput, RecordsEveryMouseInputWithItsTime) {
  plat::clock().setMode(plat::ClockMode::Virtual);
  plat::clearSentInputs();
  INPUT press = mouse(100, 65535, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE);
  // MOUSEEVENTF_ABSOLUTE 0x8000, LEFTDOWN 0x2 and MOVE 0x1 combine to 0x8003.
  ASSERT_EQ(press.mi.dwFlags, 0x8003u);
  EXPECT_EQ(SendInput(1, &press, sizeof(INPUT)), 1u);
  plat::clock().advance(plat::millis(10));
  INPUT moveAndRelease[2] = {mouse(200, 300, MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE),
                             mouse(200, 300, MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE)};
  EXPECT_EQ(SendInput(2, moveAndRelease, sizeof(INPUT)), 2u);

  const auto sent = plat::sentInputs();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].mouse.dwFlags, 0x8003u);
  EXPECT_EQ(sent[0].mouse.dx, 100);
  EXPECT_EQ(sent[0].mouse.dy, 65535);
  EXPECT_EQ(sent[0].time, 0u);
  // The move alone is 0x8001; the release adds LEFTUP 0x4, giving 0x8005. Both entries of the
  // second call carry the time after the 10 ms advance.
  EXPECT_EQ(sent[1].mouse.dwFlags, 0x8001u);
  EXPECT_EQ(sent[2].mouse.dwFlags, 0x8005u);
  EXPECT_EQ(sent[2].time, plat::millis(10));
}

TEST(SendInput, RefusesAWrongRecordSizeAndStopsAtInputThatIsNotMouse) {
  plat::clock().setMode(plat::ClockMode::Virtual);
  plat::clearSentInputs();
  INPUT inputs[2] = {mouse(1, 2, 0x8001), mouse(3, 4, 0x8001)};
  EXPECT_EQ(SendInput(1, inputs, sizeof(INPUT) - 1), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  inputs[1].type = 1;  // keyboard
  // The call stops at the first input that is not mouse input and returns 1, the count that was
  // sent.
  EXPECT_EQ(SendInput(2, inputs, sizeof(INPUT)), 1u);
  EXPECT_EQ(plat::sentInputs().size(), 1u);
}

}  // namespace
