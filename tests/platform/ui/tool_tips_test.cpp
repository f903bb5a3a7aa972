// Tool tips of a window's controls: the window is asked for a control's text once the mouse rests
// on it, a text shows by the cursor until the mouse leaves, and a window that gives no text, or
// did not enable tips, shows none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_items.h"
#include "plat/desktop.h"
#include "plat/message_queue.h"
#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace {

constexpr int kTemplate = 9011;
constexpr int kTipped = 1001, kSilent = 1002;

void RegisterTemplate() {
  using plat::ControlClass;
  using testing_ui::item;
  plat::DialogTemplate t;
  t.id = kTemplate;
  t.caption = u"Tips";
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.pixels = true;
  t.size = {300, 100};
  t.controls = {item(kTipped, ControlClass::Button, u"Tipped", WS_VISIBLE, {10, 10, 110, 40}),
                item(kSilent, ControlClass::Button, u"Silent", WS_VISIBLE, {150, 10, 250, 40})};
  plat::registerDialogTemplate(plat::ResourceLanguage::English, t);
}

class TipDialog : public CDialog {
 public:
  explicit TipDialog(bool enable) : CDialog(kTemplate), enable_(enable) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    EnableToolTips(enable_);
    return TRUE;
  }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    if (info->hdr.code != TTN_NEEDTEXTW) return CDialog::OnNotify(wParam, lParam, result);
    const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(info->hdr.idFrom));
    asked.push_back(id);
    EXPECT_TRUE(info->uFlags & TTF_IDISHWND);
    if (id == kTipped) info->lpszText = const_cast<LPWSTR>(u"Starts the thing");
    return TRUE;
  }
  std::vector<int> asked;

 private:
  bool enable_;
};

class ToolTips : public ::testing::Test {
 protected:
  ToolTips() { RegisterTemplate(); }
  // The mouse moved onto a point of the screen, as the presenter reports it.
  void moveTo(POINT screen) {
    plat::cursorState().position = screen;
    HWND target = plat::windowFromPoint(screen);
    POINT client = screen;
    ::ScreenToClient(target, &client);
    plat::postInput(MSG{target, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), 0, screen});
    session.runUntilIdle();
  }
  // The popup a tip shows in, or null.
  static HWND tipPopup() {
    for (HWND h : plat::topLevelWindows())
      if (::IsWindowVisible(h) && (::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) return h;
    return nullptr;
  }

  testkit::Session session;
};

TEST_F(ToolTips, ATextShowsAfterTheMouseRestsAndGoesWhenItLeaves) {
  TipDialog dialog(true);
  ASSERT_TRUE(dialog.Create(kTemplate));
  const POINT onTipped = session.centreOf(session.control(dialog, kTipped));
  moveTo(onTipped);
  session.advance(300);
  EXPECT_TRUE(dialog.asked.empty());
  EXPECT_EQ(tipPopup(), nullptr);
  session.advance(300);
  EXPECT_EQ(dialog.asked, std::vector<int>{kTipped});
  const HWND popup = tipPopup();
  ASSERT_NE(popup, nullptr);
  WCHAR text[64] = {};
  ::GetWindowTextW(popup, text, 64);
  EXPECT_EQ(std::u16string(text), u"Starts the thing");
  RECT where{};
  ::GetWindowRect(popup, &where);
  EXPECT_EQ(where.left, onTipped.x);
  EXPECT_GT(where.top, onTipped.y);
  // Resting on, it is asked once; off the control the tip goes.
  moveTo({onTipped.x + 1, onTipped.y});
  session.advance(1000);
  EXPECT_EQ(dialog.asked.size(), 1u);
  moveTo(session.centreOf(dialog.GetSafeHwnd()));
  session.advance(200);
  EXPECT_EQ(tipPopup(), nullptr);
}

TEST_F(ToolTips, NoTextOrNoTipsShowNothing) {
  TipDialog dialog(true);
  ASSERT_TRUE(dialog.Create(kTemplate));
  moveTo(session.centreOf(session.control(dialog, kSilent)));
  session.advance(1000);
  EXPECT_EQ(dialog.asked, std::vector<int>{kSilent});
  EXPECT_EQ(tipPopup(), nullptr);
  dialog.DestroyWindow();

  TipDialog quiet(false);
  ASSERT_TRUE(quiet.Create(kTemplate));
  moveTo(session.centreOf(session.control(quiet, kTipped)));
  session.advance(1000);
  EXPECT_TRUE(quiet.asked.empty());
  EXPECT_EQ(tipPopup(), nullptr);
}

}  // namespace
