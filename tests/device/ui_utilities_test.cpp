// The utilities that work with windows: pumped waits, control placement, the hub post, the
// foreground switch and the image encoder lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/control_placement.h"
#include "device/desktop_helpers.h"
#include "device/events.h"
#include "device/message_pump.h"
#include "device/stop_watch.h"
#include "plat/message_queue.h"
#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/controls.h"
#include "win/time.h"
#include "win/win_app.h"

namespace {

// A top-level window that logs the application messages and timers it gets, with their time.
class LoggingWindow {
 public:
  // The log is captured by reference and must outlive the window. Each logged entry carries the
  // virtual time, and every message still goes on to DefWindowProcW.
  explicit LoggingWindow(std::vector<std::string>& log) {
    plat::CreateParams p;
    p.className = u"LoggingWindow";
    p.style = WS_POPUP | WS_VISIBLE;
    p.rect = {0, 0, 200, 100};
    p.proc = [&log](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      const std::string at = "@" + std::to_string(timeGetTime());
      // Messages at or above WM_APP are logged by their offset, so WM_APP + 1 logs as "app1".
      if (message >= WM_APP) log.push_back("app" + std::to_string(message - WM_APP) + at);
      if (message == WM_TIMER) log.push_back("timer" + at);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    hwnd = plat::createWindow(std::move(p));
  }
  HWND hwnd = nullptr;
};

// Each test gets a fresh Session and an empty log.
class UiUtilities : public ::testing::Test {
 protected:
  testkit::Session session;
  std::vector<std::string> log;
};

TEST_F(UiUtilities, WaitPumpingServesWindowsUntilItsTimeHasPassed) {
  LoggingWindow window(log);
  // Lets the session finish handling the window's creation before the timer and post are set up.
  session.runUntilIdle();
  SetTimer(window.hwnd, 1, 40, nullptr);
  PostMessageW(window.hwnd, WM_APP + 1, 0, 0);
  const DWORD start = timeGetTime();
  const auto busyBefore = plat::busyTurns();
  // The posted message is dispatched at 0 and the 40 ms timer fires at 40 and 80. The tick due at
  // 120 lies past the 100 ms wait.
  EXPECT_EQ(WaitPumping(100), 1);
  EXPECT_EQ(timeGetTime() - start, 100u);  // the virtual clock moved on while nothing was due
  EXPECT_EQ(log, (std::vector<std::string>{"app1@0", "timer@40", "timer@80"}));
  // It slept between them: it never looked at an empty queue twice in a row.
  EXPECT_EQ(plat::busyTurns(), busyBefore);
  KillTimer(window.hwnd, 1);
}

// A step's own pumped loop sleeps until the next message, or until its time limit is reached.
TEST_F(UiUtilities, PumpNextMessageSleepsToTheNextMessageOrTheLimit) {
  LoggingWindow window(log);
  session.runUntilIdle();
  SetTimer(window.hwnd, 1, 40, nullptr);
  // The limit passed to PumpNextMessage is measured on this watch, which starts at virtual time 0.
  const CStopWatch watch;
  const auto busyBefore = plat::busyTurns();
  PumpNextMessage(watch, 30);
  EXPECT_EQ(watch.Elapsed(), 30u);
  EXPECT_TRUE(log.empty());
  PumpNextMessage(watch, 30);  // the limit has passed: only a look
  EXPECT_EQ(watch.Elapsed(), 30u);
  PumpNextMessage(watch, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"timer@40"}));
  EXPECT_EQ(plat::busyTurns(), busyBefore);
  KillTimer(window.hwnd, 1);
}

