#include "surface.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>
#include <utility>

#include "plat/desktop.h"
#include "plat/message_queue.h"
#include "plat/raster_resources.h"
#include "win/window.h"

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

// The window under the mouse on the Qt window of `shown` is that window's, the one the user sees
// there, whatever the layer's z-order says; a button held outside it goes where the layer has the
// point.
HWND windowUnderMouse(HWND shown, POINT screen) {
  const HWND target = windowFromPointIn(shown, screen);
  return target ? target : windowFromPoint(screen);
}

void postMouse(HWND shown, UINT message, POINT screen, WPARAM keys) {
  cursorState().position = screen;
  HWND target = captureWindow();
  if (!target) target = windowUnderMouse(shown, screen);
  if (!target) return;
  POINT client = screen;
  ScreenToClient(target, &client);
  postInput(MSG{target, message, keys, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)),
                0, screen});
}

// How far from the window's left edge the caption's icon reaches.
constexpr LONG kCaptionIconRight = 24;

POINT screenPoint(QMouseEvent* e) {
  const QPoint g = e->globalPosition().toPoint();
  return {g.x(), g.y()};
}

}  // namespace

Surface::Surface(HWND hwnd) : hwnd_(hwnd) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

bool Surface::follow(const Window& w) {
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
    fullScreen = fullScreen || ((w.style & WS_CAPTION) != WS_CAPTION && w.rect.left == b.left &&
                                w.rect.top == b.top && w.rect.right == b.right && w.rect.bottom == b.bottom);
  }
  if (fullScreen != isFullScreen()) setWindowState(fullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
  if (!fullScreen && this->geometry() != geometry) setGeometry(geometry);
  if (!titleShown_ || w.text != shownTitle_) {
    shownTitle_ = w.text;
    titleShown_ = true;
    setWindowTitle(QString::fromUtf16(w.text.data(), static_cast<qsizetype>(w.text.size())));
  }
  const BYTE alpha = (w.exStyle & WS_EX_LAYERED) ? w.alpha : 255;
  if (alpha != shownAlpha_) {
    shownAlpha_ = alpha;
    setWindowOpacity(alpha / 255.0);
  }
  const HICON icon = w.bigIcon ? w.bigIcon : w.smallIcon;
  if (icon != shownIcon_) {
    shownIcon_ = icon;
    const QImage* image = iconImage(icon);
    setWindowIcon(image ? QIcon(QPixmap::fromImage(*image)) : QIcon());
  }
  if (isVisible()) return false;
  show();
  return true;
}

void Surface::refresh() {
  const QRegion changed = picture_.update(hwnd_);
  if (!changed.isEmpty()) update(changed);
}

bool Surface::takePressed() {
  return std::exchange(pressed_, false);
}

void Surface::conceal() {
  hide();
  picture_.invalidate();
}

void Surface::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  for (const QRect& r : e->region()) painter.drawImage(r.topLeft(), picture_.image(), r);
}

void Surface::mousePressEvent(QMouseEvent* e) {
  const POINT p = screenPoint(e);
  // The window system may have raised this window over others for the click.
  pressed_ = true;
  if (inCaption(p)) {
    // A click on the caption activates the window first. The caption's icon opens the system
    // menu below it, a right-click on the title where it is.
    if (!isReallyEnabled(hwnd_)) return;
    setActiveWindow(hwnd_);
    if (!plat::isWindow(hwnd_)) return;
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
    }
    return;
  }
  postMouse(hwnd_, e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, p,
            mouseKeys(e->buttons(), e->modifiers()));
}

void Surface::mouseDoubleClickEvent(QMouseEvent* e) {
  postMouse(hwnd_, WM_LBUTTONDBLCLK, screenPoint(e), mouseKeys(e->buttons(), e->modifiers()));
}

void Surface::mouseReleaseEvent(QMouseEvent* e) {
  if (dragging_) {
    dragging_ = false;
    return;
  }
  postMouse(hwnd_, e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP, screenPoint(e),
            mouseKeys(e->buttons(), e->modifiers()));
}

void Surface::mouseMoveEvent(QMouseEvent* e) {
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
  postMouse(hwnd_, WM_MOUSEMOVE, p, mouseKeys(e->buttons(), e->modifiers()));
}

void Surface::wheelEvent(QWheelEvent* e) {
  const QPoint g = e->globalPosition().toPoint();
  const POINT p{g.x(), g.y()};
  const HWND target = focusWindow() ? focusWindow() : windowUnderMouse(hwnd_, p);
  if (!target) return;
  const auto delta = static_cast<SHORT>(e->angleDelta().y());
  postInput(
      MSG{target, WM_MOUSEWHEEL,
          MAKEWPARAM(static_cast<WORD>(mouseKeys(e->buttons(), e->modifiers())), static_cast<WORD>(delta)),
          MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)), 0, p});
}

void Surface::closeEvent(QCloseEvent* e) {
  // The window manager's close goes through the window's own close handling.
  e->ignore();
  PostMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool Surface::inCaption(POINT p) const {
  const Window* w = findWindow(hwnd_);
  if (!w || (w->style & WS_CAPTION) != WS_CAPTION) return false;
  const RECT in = frameInsets(w->style, w->exStyle);
  return p.y >= w->rect.top && p.y < w->rect.top + in.top;
}

bool Surface::inCloseBox(POINT p) const {
  const Window* w = findWindow(hwnd_);
  return (w->style & WS_SYSMENU) && p.x >= w->rect.right - 24;
}

bool Surface::inIcon(POINT p) const {
  const Window* w = findWindow(hwnd_);
  return (w->style & WS_SYSMENU) && (w->smallIcon || w->bigIcon) && p.x < w->rect.left + kCaptionIconRight;
}

void Surface::key(QKeyEvent* e, bool down) {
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

}  // namespace plat
