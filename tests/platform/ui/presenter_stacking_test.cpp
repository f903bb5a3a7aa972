// The stacking on screen and the layer's z-order are one: what the layer raises or activates, the
// screen raises, and a click on a window the screen shows reaches that window and activates it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "plat/control_painter.h"
#include "plat/presenter.h"
#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/controls.h"

namespace {

// The stacking a window system gives the Qt windows: one shown or raised goes on top.
class ScreenStack : public QObject {
 public:
  ScreenStack() {
    plat::ensureQtApplication();
    QApplication::instance()->installEventFilter(this);
  }
  ~ScreenStack() override { QApplication::instance()->removeEventFilter(this); }

  // Of the given Qt windows, the ones stacked, front first.
  std::vector<QWidget*> order(const std::vector<QWidget*>& among) const {
    std::vector<QWidget*> out;
    for (QWidget* w : stack_)
      if (std::find(among.begin(), among.end(), w) != among.end()) out.push_back(w);
    return out;
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) {
      if (auto* w = qobject_cast<QWidget*>(object); w && w->isWindow()) {
        std::erase(stack_, w);
        stack_.insert(stack_.begin(), w);
      }
    }
    return false;
  }

 private:
  std::vector<QWidget*> stack_;
};

// Three captioned windows that overlap at one point, each with a button there.
class Stacking : public ::testing::Test {
 protected:
  static constexpr POINT kShared{350, 300};

  void SetUp() override {
    plat::startPresenter();
    const RECT places[] = {{100, 100, 500, 400}, {200, 150, 600, 450}, {300, 200, 700, 500}};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(frames[i].CreateEx(0, u"Frame", u"Window", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                     places[i], nullptr, 0));
      POINT at = kShared;
      frames[i].ScreenToClient(&at);
      ASSERT_TRUE(buttons[i].Create(u"Here", WS_VISIBLE | BS_PUSHBUTTON,
                                    RECT{at.x - 20, at.y - 10, at.x + 20, at.y + 10}, &frames[i], 5));
      frames[i].MapCommand(5, BN_CLICKED, [this, i] { ++clicks[i]; });
    }
    present();
  }
  void TearDown() override { plat::stopPresenter(); }

  void present() {
    session.runUntilIdle();
    plat::syncPresenter();
  }
  QWidget* surface(int i) {
    RECT r;
    frames[i].GetWindowRect(&r);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->geometry() == QRect(r.left, r.top, r.right - r.left, r.bottom - r.top))
        return w;
    return nullptr;
  }
  // What the screen shows, front first, as window numbers.
  std::vector<int> onScreen() {
    std::vector<QWidget*> surfaces;
    for (int i = 0; i < 3; ++i) surfaces.push_back(surface(i));
    std::vector<int> out;
    for (QWidget* w : screen.order(surfaces))
      out.push_back(static_cast<int>(std::find(surfaces.begin(), surfaces.end(), w) - surfaces.begin()));
    return out;
  }
  // The layer's z-order of the three, front first.
  std::vector<int> inLayer() {
    std::vector<int> out;
    for (HWND h : plat::topLevelWindows())
      for (int i = 0; i < 3; ++i)
        if (frames[i].m_hWnd == h) out.push_back(i);
    return out;
  }
  void clickOnScreen(int i, POINT at) {
    QWidget* s = surface(i);
    ASSERT_NE(s, nullptr);
    const QPointF global(at.x, at.y);
    const QPointF local = global - QPointF(s->geometry().topLeft());
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(s, &press);
    session.runUntilIdle();
    QApplication::sendEvent(s, &release);
    present();
  }

  testkit::Session session;
  ScreenStack screen;
  CWnd frames[3];
  CButton buttons[3];
  int clicks[3] = {0, 0, 0};
};

