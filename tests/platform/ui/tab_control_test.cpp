// Tab controls that hold more tabs than they show, and the dialog keys around them: the scroll
// arrows, the arrow keys, Ctrl+Tab, and Tab through a page that sits in the dialog as a control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_items.h"
#include "plat/dialog_template.h"
#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace {

constexpr int kTemplate = 9201, kPageTemplate = 9202;
enum : int { kTab = 1200, kCheck, kPageEdit, kPageSpin, kPageEdit2, kPageApply };
const std::vector<std::u16string> kLabels{
    u"Common", u"Capture", u"Scope", u"Touch Sensitivity", u"Lens correction value", u"therm"};

void registerTemplates() {
  using plat::ControlClass;
  using testing_ui::item;
  plat::DialogTemplate t;
  t.id = kTemplate;
  t.caption = u"Pages";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  t.pixels = true;
  t.size = {640, 200};
  t.controls = {
      item(kTab, ControlClass::Tab, u"", WS_VISIBLE | WS_TABSTOP, {6, 6, 206, 170}),
      item(kCheck, ControlClass::Button, u"Translucent", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
           {10, 175, 110, 190}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);

  plat::DialogTemplate page;
  page.id = kPageTemplate;
  page.style = WS_CHILD | DS_CONTROL;
  page.pixels = true;
  page.size = {180, 120};
  page.controls = {
      item(kPageEdit, ControlClass::Edit, u"10", WS_VISIBLE | WS_TABSTOP | WS_BORDER, {8, 8, 48, 28}),
      item(kPageSpin, ControlClass::UpDown, u"", WS_VISIBLE | UDS_SETBUDDYINT | UDS_AUTOBUDDY,
           {48, 8, 68, 28}),
      item(kPageEdit2, ControlClass::Edit, u"20", WS_VISIBLE | WS_TABSTOP | WS_BORDER, {8, 36, 48, 56}),
      item(kPageApply, ControlClass::Button, u"Apply", WS_VISIBLE | WS_TABSTOP, {8, 70, 68, 90}),
  };
  plat::registerDialogTemplate(plat::ResourceLanguage::English, page);
}

class PagesDialog : public CDialog {
 public:
  PagesDialog() : CDialog(kTemplate) {
    MapNotify(kTab, TCN_SELCHANGE, [this](NMHDR*, LRESULT*) { changes.push_back(tab.GetCurSel()); });
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    tab.SubclassDlgItem(kTab, this);
    for (int i = 0; i < static_cast<int>(kLabels.size()); ++i) tab.InsertItem(i, kLabels[i].c_str());
    page.Create(kPageTemplate, this);
    page.SetWindowPos(nullptr, 10, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    // As the parameter window does: the tab control goes below its page, so the page takes clicks.
    tab.SetWindowPos(&wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
  }
  CTabCtrl tab;
  CDialog page;
  std::vector<int> changes;
};

class TabControl : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTemplates();
    ASSERT_TRUE(dlg.Create(kTemplate));
    d = dlg.m_hWnd;
    tab = session.control(d, kTab);
    session.runUntilIdle();
  }
  HWND arrows() const {
    const auto& children = plat::findWindow(tab)->children;
    return children.empty() ? nullptr : children.front();
  }
  // Clicks a point of the control's client area; the tab selected then.
  int tabClickedAt(POINT client) {
    ClientToScreen(tab, &client);
    session.mouseClick(client);
    return dlg.tab.GetCurSel();
  }
  testkit::Session session;
  PagesDialog dlg;
  HWND d = nullptr;
  HWND tab = nullptr;
};

TEST_F(TabControl, TabsThatDoNotFitAreReachedThroughTheScrollArrows) {
  ASSERT_NE(arrows(), nullptr);
  ASSERT_TRUE(IsWindowVisible(arrows()));
  RECT box, pair;
  GetWindowRect(tab, &box);
  GetWindowRect(arrows(), &pair);
  EXPECT_EQ(pair.right, box.right);  // at the right end of the row
  EXPECT_EQ(pair.top, box.top);
  // Just left of the arrows lies a tab of the middle; the last one is out of reach.
  const POINT rowEnd{pair.left - box.left - 3, (pair.bottom - pair.top) / 2};
  const int before = tabClickedAt(rowEnd);
  EXPECT_GE(before, 1);
  EXPECT_LT(before, 5);
  // The right arrow shifts the row a tab at a time, until the last tab stands whole in view.
  const POINT right{pair.right - 4, (pair.top + pair.bottom) / 2};
  for (int i = 0; i < 8; ++i) session.mouseClick(right);
  const POINT rowStart{8, rowEnd.y};
  EXPECT_EQ(tabClickedAt(rowStart), 5);
  EXPECT_TRUE(session.captureToFile(d, testkit::Session::artifactDir() / "platform_ui_tab_arrows.png", true));
  // Back to the left end with the left arrow: the first tab is where it was.
  const POINT left{pair.left + 4, (pair.top + pair.bottom) / 2};
  for (int i = 0; i < 8; ++i) session.mouseClick(left);
  EXPECT_EQ(tabClickedAt(rowStart), 0);

  // Wide enough for every tab, the control shows no arrows.
  MoveWindow(tab, 6, 6, 620, 164, TRUE);
  EXPECT_FALSE(IsWindowVisible(arrows()));
  MoveWindow(tab, 6, 6, 200, 164, TRUE);
  EXPECT_TRUE(IsWindowVisible(arrows()));
}

TEST_F(TabControl, ArrowKeysAndCtrlTabMoveTheSelectionAndBringTheTabIntoView) {
  session.mouseClick([&] {  // a click on the row gives the control the focus
    RECT r;
    GetWindowRect(tab, &r);
    return POINT{r.left + 10, r.top + 8};
  }());
  ASSERT_EQ(GetFocus(), tab);
  ASSERT_EQ(dlg.tab.GetCurSel(), 0);
  dlg.changes.clear();
  for (int i = 0; i < 6; ++i) session.key(VK_RIGHT);  // stops at the last tab
  session.key(VK_LEFT);
  EXPECT_EQ(dlg.changes, (std::vector<int>{1, 2, 3, 4, 5, 4}));
  session.key(VK_RIGHT);
  // The selected last tab was scrolled into view: a click just left of the arrows hits it.
  RECT box, pair;
  GetWindowRect(tab, &box);
  GetWindowRect(arrows(), &pair);
  EXPECT_EQ(tabClickedAt(POINT{pair.left - box.left - 3, 8}), 5);

  // Ctrl+Tab works from a control of the page as well, and goes round the ends.
  dlg.tab.SetCurSel(4);
  dlg.changes.clear();
  SetFocus(session.control(dlg.page.m_hWnd, kPageEdit));
  session.key(VK_TAB, false, true);
  session.key(VK_TAB, false, true);
  session.key(VK_TAB, true, true);
  session.key(VK_TAB, true, true);
  EXPECT_EQ(dlg.changes, (std::vector<int>{5, 0, 5, 4}));
  EXPECT_EQ(GetFocus(), session.control(dlg.page.m_hWnd, kPageEdit));
}

TEST_F(TabControl, TabWalksThroughThePageInZOrderAndNeverStopsOnASpin) {
  const HWND page = dlg.page.m_hWnd;
  SetFocus(tab);
  std::vector<HWND> visited;
  for (int i = 0; i < 6; ++i) {
    session.key(VK_TAB);
    visited.push_back(GetFocus());
  }
  const std::vector<HWND> expected{session.control(d, kCheck),
                                   session.control(page, kPageEdit),
                                   session.control(page, kPageEdit2),
                                   session.control(page, kPageApply),
                                   tab,
                                   session.control(d, kCheck)};
  EXPECT_EQ(visited, expected);
  session.key(VK_TAB, true);
  EXPECT_EQ(GetFocus(), tab);
  // A click on the spin steps the value and leaves the focus where it was.
  SetFocus(session.control(page, kPageEdit2));
  session.click(page, kPageSpin);
  EXPECT_EQ(GetFocus(), session.control(page, kPageEdit2));
  // A hidden page takes no turn.
  dlg.page.ShowWindow(SW_HIDE);
  SetFocus(tab);
  session.key(VK_TAB);
  session.key(VK_TAB);
  EXPECT_EQ(GetFocus(), tab);
}

}  // namespace
