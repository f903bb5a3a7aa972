#include "plat/presenter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QScreen>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "plat/clock.h"
#include "plat/control_painter.h"
#include "plat/desktop.h"
#include "plat/message_queue.h"
#include "plat/raster_resources.h"
#include "plat/sleep_pass.h"
#include "plat/window_tree.h"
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
  std::vector<HWND> stacked;  // the shown windows as their Qt windows were last raised, front first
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

}  // namespace

void syncPresenter() {
  auto& p = presenter();
  if (!p.running) return;
  std::vector<HWND> shown;  // front first, as the layer stacks them
  bool moved = false;       // the window system may have restacked what Qt shows
  for (HWND hwnd : topLevelWindows()) {
    const Window* w = findWindow(hwnd);
    auto it = p.surfaces.find(hwnd);
    if (!(w->style & WS_VISIBLE)) {
      if (it != p.surfaces.end() && it->second->isVisible()) it->second->conceal();
      continue;
    }
    if (it == p.surfaces.end()) it = p.surfaces.emplace(hwnd, std::make_unique<Surface>(hwnd)).first;
    Surface& s = *it->second;
    moved = s.follow(*w) || moved;
    moved = s.takePressed() || moved;
    s.refresh();
    shown.push_back(hwnd);
  }
  if (const HWND active = activeWindow(); active && p.surfaces.count(active)) {
    Surface* s = p.surfaces[active].get();
    if (s->isVisible() && !s->isActiveWindow()) s->activateWindow();
  }
  // The screen stacks the windows as the layer does, so that a click lands on the window the
  // user sees: raised from the back, the front one last.
  if (moved || shown != p.stacked) {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) p.surfaces[*it]->raise();
    p.stacked = std::move(shown);
  }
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
}

void stopPresenter() {
  auto& p = presenter();
  if (!p.running) return;
  p.running = false;
  p.stacked.clear();
  p.surfaces.clear();
  removeDestroyObserver(p.destroyObserver);
  setEventPump(std::move(p.previousPump));
  setIdleWait({});
  setSleepPass({});
  p.waker.reset();
}

bool presenterRunning() {
  return presenter().running;
}

PresenterStats presenterStats() {
  return pictureStats();
}

}  // namespace plat