TEST_F(Stacking, WhatTheLayerRaisesOrActivatesTheScreenRaises) {
  // Each window was created visible, so the last one made is in front.
  EXPECT_EQ(inLayer(), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(onScreen(), inLayer());
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<int> order;
  } steps[] = {
      {"SetForegroundWindow", [&] { SetForegroundWindow(frames[0].m_hWnd); }, {0, 2, 1}},
      {"BringWindowToTop", [&] { BringWindowToTop(frames[1].m_hWnd); }, {1, 0, 2}},
      {"SetWindowPos to the top without activation",
       [&] { frames[2].SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
       {2, 1, 0}},
      {"SetActiveWindow", [&] { frames[1].SetActiveWindow(); }, {1, 2, 0}},
      // Shown again without activation, a window keeps its place behind the others, though the
      // window system puts a window it shows on top.
      {"hidden and shown without activation",
       [&] {
         frames[2].ShowWindow(SW_HIDE);
         present();
         frames[2].ShowWindow(SW_SHOWNOACTIVATE);
       },
       {1, 2, 0}},
      // Qt shows a window anew when its flags change, on top as well.
      {"a tool window style", [&] { frames[0].ModifyStyleEx(0, WS_EX_TOOLWINDOW); }, {1, 2, 0}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    present();
    EXPECT_EQ(inLayer(), step.order);
    EXPECT_EQ(onScreen(), step.order);
  }
}

TEST_F(Stacking, AClickOnAWindowTheScreenShowsReachesItAndActivatesIt) {
  // The layer has window 2 in front; the window system shows window 0 there (a click of the user
  // raised it) and the click at the shared point lands on window 0's Qt window.
  ASSERT_EQ(inLayer(), (std::vector<int>{2, 1, 0}));
  surface(0)->raise();
  clickOnScreen(0, kShared);
  EXPECT_EQ(clicks[0], 1);
  EXPECT_EQ(clicks[1] + clicks[2], 0);
  EXPECT_EQ(plat::activeWindow(), frames[0].m_hWnd);
  EXPECT_EQ(inLayer(), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(onScreen(), inLayer());
  // A click on a caption activates its window too.
  RECT r;
  frames[1].GetWindowRect(&r);
  surface(1)->raise();
  clickOnScreen(1, POINT{r.left + 100, r.top + 8});
  EXPECT_EQ(plat::activeWindow(), frames[1].m_hWnd);
  EXPECT_EQ(inLayer(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(onScreen(), inLayer());
  EXPECT_EQ(clicks[1], 0);
}

TEST_F(Stacking, AClickOnADisabledWindowLeavesTheOrderAsTheLayerHasIt) {
  // Window 0 waits behind the others, disabled as a modal dialog's owner is; the window system
  // raises it for a click, which it does not take, and the screen goes back to the layer's order.
  frames[0].EnableWindow(FALSE);
  present();
  surface(0)->raise();
  clickOnScreen(0, kShared);
  EXPECT_EQ(clicks[0], 0);
  EXPECT_EQ(plat::activeWindow(), frames[2].m_hWnd);
  EXPECT_EQ(inLayer(), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(onScreen(), inLayer());
}

TEST_F(Stacking, AnotherProgramsWindowTheUserActivatedStaysInFrontOfARunningProgram) {
  // Another program's window that the user activated over ours.
  QWidget other;
  other.setGeometry(250, 150, 300, 300);
  other.show();
  other.raise();
  other.activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &other);
  // The program goes on drawing and ticking; its windows stay behind.
  for (int i = 0; i < 5; ++i) {
    for (CButton& button : buttons) button.Invalidate();
    present();
    QCoreApplication::processEvents();
  }
  std::vector<QWidget*> all{&other, surface(0), surface(1), surface(2)};
  EXPECT_EQ(QApplication::activeWindow(), &other);
  EXPECT_EQ(screen.order(all).front(), &other);
  // A window the program activates comes in front, the others keep their place behind.
  SetForegroundWindow(frames[0].m_hWnd);
  present();
  QCoreApplication::processEvents();
  EXPECT_EQ(screen.order(all), (std::vector<QWidget*>{surface(0), &other, surface(2), surface(1)}));
}

}  // namespace
