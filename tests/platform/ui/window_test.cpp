/*
 * Checks the platform's window layer against the Win32 behaviour that programs rely on: z-order
 * with topmost windows, handle assignment, frame and client arithmetic, SetWindowPos and
 * ShowWindow flags, the system menu and layered alpha, monitors supplied by the testkit, timers
 * under Sleep versus a pumped wait, held keys, and how invalidation reaches child windows. Each
 * test builds its windows through the fixture's make helper and then reads the results back
 * through the public API or through the platform's window tree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/cwnd.h"
#include "win/time.h"

namespace {

class Windows : public ::testing::Test {
 protected:
  // Creates a window of class "Plain"; the default rect is 100 by 50 pixels. A failed creation is
  // recorded without stopping the test, and the handle is returned either way.
  HWND make(CWnd& w, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0, RECT r = {10, 10, 110, 60}) {
    EXPECT_TRUE(w.CreateEx(exStyle, u"Plain", u"plain", style, r, nullptr, 0));
    return w.m_hWnd;
  }
  testkit::Session session;
};

TEST_F(Windows, TopmostWindowsStayInFrontOfTheOthers) {
  CWnd a, b, c;
  make(a);
  make(b);
  make(c);
  b.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Creation puts each new window in front (c, b, a), so making b topmost moves only b to the
  // front.
  EXPECT_EQ(plat::topLevelWindows(), (std::vector<HWND>{b.m_hWnd, c.m_hWnd, a.m_hWnd}));
  // BringWindowToTop lifts a only to the top of the non-topmost windows, which still leaves it
  // behind b.
  a.BringWindowToTop();
  EXPECT_EQ(plat::topLevelWindows(), (std::vector<HWND>{b.m_hWnd, a.m_hWnd, c.m_hWnd}));
  EXPECT_TRUE(b.GetExStyle() & WS_EX_TOPMOST);
  b.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(b.GetExStyle() & WS_EX_TOPMOST);
  c.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(plat::topLevelWindows().front(), c.m_hWnd);
}

TEST_F(Windows, NoWindowIsGivenTheDesktopsHandle) {
  std::vector<CWnd> windows(12);
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const LONG left = 10 + static_cast<LONG>(i);
    // Each window gets a different left edge, so a matching rect shows that the handle refers to
    // its own window and not to a shared one.
    make(windows[i], WS_POPUP | WS_VISIBLE, 0, {left, 10, left + 100, 60});
    EXPECT_NE(windows[i].m_hWnd, GetDesktopWindow());
    RECT r{};
    ::GetWindowRect(windows[i].m_hWnd, &r);
    EXPECT_EQ(r.left, left);
  }
}

TEST_F(Windows, FrameArithmeticAgreesWithTheClientArea) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  CRect r(100, 50, 300, 150);
  AdjustWindowRect(&r, style, FALSE);
  // The 200 by 100 client grows by one caption and a fixed frame at the top and bottom.
  EXPECT_EQ(r.Height() - 100, GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME));
  CWnd w;
  make(w, style, 0, r);
  CRect client;
  w.GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 200, 100));
  CPoint origin(100, 50);
  w.ScreenToClient(&origin);
  // The requested client origin (100, 50) must land exactly at client (0, 0).
  EXPECT_EQ(origin, CPoint(0, 0));
  CRect again(0, 0, 200, 100);
  w.CalcWindowRect(&again);
  EXPECT_EQ(again.Size(), r.Size());
}

TEST_F(Windows, SetWindowPosFlagsAndShowCommands) {
  CWnd a, b;
  make(a);
  // b is created hidden, so a stays the active window.
  make(b, WS_POPUP);
  EXPECT_EQ(GetActiveWindow(), a.m_hWnd);
  b.ShowWindow(SW_SHOWNOACTIVATE);
  EXPECT_TRUE(b.IsWindowVisible());
  EXPECT_EQ(GetActiveWindow(), a.m_hWnd);
  b.SetWindowPos(nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
  CRect r;
  b.GetWindowRect(&r);
  // SWP_NOSIZE keeps the 100 by 50 size: 5 + 100 = 105 and 6 + 50 = 56.
  EXPECT_EQ(r, CRect(5, 6, 105, 56));
  EXPECT_FALSE(b.IsWindowVisible());
  b.SetWindowPos(nullptr, 0, 0, 30, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
  b.GetWindowRect(&r);
  // SWP_NOMOVE keeps the corner at (5, 6), and the new 30 by 40 size gives 35 by 46.
  EXPECT_EQ(r, CRect(5, 6, 35, 46));
  EXPECT_TRUE(b.IsWindowVisible());
  a.ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(a.IsIconic());
  a.ShowWindow(SW_RESTORE);
  EXPECT_FALSE(a.IsIconic());
}

TEST_F(Windows, SystemMenuItemsReachTheWindowAndLayeringKeepsAlpha) {
  CWnd w;
  make(w, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  UINT got = 0;
  w.MapMessage(WM_SYSCOMMAND, [&](WPARAM id, LPARAM) -> LRESULT { return got = static_cast<UINT>(id); });
  CMenu* menu = w.GetSystemMenu(FALSE);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->AppendMenu(MF_SEPARATOR));
  EXPECT_TRUE(menu->AppendMenu(MF_STRING, 0x0010, u"About..."));
  w.SendMessage(WM_SYSCOMMAND, 0x0010);
  EXPECT_EQ(got, 0x0010u);
  EXPECT_FALSE(w.SetLayeredWindowAttributes(0, 128, LWA_ALPHA));  // not layered yet
  w.ModifyStyleEx(0, WS_EX_LAYERED);
  EXPECT_TRUE(w.SetLayeredWindowAttributes(0, 128, LWA_ALPHA));
  EXPECT_EQ(plat::findWindow(w.m_hWnd)->alpha, 128);
}

TEST_F(Windows, MonitorsComeFromTheTestkit) {
  session.setMonitors({plat::Monitor{{0, 0, 1280, 1024}, {0, 0, 1280, 984}},
                       plat::Monitor{{1280, 0, 3200, 1080}, {1280, 0, 3200, 1080}}});
  MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{2000, 500}, MONITOR_DEFAULTTONULL), &info));
  EXPECT_EQ(CRect(info.rcMonitor), CRect(1280, 0, 3200, 1080));
  // Zero flags means the second monitor is not the primary one.
  EXPECT_EQ(info.dwFlags, 0u);
  EXPECT_EQ(MonitorFromPoint(POINT{5000, 0}, MONITOR_DEFAULTTONULL), nullptr);
  // SM_CXSCREEN reports only the primary monitor, while the virtual screen spans both, from 0 to
  // 3200.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
}

TEST_F(Windows, PumpedSpinRunsTimersAndSleepRunsNothing) {
  CWnd w;
  make(w);
  int ticks = 0;
  w.MapMessage(WM_TIMER, [&](WPARAM, LPARAM) -> LRESULT { return ++ticks; });
  w.SetTimer(1, 10, nullptr);
  Sleep(100);
  EXPECT_EQ(ticks, 0);
  // A wait that spins on PeekMessage, as the pumped wait does: time passes, the timer fires.
  const DWORD start = timeGetTime();
  MSG msg;
  while (timeGetTime() - start < 100) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // A 10 ms timer over 100 ms gives about 10 ticks; one tick either way is allowed for the edges
  // of the window.
  EXPECT_GE(ticks, 9);
  EXPECT_LE(ticks, 11);
}

TEST_F(Windows, KeysHeldByTheTestkitShowInGetAsyncKeyState) {
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  session.holdKey(VK_LSHIFT, true);
  // Holding the left Shift key is reported under the generic VK_SHIFT, with the high bit set while
  // it is down.
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  session.holdKey(VK_LSHIFT, false);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
}

}  // namespace

namespace {

TEST_F(Windows, InvalidatingAParentRepaintsTheChildrenUnderTheAreaUnlessItClipsThem) {
  CWnd parent, left, right;
  make(parent, WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, 200, 100});
  ASSERT_TRUE(left.Create(u"Plain", u"", WS_VISIBLE, RECT{0, 0, 50, 50}, &parent, 1));
  ASSERT_TRUE(right.Create(u"Plain", u"", WS_VISIBLE, RECT{100, 0, 150, 50}, &parent, 2));
  session.runUntilIdle();
  const auto pending = [](const CWnd& w) { return plat::findWindow(w.m_hWnd)->paintPending; };
  CRect area(0, 0, 60, 60);
  parent.InvalidateRect(&area);
  EXPECT_TRUE(pending(left));
  EXPECT_FALSE(pending(right));
  // The child's invalid area is clipped to its own 50 by 50 client, although the parent's area
  // reached x = 60.
  EXPECT_EQ(CRect(plat::findWindow(left.m_hWnd)->invalid), CRect(0, 0, 50, 50));
  session.runUntilIdle();
  parent.ModifyStyle(0, WS_CLIPCHILDREN);
  // Flushes any repaint caused by the style change, so the check below sees only what Invalidate
  // marks.
  session.runUntilIdle();
  parent.Invalidate();
  EXPECT_TRUE(pending(parent));
  EXPECT_FALSE(pending(left));
}

}  // namespace
