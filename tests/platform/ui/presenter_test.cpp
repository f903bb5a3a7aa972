#include "plat/presenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "plat/clock.h"
#include "plat/compose.h"
#include "plat/device_change.h"
#include "plat/message_queue.h"
#include "plat/program_folder.h"
#include "plat/raster_resources.h"
#include "plat/window_tree.h"
#include "testkit/session.h"
#include "win/controls.h"
#include "win/gdi.h"
#include "win/window_dc.h"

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

// A device change that the real bus's watcher posts from its own thread ends the loop's idle wait
// in Qt at once and reaches the windows. Without the wake it would wait for the loop's own look,
// a second later: the bound below tells the two apart.
TEST(Presenter, ADeviceChangePostedFromAnotherThreadWakesTheIdleLoopAndReachesTheWindows) {
  testkit::Session session;
  plat::startPresenter();
  plat::clock().setMode(plat::ClockMode::Real);
  std::vector<plat::Clock::Micros> changes;
  plat::CreateParams params;
  params.style = WS_POPUP;
  params.proc = [&](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    if (message == WM_DEVICECHANGE && w == DBT_DEVNODES_CHANGED) {
      changes.push_back(plat::clock().now());
      PostMessageW(h, WM_USER, 0, 0);
    }
    return DefWindowProcW(h, message, w, l);
  };
  const HWND window = plat::createWindow(params);
  MSG drained;
  while (PeekMessageW(&drained, nullptr, 0, 0, PM_REMOVE)) {
  }

  const plat::Clock::Micros posted = plat::clock().now() + plat::millis(20);
  std::thread watcher([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    plat::postDeviceChange();
  });
  EXPECT_TRUE(plat::waitForMessageUntil(plat::clock().now() + plat::millis(5000)));
  watcher.join();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_LT(changes[0] - posted, plat::millis(500));
  DestroyWindow(window);
  plat::clock().setMode(plat::ClockMode::Virtual);
  plat::stopPresenter();
}

// A window that never draws itself: what the screen shows of it where its children were comes
// from the layer's own bookkeeping, not from a repaint.
class StillWindow : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
      PAINTSTRUCT paint;
      BeginPaint(m_hWnd, &paint);
      EndPaint(m_hWnd, &paint);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A captioned window with panels, one of them holding a smaller one, presented through Qt.
class PresentedPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::startPresenter();
    ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"Panels", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                               RECT{100, 100, 420, 330}, nullptr, 0));
    const RECT places[] = {{10, 10, 110, 70}, {130, 10, 230, 70}, {10, 90, 110, 150}, {90, 40, 190, 120}};
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(panels[i].CreateEx(i == 1 ? WS_EX_CLIENTEDGE : 0, u"Panel", u"",
                                     WS_CHILD | WS_VISIBLE | (i == 2 ? WS_BORDER : 0), places[i], &frame,
                                     10 + i));
    }
    ASSERT_TRUE(inner.Create(u"Panel", u"", WS_CHILD | WS_VISIBLE, RECT{60, 20, 160, 50}, &panels[0], 20));
    present();
  }
  void TearDown() override { plat::stopPresenter(); }

  // Paints what waits, lets the presenter look, and lets Qt repaint.
  void present() {
    session.runUntilIdle();
    plat::syncPresenter();
    QCoreApplication::processEvents();
  }
  QWidget* surface() {
    RECT r;
    frame.GetWindowRect(&r);
    return surfaceAt(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  }
  // Fills a window's client area through its DC, as a view draws on its timer.
  static void fill(CWnd& window, COLORREF color) {
    RECT r;
    window.GetClientRect(&r);
    HDC dc = GetDC(window.m_hWnd);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(window.m_hWnd, dc);
  }
  // What the screen shows is what composing the whole window gives.
  void expectShownAsComposed() {
    QWidget* shown = surface();
    ASSERT_NE(shown, nullptr);
    const QImage picture = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = plat::composeWindow(frame.m_hWnd, true);
    ASSERT_EQ(picture.size(), whole.size());
    EXPECT_TRUE(picture == whole);
  }

  testkit::Session session;
  StillWindow frame;
  CWnd panels[4];
  CWnd inner;
};

