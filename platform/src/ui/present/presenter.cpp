#include "plat/presenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "plat/clock.h"
#include "plat/control_painter.h"
#include "plat/desktop.h"
#include "plat/device_change.h"
#include "plat/message_queue.h"
#include "plat/raster_resources.h"
#include "plat/sleep_pass.h"
#include "plat/window_tree.h"
#include "screen_fit.h"
#include "sleep_painting.h"
#include "surface.h"
#include "win/window.h"
#include "window_picture.h"

namespace plat {
namespace {

// Ends Qt's wait for events at the idle loop's deadline.
class Waker : public QObject {
 protected:
  void timerEvent(QTimerEvent*) override {}
};

struct Presenter {
  bool running = false;
  std::map<HWND, std::unique_ptr<Surface>> surfaces;
  // The shown windows as the screen stacks their Qt windows, front first, as far as the layer
  // knows: other programs' windows may lie anywhere among them.
  std::vector<HWND> stacked;
  HWND activated = nullptr;  // the active window as last handed to the window system
  std::function<bool()> previousPump;
  int destroyObserver = 0;
  std::unique_ptr<Waker> waker;
};

Presenter& presenter() {
  static Presenter p;
  return p;
}

void takeMonitors() {
  std::vector<Monitor> list;
  const auto screens = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* screen : screens) {
    const QRect g = screen->geometry(), a = screen->availableGeometry();
    Monitor m{{g.left(), g.top(), g.right() + 1, g.bottom() + 1},
              {a.left(), a.top(), a.right() + 1, a.bottom() + 1}};
    if (screen == primary) {
      list.insert(list.begin(), m);
    } else {
      list.push_back(m);
    }
  }
  setMonitors(std::move(list));
}

std::size_t windowsToRaise(const std::vector<HWND>& screen, const std::vector<HWND>& layer) {
  // The longest tail of the layer's order that the screen already stacks in that order stays; the
  // windows in front of it, and any whose place on the screen is unknown, are raised.
  auto place = [&](HWND hwnd) {
    const auto it = std::find(screen.begin(), screen.end(), hwnd);
    return it == screen.end() ? std::ptrdiff_t{-1} : it - screen.begin();
  };
  std::size_t keep = layer.size();
  while (keep > 0) {
    const std::ptrdiff_t at = place(layer[keep - 1]);
    if (at < 0 || (keep < layer.size() && at > place(layer[keep]))) break;
    --keep;
  }
  return keep;
}

}  // namespace

void syncPresenter() {
  auto& p = presenter();
  if (!p.running) return;
  std::vector<HWND> shown;  // front first, as the layer stacks them
  // Shown anew or clicked: the window system or its manager may have put them in front, or not.
  std::vector<HWND> unknown;
  for (HWND hwnd : topLevelWindows()) {
    const Window* w = findWindow(hwnd);
    if (!w) continue;
    auto it = p.surfaces.find(hwnd);
    if (!(w->style & WS_VISIBLE)) {
      if (it != p.surfaces.end() && it->second->isVisible()) it->second->conceal();
      continue;
    }
    if (it == p.surfaces.end()) it = p.surfaces.emplace(hwnd, std::make_unique<Surface>(hwnd)).first;
    // The layer keeps every window where it can be reached, as a window manager would, but not
    // while the user moves it.
    if (!coversMonitor(*w) && !it->second->dragging()) {
      const RECT place = placeOnWorkArea(w->rect, workAreaOf(hwnd));
      if (place.left != w->rect.left || place.top != w->rect.top) {
        setWindowRect(hwnd, place, true);
        w = findWindow(hwnd);
        it = p.surfaces.find(hwnd);
        if (!w || !(w->style & WS_VISIBLE) || it == p.surfaces.end()) continue;
      }
    }
    Surface& s = *it->second;
    const bool shownAnew = s.follow(*w);
    if (s.takePressed() || shownAnew) unknown.push_back(hwnd);
    s.refresh();
    shown.push_back(hwnd);
  }
  // Our windows as the screen stacks them, as far as the layer knows.
  std::vector<HWND> screen;
  for (HWND hwnd : p.stacked)
    if (std::find(shown.begin(), shown.end(), hwnd) != shown.end() &&
        std::find(unknown.begin(), unknown.end(), hwnd) == unknown.end())
      screen.push_back(hwnd);
  // Only an activation by the user or a program hands the activation to the window system; a
  // window that lost it to another program's window stays behind that window.
  const HWND active = activeWindow();
  if (const auto it = p.surfaces.find(active); it != p.surfaces.end() && it->second->isVisible()) {
    if (active != p.activated && !it->second->isActiveWindow()) it->second->activateWindow();
    p.activated = active;
  } else if (!active || !isWindow(active)) {
    p.activated = nullptr;
  }
  // The screen stacks our windows as the layer does, so that a click lands on the window the
  // user sees. Raising puts a window over every other program's, so only the front windows that
  // are out of the layer's order are raised, from the back.
  const std::size_t raise = windowsToRaise(screen, shown);
  for (std::size_t i = raise; i-- > 0;)
    if (const auto it = p.surfaces.find(shown[i]); it != p.surfaces.end()) it->second->raise();
  p.stacked = std::move(shown);
}

void startPresenter() {
  auto& p = presenter();
  if (p.running) return;
  ensureQtApplication();
  p.running = true;
  takeMonitors();
  // Windows without an icon of their own show the program's, as the desktop shows the program.
  if (const QImage* icon = programIcon()) QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(*icon)));
  p.destroyObserver = addDestroyObserver([](HWND hwnd) { presenter().surfaces.erase(hwnd); });
  // Every loop's wait shows the windows as they are and takes Qt's input; a pump that was there
  // before (the testkit's) still runs after it.
  p.previousPump = takeEventPump();
  setEventPump([] {
    syncPresenter();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const auto& previous = presenter().previousPump;
    return previous ? previous() : false;
  });
  // A real idle loop sleeps in Qt's own wait, which input and the window system end at once, and
  // a precise Qt timer at the deadline (whole milliseconds, never early).
  p.waker = std::make_unique<Waker>();
  setIdleWait([](Clock::Micros deadline) {
    const Clock::Micros now = clock().now();
    if (deadline <= now) return;
    Waker& waker = *presenter().waker;
    const int timer = waker.startTimer(static_cast<int>((deadline - now + 999) / 1000), Qt::PreciseTimer);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    waker.killTimer(timer);
  });
  setSleepPass(sleepPainting);
  // A device change posted from another thread ends the idle wait, as input does.
  setDeviceChangeWaker(
      [waker = p.waker.get()] { QCoreApplication::postEvent(waker, new QEvent(QEvent::User)); });
}

void stopPresenter() {
  auto& p = presenter();
  if (!p.running) return;
  p.running = false;
  p.stacked.clear();
  p.activated = nullptr;
  p.surfaces.clear();
  removeDestroyObserver(p.destroyObserver);
  setEventPump(std::move(p.previousPump));
  setIdleWait({});
  setSleepPass({});
  setDeviceChangeWaker({});
  p.waker.reset();
}

bool presenterRunning() {
  return presenter().running;
}

PresenterStats presenterStats() {
  return pictureStats();
}

}  // namespace plat
