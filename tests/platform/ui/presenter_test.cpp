#include "plat/presenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "testkit/session.h"
#include "win/controls.h"

namespace {

QWidget* surfaceAt(const QRect& geometry) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->geometry() == geometry) return w;
  return nullptr;
}

TEST(Presenter, ShowsTopLevelWindowsFramelessAndTurnsClicksIntoMessages) {
  testkit::Session session;
  plat::startPresenter();
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(WS_EX_TOPMOST, u"Frame", u"Shown",
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, RECT{100, 100, 300, 200},
                             nullptr, 0));
  CButton button;
  ASSERT_TRUE(button.Create(u"Press", WS_VISIBLE | BS_PUSHBUTTON, RECT{10, 10, 90, 40}, &frame, 5));
  int clicks = 0;
  frame.MapCommand(5, BN_CLICKED, [&] { ++clicks; });
  plat::syncPresenter();
  QWidget* surface = surfaceAt(QRect(100, 100, 200, 100));
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(surface->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(surface->windowFlags() & Qt::WindowStaysOnTopHint);

  RECT r;
  button.GetWindowRect(&r);
  const QPointF global((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  const QPointF local = global - QPointF(100, 100);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(surface, &press);
  session.runUntilIdle();
  QApplication::sendEvent(surface, &release);
  session.runUntilIdle();
  EXPECT_EQ(clicks, 1);

  frame.ShowWindow(SW_HIDE);
  plat::syncPresenter();
  EXPECT_FALSE(surface->isVisible());
  plat::stopPresenter();
}

}  // namespace
