// The layer gives every Qt window its geometry: a window that covers a monitor shows full screen
// on it, and a window that does not fit its monitor's work area is moved onto it, or shown in a
// view of the area's size whose client part scrolls under the caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include "plat/compose.h"
#include "plat/desktop.h"
#include "plat/presenter.h"
#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/controls.h"

namespace {

class PresentedGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::startPresenter();
    work = plat::monitors().front().work;
    bounds = plat::monitors().front().bounds;
  }
  void TearDown() override { plat::stopPresenter(); }

  void present() {
    session.runUntilIdle();
    plat::syncPresenter();
    QCoreApplication::processEvents();
  }
  // The shown Qt window whose top-left corner is the window's.
  static QWidget* surfaceOf(const CWnd& window) {
    RECT r;
    window.GetWindowRect(&r);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->geometry().topLeft() == QPoint(r.left, r.top)) return w;
    return nullptr;
  }
  static QScrollBar* scrollBar(QWidget* surface, Qt::Orientation orientation) {
    for (QScrollBar* bar : surface->findChildren<QScrollBar*>())
      if (bar->orientation() == orientation && !bar->isHidden()) return bar;
    return nullptr;
  }
  static void click(QWidget* surface, QPoint local) {
    const QPointF global = QPointF(surface->geometry().topLeft() + local);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(surface, &press);
    QApplication::sendEvent(surface, &release);
  }

  testkit::Session session;
  RECT work{}, bounds{};
};

TEST_F(PresentedGeometry, AWindowThatCoversAMonitorShowsFullScreenWithTheMonitorsGeometry) {
  CWnd screen;
  ASSERT_TRUE(screen.CreateEx(WS_EX_TOPMOST, u"Frame", u"", WS_POPUP | WS_VISIBLE, bounds, nullptr, 0));
  present();
  QWidget* surface = surfaceOf(screen);
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(surface->isFullScreen());
  EXPECT_EQ(surface->geometry(),
            QRect(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top));
  // A captioned window of the same size is a placed window, not a full-screen one.
  screen.DestroyWindow();
  CWnd captioned;
  ASSERT_TRUE(
      captioned.CreateEx(0, u"Frame", u"Placed", WS_POPUP | WS_CAPTION | WS_VISIBLE, bounds, nullptr, 0));
  present();
  ASSERT_NE(surfaceOf(captioned), nullptr);
  EXPECT_FALSE(surfaceOf(captioned)->isFullScreen());
}

TEST_F(PresentedGeometry, AWindowPlacedPastTheWorkAreasEdgeIsMovedOntoIt) {
  const struct {
    const char* what;
    RECT place;
    POINT expected;
  } cases[] = {
      {"past the right edge", {work.right - 100, 50, work.right + 200, 250}, {work.right - 300, 50}},
      {"past the bottom edge", {40, work.bottom - 50, 340, work.bottom + 150}, {40, work.bottom - 200}},
      {"above the top", {40, work.top - 30, 340, work.top + 170}, {40, work.top}},
      {"inside", {40, 60, 340, 260}, {40, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, u"Frame", u"Placed", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                c.place, nullptr, 0));
    present();
    RECT r;
    window.GetWindowRect(&r);
    EXPECT_EQ(r.left, c.expected.x);
    EXPECT_EQ(r.top, c.expected.y);
    EXPECT_EQ(r.right - r.left, 300);
    QWidget* surface = surfaceOf(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->geometry(), QRect(r.left, r.top, 300, 200));
  }
}

TEST_F(PresentedGeometry, AWindowTallerThanTheWorkAreaScrollsItsClientPartUnderTheCaption) {
  const LONG height = (work.bottom - work.top) + 300;
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, u"Frame", u"Tall", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                              RECT{100, 100, 400, 100 + height}, nullptr, 0));
  CButton top, bottom;
  ASSERT_TRUE(top.Create(u"Top", WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 10, 110, 40}, &window, 1));
  ASSERT_TRUE(bottom.Create(u"Bottom", WS_VISIBLE | BS_PUSHBUTTON, RECT{10, height - 80, 110, height - 50},
                            &window, 2));
  int clicks[3] = {0, 0, 0};
  window.MapCommand(1, BN_CLICKED, [&] { ++clicks[1]; });
  window.MapCommand(2, BN_CLICKED, [&] { ++clicks[2]; });
  present();

  // Placed at the top of the work area, as tall as the area, with its caption on screen.
  RECT r;
  window.GetWindowRect(&r);
  EXPECT_EQ(r.top, work.top);
  EXPECT_EQ(r.bottom - r.top, height);
  QWidget* surface = surfaceOf(window);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->geometry().top(), work.top);
  EXPECT_EQ(surface->height(), work.bottom - work.top);
  QScrollBar* bar = scrollBar(surface, Qt::Vertical);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(surface->width(), 300 + bar->width());
  EXPECT_EQ(scrollBar(surface, Qt::Horizontal), nullptr);

  // The top button is where the window has it; the bottom one is reached by scrolling.
  POINT client{0, 0};
  window.ClientToScreen(&client);
  const QPoint origin(client.x - r.left, client.y - r.top);  // the client area in the view
  click(surface, origin + QPoint(60, 25));
  present();
  EXPECT_EQ(clicks[1], 1);
  bar->setValue(bar->maximum());
  present();
  click(surface, origin + QPoint(60, height - 65 - bar->value()));
  present();
  EXPECT_EQ(clicks[2], 1);
  // Scrolled to the end, the view shows the caption at its top and the window's last row at its
  // bottom.
  const QImage whole = plat::composeWindow(window.m_hWnd, true);
  const QImage shown = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.copy(0, 0, 300, origin.y()), whole.copy(0, 0, 300, origin.y()));
  EXPECT_EQ(shown.copy(0, surface->height() - 1, 300, 1), whole.copy(0, height - 1, 300, 1));

  // The focus on a control out of view scrolls it into view.
  top.SetFocus();
  present();
  EXPECT_LE(bar->value(), 10);
}

}  // namespace
