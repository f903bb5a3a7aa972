// GetAsyncKeyState as a program that polls the keyboard from a timer reads it, and GetKeyState as
// the key messages are taken.
#include "plat/key_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "plat/message_queue.h"
#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/messages.h"
#include "win/time.h"
#include "win/window.h"

namespace {

class KeyState : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::CreateParams p;
    p.className = u"KeyPoller";
    p.style = WS_POPUP | WS_VISIBLE;
    p.rect = {0, 0, 100, 100};
    p.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      // A poll every 100 ms that reads the high bit, as the calibration screen does.
      if (message == WM_TIMER && (GetAsyncKeyState(VK_ESCAPE) & 0x8000)) seen.push_back(timeGetTime());
      return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    window = plat::createWindow(std::move(p));
    session.runUntilIdle();
  }
  // A key as the presenter reports it: arriving input, dispatched by the next loop.
  void post(int vk, bool down) {
    plat::postInput(MSG{window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), 1, 0, {}});
  }

  testkit::Session session;
  HWND window = nullptr;
  std::vector<DWORD> seen;
};

// Taps shorter than the poll period, anywhere between two polls, are seen by exactly one poll.
TEST_F(KeyState, ATapShorterThanOnePollIsSeenByTheNextPollOnce) {
  SetTimer(window, 1, 100, nullptr);
  for (DWORD tapMs : {10u, 75u, 99u}) {
    seen.clear();
    session.advance(30);
    const DWORD pressed = timeGetTime();
    post(VK_ESCAPE, true);
    session.advance(tapMs);
    post(VK_ESCAPE, false);
    const DWORD released = timeGetTime();
    session.advance(400);
    ASSERT_EQ(seen.size(), 1u) << tapMs << " ms";
    // Seen while down, or by the poll that follows the release.
    EXPECT_GE(seen[0], pressed);
    EXPECT_LE(seen[0], released + 100) << tapMs << " ms";
  }
  // A key held over several polls is down at each of them, and not once more after its release.
  seen.clear();
  post(VK_ESCAPE, true);
  session.advance(350);
  const std::size_t whileHeld = seen.size();
  post(VK_ESCAPE, false);
  session.advance(400);
  EXPECT_GE(whileHeld, 3u);
  EXPECT_EQ(seen.size(), whileHeld);
  KillTimer(window, 1);
}

TEST_F(KeyState, TheBitsOfOneLookAfterAnother) {
  EXPECT_EQ(GetAsyncKeyState('R'), 0);
  post('R', true);
  // Down as soon as the input arrives, before any loop took it; GetKeyState follows the messages.
  EXPECT_EQ(GetKeyState('R') & 0x8000, 0);
  // Down, and pressed since the last look.
  EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('R')), 0x8001u);
  EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('R')), 0x8000u);
  session.runUntilIdle();
  EXPECT_NE(GetKeyState('R') & 0x8000, 0);
  post('R', false);
  EXPECT_EQ(GetAsyncKeyState('R'), 0);  // seen down already: no tap to report

  post('Y', true);
  post('Y', false);
  EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('Y')), 0x8001u);
  EXPECT_EQ(GetAsyncKeyState('Y'), 0);

  // A tap long ago does not show as held down; only the low bit tells it happened.
  post('N', true);
  post('N', false);
  session.advance(static_cast<DWORD>(plat::kTapMemory.count()) + 1);
  EXPECT_EQ(GetAsyncKeyState('N'), 1);
  session.runUntilIdle();
}

TEST_F(KeyState, LeftAndRightModifiersMoveTheirGenericKey) {
  post(VK_LSHIFT, true);
  post(VK_RSHIFT, true);
  post(VK_LSHIFT, false);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  post(VK_RSHIFT, false);
  GetAsyncKeyState(VK_SHIFT);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  session.runUntilIdle();
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  // A key the test holds shows in both, without messages.
  session.holdKey(VK_SHIFT, true);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  session.holdKey(VK_SHIFT, false);
}

}  // namespace