TEST_F(UiUtilities, PumpMessagesDispatchesAtMostItsCount) {
  LoggingWindow window(log);
  session.runUntilIdle();
  for (UINT i = 1; i <= 4; ++i) PostMessageW(window.hwnd, WM_APP + i, 0, 0);
  // Two of the four posted messages are dispatched, in the order they were posted.
  PumpMessages(2);
  EXPECT_EQ(log, (std::vector<std::string>{"app1@0", "app2@0"}));
  PumpMessages(0);  // counts as one
  EXPECT_EQ(log.size(), 3u);
  PumpMessages(10);  // stops when the queue is empty
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(UiUtilities, PostToMainReachesTheTargetElseTheMainWindow) {
  // With neither a post target nor a main window set, the post fails.
  EXPECT_FALSE(CMsgThrower::PostToMain(WM_APP + 5, 0, 0));  // nobody to post to yet

  std::vector<std::string> mainLog;
  LoggingWindow mainWindow(mainLog);
  LoggingWindow hub(log);
  CWinApp app;
  app.m_pMainWnd = CWnd::FromHandle(mainWindow.hwnd);
  EXPECT_TRUE(CMsgThrower::PostToMain(WM_APP + 6, 0, 0));
  // Once a target is set it takes precedence over the main window.
  SetThrowerPostTarget(CWnd::FromHandle(hub.hwnd));
  EXPECT_TRUE(CMsgThrower::PostToMain(WM_APP + 7, 12, 0));
  session.runUntilIdle();
  EXPECT_EQ(mainLog, (std::vector<std::string>{"app6@0"}));
  EXPECT_EQ(log, (std::vector<std::string>{"app7@0"}));
  // Both globals are cleared so later tests start with no post target and no main window.
  SetThrowerPostTarget(nullptr);
  app.m_pMainWnd = nullptr;
}

TEST_F(UiUtilities, ControlPlacement) {
  CWnd parent;
  ASSERT_TRUE(
      parent.CreateEx(0, u"Panel", u"panel", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
  CStatic label;
  ASSERT_TRUE(label.Create(u"dlvl : %d - %d", WS_VISIBLE, RECT{0, 0, 10, 10}, &parent, 10));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE, RECT{0, 0, 10, 10}, &parent, 11));
  CEdit other;
  ASSERT_TRUE(other.Create(WS_VISIBLE, RECT{0, 0, 10, 10}, &parent, 12));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(u"msctls_updown32", u"", WS_VISIBLE, RECT{0, 0, 10, 10}, &parent, 13));

  // Where the window tree keeps the control, in its parent's client coordinates.
  const auto placed = [](CWnd& control) {
    const RECT r = plat::findWindow(control.m_hWnd)->rect;
    return std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top};
  };

  // Fills the label's format text with 30 and 255, moves it to the given rectangle and leaves it
  // enabled.
  MoveAndFormatText(&label, 5, 6, 120, 20, 30, 255);
  CString text;
  label.GetWindowText(text);
  EXPECT_EQ(text.str(), u"dlvl : 30 - 255");
  EXPECT_EQ(placed(label), (std::vector<LONG>{5, 6, 120, 20}));
  EXPECT_TRUE(label.IsWindowEnabled());

  // TRUE sets ES_READONLY and FALSE leaves it off.
  MoveAndSetReadOnly(&edit, 10, 30, 80, 22, TRUE);
  MoveAndSetReadOnly(&other, 10, 60, 80, 22, FALSE);
  EXPECT_EQ(placed(edit), (std::vector<LONG>{10, 30, 80, 22}));
  EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
  EXPECT_FALSE(other.GetStyle() & ES_READONLY);

  // Sets the spin range to -5..300 and moves the control. A last argument of TRUE leaves it
  // disabled, as MoveControl below also shows.
  MoveAndSend(&spin, 100, 30, 16, 22, -5, 300, TRUE);

  int lower = 0, upper = 0;
  spin.GetRange32(lower, upper);
  EXPECT_EQ(lower, -5);
  EXPECT_EQ(upper, 300);
  EXPECT_EQ(placed(spin), (std::vector<LONG>{100, 30, 16, 22}));
  EXPECT_FALSE(spin.IsWindowEnabled());

  // FALSE keeps the control enabled.
  MoveControl(&other, 1, 2, 3, 4, FALSE);
  EXPECT_TRUE(other.IsWindowEnabled());
  MoveControl(&other, 1, 2, 30, 40, TRUE);
  EXPECT_EQ(placed(other), (std::vector<LONG>{1, 2, 30, 40}));
  EXPECT_FALSE(other.IsWindowEnabled());
  parent.DestroyWindow();
}

TEST_F(UiUtilities, ForceForegroundSwitchesOnlyToWindows) {
  LoggingWindow first(log);
  LoggingWindow second(log);
  SetForegroundWindow(first.hwnd);
  session.runUntilIdle();
  // A null handle and a handle that names no window are both ignored, so the first window stays in
  // front.
  ForceForeground(nullptr);
  ForceForeground(reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(GetForegroundWindow(), first.hwnd);
  ForceForeground(second.hwnd);
  EXPECT_EQ(GetForegroundWindow(), second.hwnd);
}

TEST_F(UiUtilities, EncoderOfTheBitmapMimeType) {
  CLSID clsid{};
  // Returns the index of the encoder whose MIME type matches and copies that encoder's CLSID out.
  const int index = GetEncoderClsid(u"image/bmp", clsid);
  ASSERT_GE(index, 0);
  UINT count = 0, size = 0;
  ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Gdiplus::Ok);
  // The byte size covers the codec array and the strings it points to, so the buffer is raw bytes
  // rather than count entries.
  std::vector<BYTE> storage(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
  ASSERT_EQ(GdipGetImageEncoders(count, size, encoders), Gdiplus::Ok);
  EXPECT_EQ(std::u16string(encoders[index].MimeType), u"image/bmp");
  EXPECT_TRUE(clsid == encoders[index].Clsid);

  CLSID untouched{1, 2, 3, {4}};
  // An unknown type returns -1 and leaves the passed CLSID untouched.
  EXPECT_EQ(GetEncoderClsid(u"image/x-unknown", untouched), -1);
  EXPECT_TRUE(untouched == (CLSID{1, 2, 3, {4}}));
}

}  // namespace
