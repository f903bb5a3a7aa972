#include "plat/presenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

#include "plat/program_folder.h"
#include "plat/raster_resources.h"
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

void press(QWidget* surface, QPointF global, Qt::MouseButton button) {
  const QPointF local = global - QPointF(surface->geometry().topLeft());
  QMouseEvent event(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(surface, &event);
}

TEST(Presenter, TheCaptionsIconAndARightClickOnTheTitleOpenTheSystemMenu) {
  testkit::Session session;
  plat::startPresenter();
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"Halvex", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                             RECT{100, 100, 400, 300}, nullptr, 0));
  frame.SetIcon(LoadIconW(nullptr, IDI_APPLICATION), FALSE);
  plat::syncPresenter();
  QWidget* surface = surfaceAt(QRect(100, 100, 300, 200));
  ASSERT_NE(surface, nullptr);
  std::vector<POINT> menus;
  const auto recordMenu = [&] {
    const HWND menu = session.findByClass(u"#32768");
    ASSERT_NE(menu, nullptr);
    RECT r;
    GetWindowRect(menu, &r);
    menus.push_back({r.left, r.top});
    session.key(VK_ESCAPE);
  };
  // The icon: the menu opens below it, at the client area's left edge.
  session.later(recordMenu);
  press(surface, QPointF(110, 110), Qt::LeftButton);
  session.runUntilIdle();
  // The title: where the right button went down.
  session.later(recordMenu);
  press(surface, QPointF(250, 108), Qt::RightButton);
  session.runUntilIdle();
  POINT client{0, 0};
  ClientToScreen(frame.m_hWnd, &client);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].x, client.x);
  EXPECT_EQ(menus[0].y, client.y);
  EXPECT_EQ(menus[1].x, 250);
  EXPECT_EQ(menus[1].y, 108);
  EXPECT_TRUE(IsWindow(frame.m_hWnd));
  plat::stopPresenter();
}

TEST(Presenter, WindowsCarryTheProgramsNameAndByDefaultItsIcon) {
  testkit::Session session;
  QImage red(32, 32, QImage::Format_ARGB32);
  red.fill(qRgb(255, 0, 0));
  QImage blue = red;
  blue.fill(qRgb(0, 0, 255));
  plat::registerIcon(4, blue);
  plat::registerIcon(3, red);  // the lowest number is the program's own
  plat::startPresenter();
  EXPECT_EQ(QGuiApplication::applicationName().toStdString(), plat::programFile().stem().string());
  EXPECT_EQ(QGuiApplication::desktopFileName(), QGuiApplication::applicationName());
  const QImage shown = QGuiApplication::windowIcon().pixmap(32, 32).toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixel(16, 16), qRgb(255, 0, 0));
  plat::stopPresenter();
}

}  // namespace
