// The system menu: opened by Alt+Space (and by the caption, see the presenter's tests), modal
// like a popup menu, and the item picked reaching the window as WM_SYSCOMMAND.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/popup_menu.h"
#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/controls.h"
#include "win/window.h"

namespace {

constexpr UINT_PTR kAbout = 0x10, kGreyed = 0x20;

class Frame : public CWnd {
 public:
  void OnSysCommand(UINT id, LPARAM lParam) override {
    if (id < SC_SIZE) commands.push_back(id & 0xFFF0);  // the program's own items
    CWnd::OnSysCommand(id, lParam);
  }
  std::vector<UINT> commands;
};

class SystemMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"Halvex", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                               RECT{100, 100, 400, 300}, nullptr, 0));
    CMenu* menu = frame.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING | MF_GRAYED, kGreyed, u"Greyed");
    menu->AppendMenu(MF_STRING, kAbout, u"About Halvex(&A)...");
    SetTimer(frame.m_hWnd, 1, 50, nullptr);
    session.runUntilIdle();
  }
  HWND menuWindow() const { return session.findByClass(u"#32768"); }
  // Opens the menu with Alt+Space and runs `inside` in its loop.
  void openByKeyboard(std::function<void()> inside) {
    session.later([this, inside = std::move(inside)] {
      const HWND menu = menuWindow();
      ASSERT_NE(menu, nullptr);
      EXPECT_TRUE(IsWindowVisible(menu));
      EXPECT_EQ(GetActiveWindow(), frame.m_hWnd);  // the menu does not take the activation
      inside();
    });
    session.key(VK_SPACE, false, false, true);
    EXPECT_EQ(menuWindow(), nullptr);
  }
  testkit::Session session;
  Frame frame;
};

TEST_F(SystemMenu, KeysPickAnItemByArrowsOrMnemonicAndEscapeClosesIt) {
  // Down from Close skips the separator and the greyed item.
  openByKeyboard([this] {
    session.key(VK_DOWN);
    EXPECT_TRUE(
        session.captureToFile(menuWindow(), testkit::Session::artifactDir() / "platform_ui_system_menu.png"));
    session.key(VK_RETURN);
  });
  session.runUntilIdle();
  EXPECT_EQ(frame.commands, std::vector<UINT>{kAbout});
  openByKeyboard([this] { session.key('A'); });
  openByKeyboard([this] { session.key(VK_ESCAPE); });
  session.runUntilIdle();
  EXPECT_EQ(frame.commands, (std::vector<UINT>{kAbout, kAbout}));
  // Close, the first item, ends the window through its own close handling.
  openByKeyboard([this] { session.key(VK_RETURN); });
  session.runUntilIdle();
  EXPECT_FALSE(IsWindow(frame.m_hWnd));
}

TEST_F(SystemMenu, TheMouseClicksAnItemAndAPressBesideTheMenuOnlyClosesIt) {
  int ticks = 0;
  frame.MapMessage(WM_TIMER, [&](WPARAM, LPARAM) {
    ++ticks;
    return LRESULT{0};
  });
  openByKeyboard([&] {
    RECT r;
    GetWindowRect(menuWindow(), &r);
    session.mouseClick(POINT{(r.left + r.right) / 2, r.bottom - 8});  // the last row: About
  });
  session.runUntilIdle();
  EXPECT_EQ(frame.commands, std::vector<UINT>{kAbout});
  openByKeyboard([&] {
    session.advance(500);  // timers go on while the menu is up
    RECT r;
    GetWindowRect(menuWindow(), &r);
    session.mouseClick(POINT{(r.left + r.right) / 2, r.bottom - 30});  // the greyed row: nothing
    EXPECT_NE(menuWindow(), nullptr);
    session.mouseClick(POINT{r.right + 40, r.bottom + 40});
  });
  session.runUntilIdle();
  EXPECT_EQ(frame.commands, std::vector<UINT>{kAbout});
  EXPECT_GE(ticks, 9);
}

TEST_F(SystemMenu, AWindowWithoutSysMenuStyleHasNone) {
  CWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, u"Frame", u"Plain", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                             RECT{500, 100, 700, 200}, nullptr, 0));
  EXPECT_EQ(plain.GetSystemMenu(FALSE), nullptr);
  session.key(VK_SPACE, false, false, true);
  EXPECT_EQ(menuWindow(), nullptr);
  EXPECT_TRUE(IsWindow(plain.m_hWnd));
}

TEST_F(SystemMenu, AMenuWhoseOwnerGoesAwayClosesWithNothingPicked) {
  UINT_PTR picked = 99;
  session.later([&] {
    ASSERT_NE(menuWindow(), nullptr);
    DestroyWindow(frame.m_hWnd);
  });
  picked = plat::trackPopupMenu({{MF_STRING, kAbout, u"About"}}, POINT{120, 130}, frame.m_hWnd, true);
  EXPECT_EQ(picked, 0u);
  EXPECT_EQ(menuWindow(), nullptr);
}

}  // namespace
