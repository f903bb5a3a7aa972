#include "plat/presenter.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "plat/compose.h"
#include "plat/control_painter.h"
#include "plat/desktop.h"
#include "plat/message_queue.h"
#include "plat/raster.h"
#include "plat/raster_resources.h"
#include "plat/window_tree.h"
#include "win/window.h"
#include "win/window_dc.h"

namespace plat {
namespace {

int virtualKey(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Minus:
      return 0xBD;
    case Qt::Key_Period:
      return 0xBE;
    case Qt::Key_Comma:
      return 0xBC;
    case Qt::Key_Plus:
      return 0x6B;
    default:
      return 0;
  }
}

WPARAM mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM keys = 0;
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

void postMouse(UINT message, POINT screen, WPARAM keys) {
  cursorState().position = screen;
  HWND target = captureWindow();
  if (!target) target = windowFromPoint(screen);
  if (!target) return;
  POINT client = screen;
  ScreenToClient(target, &client);
  postInput(MSG{target, message, keys, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)),
                0, screen});
}

// How far from the window's left edge the caption's icon reaches.
constexpr LONG kCaptionIconRight = 24;

// One Qt window per visible top-level window of the layer.
class Surface : public QWidget {
 public:
  explicit Surface(HWND hwnd) : hwnd_(hwnd) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