TEST_F(PresentedPicture, ComposesOnlyWhatWasDrawnSinceTheLastLook) {
  expectShownAsComposed();
  struct Case {
    const char* what;
    CWnd* window;
    int visiblePixels;  // the window's client area as far as its parents let it show
  };
  // panels[0] (made first: on top) lies over panels[3]; inner is cut by the right edge of
  // panels[0].
  const Case cases[] = {{"a panel", &panels[2], 98 * 58},
                        {"a panel with a client edge", &panels[1], 96 * 56},
                        {"a panel inside a panel", &inner, 40 * 30}};
  COLORREF color = RGB(200, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const plat::PresenterStats before = plat::presenterStats();
    fill(*c.window, color += RGB(0, 40, 0));
    present();
    const plat::PresenterStats after = plat::presenterStats();
    EXPECT_EQ(after.composes - before.composes, 1u);
    EXPECT_EQ(after.composedPixels - before.composedPixels, static_cast<std::uint64_t>(c.visiblePixels));
    expectShownAsComposed();
  }
  // Nothing drawn, nothing composed.
  const plat::PresenterStats idle = plat::presenterStats();
  present();
  EXPECT_EQ(plat::presenterStats().composes, idle.composes);
}

TEST_F(PresentedPicture, FollowsChildrenThatMoveHideShowChangeOrderOrGoAndTheCaption) {
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"move", [&] { panels[2].MoveWindow(40, 120, 100, 60); }},
      {"move without a repaint", [&] { panels[3].MoveWindow(150, 100, 100, 60, FALSE); }},
      {"hide", [&] { panels[3].ShowWindow(SW_HIDE); }},
      {"show", [&] { panels[3].ShowWindow(SW_SHOW); }},
      {"to the top", [&] { panels[0].SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
      {"destroy", [&] { inner.DestroyWindow(); }},
      {"caption", [&] { frame.SetWindowText(u"Renamed"); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    fill(panels[0], RGB(0, 0, 160));
    fill(panels[3], RGB(0, 160, 0));
    present();
    change();
    present();
    expectShownAsComposed();
  }
}

// A window that colours its statics, as a dialog answers WM_CTLCOLORSTATIC.
class ColouringWindow : public CWnd {
 public:
  ~ColouringWindow() override { DeleteObject(brush_); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(brush_);
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  HBRUSH brush_ = CreateSolidBrush(RGB(255, 0, 0));
};

TEST(Presenter, AControlMadeAfterTheStaticItLiesOnShowsOverItAndTakesItsClicks) {
  // A title bar static and a close button on it, made in that order (the static is higher in
  // the z-order): Win32 paints the button after the static, over it.
  testkit::Session session;
  ColouringWindow frame;
  ASSERT_TRUE(frame.CreateEx(0, u"Frame", u"", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 300}, nullptr, 0));
  CStatic bar;
  CButton close;
  ASSERT_TRUE(bar.Create(u"  Title", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 30}, &frame, 1));
  ASSERT_TRUE(close.Create(u"X", WS_VISIBLE | BS_PUSHBUTTON, RECT{359, 1, 395, 21}, &frame, 2));
  int clicks = 0;
  frame.MapCommand(2, BN_CLICKED, [&] { ++clicks; });
  session.runUntilIdle();
  const QImage picture = plat::composeWindow(frame.m_hWnd, false);
  const QImage button = plat::composeWindow(close.m_hWnd, false);
  EXPECT_EQ(picture.pixel(200, 25), qRgb(255, 0, 0));  // the bar
  // The button shows whole, as it drew itself.
  EXPECT_EQ(picture.copy(359, 1, 36, 20), button);
  EXPECT_NE(button.pixel(2, 10), qRgb(255, 0, 0));
  session.mouseClick(POINT{100 + 377, 100 + 11});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
