// A long Sleep of the UI thread keeps the windows painted on the real clock, and nothing else runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/clock.h"
#include "plat/presenter.h"
#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/messages.h"
#include "win/time.h"
#include "win/window.h"

namespace {

class SleepPainting : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::startPresenter();
    plat::CreateParams p;
    p.className = u"Sleeper";
    p.style = WS_POPUP | WS_VISIBLE;
    p.rect = {10, 10, 110, 110};
    p.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_PAINT) log.push_back("paint");
      if (message == WM_TIMER) log.push_back("timer");
      if (message >= WM_APP) log.push_back("app");
      return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    window = plat::createWindow(std::move(p));
    session.runUntilIdle();
    log.clear();
  }
  void TearDown() override {
    plat::clock().setMode(plat::ClockMode::Virtual);
    plat::stopPresenter();
  }
  // A timer due, a message posted and the window invalid, then a sleep longer than them.
  void sleepWithEverythingWaiting() {
    SetTimer(window, 1, 10, nullptr);
    PostMessageW(window, WM_APP, 0, 0);
    InvalidateRect(window, nullptr, TRUE);
    Sleep(60);
  }

  testkit::Session session;
  HWND window = nullptr;
  std::vector<std::string> log;
};

TEST_F(SleepPainting, ARealSleepPaintsTheWindowAndDispatchesNothingElse) {
  plat::clock().setMode(plat::ClockMode::Real);
  const DWORD start = timeGetTime();
  sleepWithEverythingWaiting();
  EXPECT_GE(timeGetTime() - start, 60u);
  EXPECT_EQ(log, (std::vector<std::string>{"paint"}));
  // The loop after the sleep serves the rest in its order.
  MSG m;
  while (log.size() < 3 && GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
  EXPECT_EQ(log, (std::vector<std::string>{"paint", "app", "timer"}));
  KillTimer(window, 1);
}

TEST_F(SleepPainting, AVirtualSleepOnlyLetsTimePass) {
  const DWORD start = timeGetTime();
  sleepWithEverythingWaiting();
  EXPECT_EQ(timeGetTime() - start, 60u);
  EXPECT_TRUE(log.empty());
  KillTimer(window, 1);
}

}  // namespace