  void follow(const Window& w) {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (w.exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    if (w.exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
    // A popup menu shows without taking the activation from its owner.
    if (w.exStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
    setAttribute(Qt::WA_ShowWithoutActivating, (w.exStyle & WS_EX_NOACTIVATE) != 0);
    if (windowFlags() != flags) setWindowFlags(flags);
    const QRect geometry(w.rect.left, w.rect.top, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top);
    // A captionless window that covers a whole monitor is shown full screen, above panels.
    bool fullScreen = false;
    for (const Monitor& m : monitors()) {
      const RECT& b = m.bounds;
      fullScreen =
          fullScreen || ((w.style & WS_CAPTION) != WS_CAPTION && w.rect.left == b.left &&
                         w.rect.top == b.top && w.rect.right == b.right && w.rect.bottom == b.bottom);
    }
    if (fullScreen != isFullScreen()) setWindowState(fullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
    if (!fullScreen && this->geometry() != geometry) setGeometry(geometry);
    setWindowTitle(QString::fromUtf16(w.text.data(), static_cast<qsizetype>(w.text.size())));
    setWindowOpacity((w.exStyle & WS_EX_LAYERED) ? w.alpha / 255.0 : 1.0);
    const HICON icon = w.bigIcon ? w.bigIcon : w.smallIcon;
    if (icon != shownIcon_) {
      shownIcon_ = icon;
      const QImage* image = iconImage(icon);
      setWindowIcon(image ? QIcon(QPixmap::fromImage(*image)) : QIcon());
    }
    if (!isVisible()) show();
  }

  // Repaints when any raster of the window or its children changed since the last look.
  void refresh() {
    std::uint64_t sum = 0;
    std::vector<HWND> pending{hwnd_};
    while (!pending.empty()) {
      const HWND h = pending.back();
      pending.pop_back();
      const Window* w = findWindow(h);
      if (!w) continue;
      sum += windowRaster(h)->version() + static_cast<std::uint64_t>(w->style & WS_VISIBLE);
      pending.insert(pending.end(), w->children.begin(), w->children.end());
    }
    sum += activeWindow() == hwnd_ ? 1 : 0;
    if (const Window* w = findWindow(hwnd_)) sum += std::hash<std::u16string>{}(w->text);
    if (sum != lastVersion_) {
      lastVersion_ = sum;
      update();
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, composeWindow(hwnd_, true));
  }

  void mousePressEvent(QMouseEvent* e) override {
    const POINT p = screenPoint(e);
    if (inCaption(p)) {
      // The caption's icon opens the system menu below it, a right-click on the title where it is.
      if (!isReallyEnabled(hwnd_)) return;
      if (e->button() == Qt::RightButton) {
        PostMessageW(hwnd_, WM_SYSCOMMAND, SC_MOUSEMENU,
                     MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      } else if (e->button() == Qt::LeftButton && inCloseBox(p)) {
        PostMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (e->button() == Qt::LeftButton && inIcon(p)) {
        const Window* w = findWindow(hwnd_);
        const RECT in = frameInsets(w->style, w->exStyle);
        PostMessageW(
            hwnd_, WM_SYSCOMMAND, SC_MOUSEMENU,
            MAKELPARAM(static_cast<WORD>(w->rect.left + in.left), static_cast<WORD>(w->rect.top + in.top)));
      } else if (e->button() == Qt::LeftButton) {
        dragFrom_ = p;
        dragging_ = true;
        setActiveWindow(hwnd_);
      }
      return;
    }
    postMouse(e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, p,
              mouseKeys(e->buttons(), e->modifiers()));
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    postMouse(WM_LBUTTONDBLCLK, screenPoint(e), mouseKeys(e->buttons(), e->modifiers()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (dragging_) {
      dragging_ = false;
      return;
    }
    postMouse(e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP, screenPoint(e),
              mouseKeys(e->buttons(), e->modifiers()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const POINT p = screenPoint(e);
    if (dragging_) {
      // Moving by the caption is the layer's frame's job, as Win32's non-client area does it.
      RECT r;
      GetWindowRect(hwnd_, &r);
      MoveWindow(hwnd_, r.left + p.x - dragFrom_.x, r.top + p.y - dragFrom_.y, r.right - r.left,
                 r.bottom - r.top, TRUE);
      dragFrom_ = p;
      return;
    }
    postMouse(WM_MOUSEMOVE, p, mouseKeys(e->buttons(), e->modifiers()));
  }
  void wheelEvent(QWheelEvent* e) override {
    const QPoint g = e->globalPosition().toPoint();
    const POINT p{g.x(), g.y()};
    const HWND target = focusWindow() ? focusWindow() : windowFromPoint(p);
    if (!target) return;
    const auto delta = static_cast<SHORT>(e->angleDelta().y());
    postInput(
        MSG{target, WM_MOUSEWHEEL,
            MAKEWPARAM(static_cast<WORD>(mouseKeys(e->buttons(), e->modifiers())), static_cast<WORD>(delta)),
            MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)), 0, p});
  }
  void keyPressEvent(QKeyEvent* e) override { key(e, true); }
  void keyReleaseEvent(QKeyEvent* e) override { key(e, false); }
  void closeEvent(QCloseEvent* e) override {
    // The window manager's close goes through the window's own close handling.
    e->ignore();
    PostMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  bool focusNextPrevChild(bool) override { return false; }  // Tab belongs to the dialogs

 private:
  POINT screenPoint(QMouseEvent* e) const {
    const QPoint g = e->globalPosition().toPoint();
    return {g.x(), g.y()};
  }
  bool inCaption(POINT p) const {
    const Window* w = findWindow(hwnd_);
    if (!w || (w->style & WS_CAPTION) != WS_CAPTION) return false;
    const RECT in = frameInsets(w->style, w->exStyle);
    return p.y >= w->rect.top && p.y < w->rect.top + in.top;
  }
  bool inCloseBox(POINT p) const {
    const Window* w = findWindow(hwnd_);
    return (w->style & WS_SYSMENU) && p.x >= w->rect.right - 24;
  }
  // The icon that leads the caption of a window with a system menu.
  bool inIcon(POINT p) const {
    const Window* w = findWindow(hwnd_);
    return (w->style & WS_SYSMENU) && (w->smallIcon || w->bigIcon) && p.x < w->rect.left + kCaptionIconRight;
  }
  void key(QKeyEvent* e, bool down) {
    const HWND target = focusWindow() ? focusWindow() : activeWindow();
    if (!target) return;
    const int vk = virtualKey(e->key());
    const bool alt = (e->modifiers() & Qt::AltModifier) && vk != VK_MENU;
    const LPARAM flags = 1 | (alt ? (1 << 29) : 0) | (down ? 0 : static_cast<LPARAM>(0xC0000000u));
    if (vk) {
      const UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
      postInput(MSG{target, message, static_cast<WPARAM>(vk), flags, 0, {}});
    } else if (down && !e->text().isEmpty()) {
      // Text with no virtual key (other scripts, symbols) arrives as characters.
      for (QChar ch : e->text()) postInput(MSG{target, WM_CHAR, ch.unicode(), 1, 0, {}});
    }
  }

  HWND hwnd_;
  HICON shownIcon_ = nullptr;
  std::uint64_t lastVersion_ = ~std::uint64_t{0};
  bool dragging_ = false;
  POINT dragFrom_{0, 0};
};

struct Presenter {
  bool running = false;
  std::map<HWND, std::unique_ptr<Surface>> surfaces;
  std::function<bool()> previousPump;
  int destroyObserver = 0;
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
  for (HWND hwnd : topLevelWindows()) {
    const Window* w = findWindow(hwnd);
    auto it = p.surfaces.find(hwnd);
    if (!(w->style & WS_VISIBLE)) {
      if (it != p.surfaces.end()) it->second->hide();
      continue;
    }
    if (it == p.surfaces.end()) it = p.surfaces.emplace(hwnd, std::make_unique<Surface>(hwnd)).first;
    it->second->follow(*w);
    it->second->refresh();
  }
  if (const HWND active = activeWindow(); active && p.surfaces.count(active)) {
    Surface* s = p.surfaces[active].get();
    if (s->isVisible() && !s->isActiveWindow()) s->activateWindow();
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
}

void stopPresenter() {
  auto& p = presenter();
  if (!p.running) return;
  p.running = false;
  p.surfaces.clear();
  removeDestroyObserver(p.destroyObserver);
  setEventPump(std::move(p.previousPump));
}

bool presenterRunning() {
  return presenter().running;
}

}  // namespace plat
