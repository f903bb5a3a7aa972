/*
 * Connects one layer top-level window to a Qt widget. follow() copies the window's flags,
 * geometry, title, opacity and icon onto the widget, and refresh() asks the window's picture what
 * changed and repaints that area. When the window is larger than its work area, layoutView() adds
 * scroll bars and a view smaller than the picture. toPicture(), toView() and paintEvent() then map
 * between view and picture, and the caption rows (fixedTop_) move only sideways while the rest
 * scrolls both ways. Mouse events become layer mouse messages, except presses on the caption,
 * which the widget turns into activation, system menu, close or a drag that moves the layer
 * window; key events become key or character messages.
 */
#include "surface.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "plat/desktop.h"
#include "plat/message_queue.h"
#include "plat/raster_resources.h"
#include "screen_fit.h"
#include "win/window.h"

namespace plat {
namespace {

// Letters, digits and F1 to F12 map by offset because both sides number them consecutively:
// Qt::Key_C is two past Key_A, so it gives 'A' + 2. Keys not listed give 0, and key() then sends
// their text as characters instead.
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

// Builds the MK_* wParam of a mouse message from Qt's held buttons and modifiers. Alt has no MK_
// bit here and is dropped.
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

// The cursor position is recorded even when no window takes the message. A window holding the
// capture gets every mouse message wherever the point is; otherwise the window under the mouse
// gets it, and with neither the message is dropped.
void postMouse(HWND shown, UINT message, POINT screen, WPARAM keys) {
  cursorState().position = screen;
  HWND target = captureWindow();
  if (!target) target = windowUnderMouse(shown, screen);
  if (!target) return;
  POINT client = screen;
  // lParam carries client coordinates, each cut to 16 bits, while the MSG's pt keeps the screen
  // point. For example, a target whose client origin is at (100, 50) gets (30, 20) for the screen
  // point (130, 70).
  ScreenToClient(target, &client);
  postInput(MSG{target, message, keys, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)),
                0, screen});
}

// How far from the window's left edge the caption's icon reaches.
constexpr LONG kCaptionIconRight = 24;

// The unscrolled global position, which caption drags use because only the difference between two
// moves matters to them.
POINT screenPoint(QMouseEvent* e) {
  const QPoint g = e->globalPosition().toPoint();
  return {g.x(), g.y()};
}

// A bar that was never created counts as hidden, the same as one that placeBar() hid.
bool shown(const QScrollBar* bar) {
  return bar && !bar->isHidden();
}

// Shows `bar` at `place` over `range` pixels of scrolling with `page` pixels in view, or hides it
// at its start when the window fits.
void placeBar(QScrollBar*& bar, QWidget* view, Qt::Orientation orientation, bool needed, const QRect& place,
              int range, int page) {
  // An unneeded bar is kept but hidden and reset to 0. scrollOffset() then reads zero, and a later
  // show starts from the top.
  if (!needed) {
    if (bar) {
      bar->hide();
      bar->setValue(0);
    }
    return;
  }
  // Bars are made on first need and parented to the view, so Qt deletes them with it. Any change
  // of value repaints the whole view, because every pixel below the caption moves.
  if (!bar) {
    bar = new QScrollBar(orientation, view);
    bar->setSingleStep(20);
    QObject::connect(bar, &QScrollBar::valueChanged, view, [view] { view->update(); });
  }
  bar->setGeometry(place);
  // The range is the part of the picture out of view. A 1200-row window with a 1000-row picture
  // area scrolls from 0 to 200; a negative range is clamped to 0.
  bar->setRange(0, std::max(0, range));
  bar->setPageStep(page);
  bar->show();
}

// The start of a scroll that shows [from, to) in a view of `page` pixels scrolled by `at`.
int scrollToShow(int at, int page, int from, int to) {
  // Moves only as far as needed. With at 100 and page 300, the span [50, 80) gives 50 and [150,
  // 200) keeps 100. The span [450, 500) gives min(450, 200) = 200, its end at the view's bottom; a
  // span taller than the page keeps its start in view instead.
  if (from < at) return from;
  if (to > at + page) return std::min(from, to - page);
  return at;
}

}  // namespace

// The widget paints every pixel itself, receives moves without a button held so it can post
// WM_MOUSEMOVE, and takes keyboard focus by click or Tab.
Surface::Surface(HWND hwnd) : hwnd_(hwnd) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

bool Surface::follow(const Window& w) {
  // The widget is always frameless because the picture already holds the layer's frame.
  Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
  if (w.exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  if (w.exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
  // A popup menu shows without taking the activation from its owner.
  if (w.exStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  setAttribute(Qt::WA_ShowWithoutActivating, (w.exStyle & WS_EX_NOACTIVATE) != 0);
  // Flags are set only when they differ, because setWindowFlags hides the widget; follow() then
  // shows it again and returns true.
  if (windowFlags() != flags) setWindowFlags(flags);
  // A captionless window that covers a whole monitor is shown full screen, above panels. Its
  // geometry is set all the same: a desktop without a window manager honours no state.
  const bool fullScreen = coversMonitor(w);
  if (fullScreen != isFullScreen()) setWindowState(fullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
  // Screen rectangles exclude their right and bottom edges, so a rect from x 100 to 740 is 640
  // wide.
  const QSize size(w.rect.right - w.rect.left, w.rect.bottom - w.rect.top);
  const QRect geometry(QPoint(w.rect.left, w.rect.top),
                       fullScreen ? size : layoutView(w, size, workAreaOf(hwnd_)));
  if (this->geometry() != geometry) setGeometry(geometry);
  // titleShown_ makes the first call set the title whatever the text is; after that the title is
  // set only when the text changes.
  if (!titleShown_ || w.text != shownTitle_) {
    shownTitle_ = w.text;
    titleShown_ = true;
    setWindowTitle(QString::fromUtf16(w.text.data(), static_cast<qsizetype>(w.text.size())));
  }
  // Opacity applies only to layered windows, and any other window is opaque whatever its alpha
  // holds. Alpha 128 gives about 0.50.
  const BYTE alpha = (w.exStyle & WS_EX_LAYERED) ? w.alpha : 255;
  if (alpha != shownAlpha_) {
    shownAlpha_ = alpha;
    setWindowOpacity(alpha / 255.0);
  }
  // The big icon wins over the small one. A null icon, or one for which iconImage() gives no
  // image, clears Qt's icon.
  const HICON icon = w.bigIcon ? w.bigIcon : w.smallIcon;
  if (icon != shownIcon_) {
    shownIcon_ = icon;
    const QImage* image = iconImage(icon);
    setWindowIcon(image ? QIcon(QPixmap::fromImage(*image)) : QIcon());
  }
  // A visible widget is left where it is. Otherwise show() maps it, and the true return tells the
  // caller that the window system put it on top.
  if (isVisible()) return false;
  show();
  return true;
}

// Each bar takes room from the other, so the bars are decided in two passes: vertical if the
// window is taller than the area, horizontal if it is wider than the area less a vertical bar,
// then vertical again if the horizontal bar made the height too small. With an area of 1000x700, a
// 16-pixel bar and a window of 990x800, both bars show, the view is 1000x700 and the picture area
// 984x684.
QSize Surface::layoutView(const Window& w, QSize size, const RECT& work) {
  const int areaWidth = work.right - work.left, areaHeight = work.bottom - work.top;
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  bool vertical = size.height() > areaHeight;
  const bool horizontal = size.width() > areaWidth - (vertical ? bar : 0);
  vertical = vertical || size.height() > areaHeight - (horizontal ? bar : 0);
  const QSize view(std::min(size.width() + (vertical ? bar : 0), areaWidth),
                   std::min(size.height() + (horizontal ? bar : 0), areaHeight));
  const int pictureWidth = view.width() - (vertical ? bar : 0);
  const int pictureHeight = view.height() - (horizontal ? bar : 0);
  // Only a window with a full caption and a vertical bar keeps its frame's top inset fixed. The
  // vertical page then covers only the rows below that inset; in the example above, with a 30-row
  // inset, the page is 654 and the range 116.
  fixedTop_ = vertical && (w.style & WS_CAPTION) == WS_CAPTION ? frameInsets(w.style, w.exStyle).top : 0;
  placeBar(vertical_, this, Qt::Vertical, vertical, QRect(pictureWidth, 0, bar, pictureHeight),
           size.height() - pictureHeight, pictureHeight - fixedTop_);
  placeBar(horizontal_, this, Qt::Horizontal, horizontal, QRect(0, pictureHeight, pictureWidth, bar),
           size.width() - pictureWidth, pictureWidth);
  return view;
}

QPoint Surface::scrollOffset() const {
  return {shown(horizontal_) ? horizontal_->value() : 0, shown(vertical_) ? vertical_->value() : 0};
}

// Rows above fixedTop_ belong to the caption, which moves only sideways. With offset (10, 50) and
// fixedTop_ 30, view (5, 20) is picture (15, 20) and view (5, 40) is picture (15, 90).
QPoint Surface::toPicture(QPoint view) const {
  const QPoint d = scrollOffset();
  return {view.x() + d.x(), view.y() < fixedTop_ ? view.y() : view.y() + d.y()};
}

QRegion Surface::toView(const QRegion& picture) const {
  const QPoint d = scrollOffset();
  if (d.isNull()) return picture;
  // The inverse of toPicture(). The caption strip spans the region's width; its part is shifted
  // only by x, and the rest by both x and y.
  const QRect caption(0, 0, picture.boundingRect().right() + 1, fixedTop_);
  return (picture & caption).translated(-d.x(), 0) + (picture - caption).translated(-d.x(), -d.y());
}

POINT Surface::layerPoint(QMouseEvent* e) const {
  const QPoint local = e->position().toPoint();
  // The global point minus the local one is the view's origin on screen. Adding the picture point
  // gives unscrolled layer coordinates, the space inCaption() and the layer's rects use.
  const QPoint at = e->globalPosition().toPoint() + toPicture(local) - local;
  return {at.x(), at.y()};
}

// Acts only when the focus changed since the last call, so the user can scroll away from a focused
// control without being pulled back at each refresh. Focus outside this window, or on the
// top-level window itself, scrolls nothing.
void Surface::showFocus() {
  const HWND focus = focusWindow();
  if (focus == seenFocus_) return;
  seenFocus_ = focus;
  if (!focus || focus == hwnd_ || topLevelOf(focus) != hwnd_) return;
  const RECT window = findWindow(hwnd_)->rect, control = windowRectOnScreen(focus);
  if (shown(vertical_)) {
    // The control's edges become picture rows below the fixed caption, the space the vertical
    // bar's value counts in.
    const int top = control.top - window.top - fixedTop_, bottom = control.bottom - window.top - fixedTop_;
    vertical_->setValue(scrollToShow(vertical_->value(), vertical_->pageStep(), top, bottom));
  }
  if (shown(horizontal_)) {
    horizontal_->setValue(scrollToShow(horizontal_->value(), horizontal_->pageStep(),
                                       control.left - window.left, control.right - window.left));
  }
}

void Surface::refresh() {
  // The focus is checked even when nothing changed. A scroll it causes repaints through the bar's
  // valueChanged connection.
  const QRegion changed = picture_.update(hwnd_);
  showFocus();
  if (!changed.isEmpty()) update(toView(changed));
}

bool Surface::takePressed() {
  // Reading the flag clears it, so each press is reported once.
  return std::exchange(pressed_, false);
}

void Surface::conceal() {
  // The picture is marked invalid because it missed every change while hidden, so the next update
  // composes all of it.
  hide();
  picture_.invalidate();
}

// Each rectangle of the repaint is split at fixedTop_. The caption part is copied from the picture
// shifted by the horizontal offset only, and the rest by both offsets, matching toPicture(). With
// fixedTop_ 0 the caption part is empty.
void Surface::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  const QPoint d = scrollOffset();
  const QRect caption(0, 0, width(), fixedTop_), below(0, fixedTop_, width(), height());
  for (const QRect& r : e->region()) {
    if (const QRect part = r & caption; !part.isEmpty())
      painter.drawImage(part.topLeft(), picture_.image(), part.translated(d.x(), 0));
    if (const QRect part = r & below; !part.isEmpty())
      painter.drawImage(part.topLeft(), picture_.image(), part.translated(d));
  }
}

void Surface::mousePressEvent(QMouseEvent* e) {
  const POINT p = layerPoint(e);
  // The window system may have raised this window over others for the click.
  pressed_ = true;
  if (inCaption(p)) {
    // A click on the caption activates the window first. The caption's icon opens the system
    // menu below it, a right-click on the title where it is.
    if (!isReallyEnabled(hwnd_)) return;
    setActiveWindow(hwnd_);
    // The window is checked again after activation, and nothing is posted to one that no longer
    // exists.
    if (!plat::isWindow(hwnd_)) return;
    if (e->button() == Qt::RightButton) {
      PostMessageW(hwnd_, WM_SYSCOMMAND, SC_MOUSEMENU,
                   MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    } else if (e->button() == Qt::LeftButton && inCloseBox(p)) {
      PostMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (e->button() == Qt::LeftButton && inIcon(p)) {
      // The menu opens at the frame's inner corner, the window's left and top plus the frame
      // insets, just below the icon.
      const Window* w = findWindow(hwnd_);
      const RECT in = frameInsets(w->style, w->exStyle);
      PostMessageW(
          hwnd_, WM_SYSCOMMAND, SC_MOUSEMENU,
          MAKELPARAM(static_cast<WORD>(w->rect.left + in.left), static_cast<WORD>(w->rect.top + in.top)));
    } else if (e->button() == Qt::LeftButton) {
      // Any other left press on the caption starts a drag, measured in unscrolled screen points so
      // the scroll offset plays no part.
      dragFrom_ = screenPoint(e);
      dragging_ = true;
    }
    return;
  }
  // Any button other than the right one is posted as a left-button press.
  postMouse(hwnd_, e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, p,
            mouseKeys(e->buttons(), e->modifiers()));
}

void Surface::mouseDoubleClickEvent(QMouseEvent* e) {
  // Always posts the left button's double click, whatever button Qt reports.
  postMouse(hwnd_, WM_LBUTTONDBLCLK, layerPoint(e), mouseKeys(e->buttons(), e->modifiers()));
}

void Surface::mouseReleaseEvent(QMouseEvent* e) {
  // The release that ends a caption drag is not posted.
  if (dragging_) {
    dragging_ = false;
    return;
  }
  postMouse(hwnd_, e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP, layerPoint(e),
            mouseKeys(e->buttons(), e->modifiers()));
}

void Surface::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_) {
    const POINT p = screenPoint(e);
    // Moving by the caption is the layer's frame's job, as Win32's non-client area does it.
    RECT r;
    // Each move shifts the layer window by the distance since the last move, taken from its
    // current rect. From dragFrom_ (500, 300) to (510, 295), the window moves 10 right and 5 up.
    GetWindowRect(hwnd_, &r);
    MoveWindow(hwnd_, r.left + p.x - dragFrom_.x, r.top + p.y - dragFrom_.y, r.right - r.left,
               r.bottom - r.top, TRUE);
    dragFrom_ = p;
    return;
  }
  postMouse(hwnd_, WM_MOUSEMOVE, layerPoint(e), mouseKeys(e->buttons(), e->modifiers()));
}

void Surface::wheelEvent(QWheelEvent* e) {
  // A window larger than its work area scrolls under the wheel.
  if (QScrollBar* bar = shown(vertical_) ? vertical_ : (shown(horizontal_) ? horizontal_ : nullptr)) {
    // The vertical bar wins over the horizontal one, and only the wheel's y delta counts. One
    // notch of 120 gives 3 steps of 20, which is 60 pixels, and turning toward the user (a
    // negative delta) raises the value.
    bar->setValue(bar->value() - e->angleDelta().y() / 120 * 3 * bar->singleStep());
    return;
  }
  const QPoint g = e->globalPosition().toPoint();
  const POINT p{g.x(), g.y()};
  // Without bars the wheel goes to the focus window, else to the one under the mouse. wParam holds
  // the key bits in its low word and the signed delta in its high word.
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
  // Only a full caption style has a caption. Its rows run from the window's top down to the
  // frame's top inset, in layer coordinates; x is not checked here.
  if (!w || (w->style & WS_CAPTION) != WS_CAPTION) return false;
  const RECT in = frameInsets(w->style, w->exStyle);
  return p.y >= w->rect.top && p.y < w->rect.top + in.top;
}

bool Surface::inCloseBox(POINT p) const {
  const Window* w = findWindow(hwnd_);
  // Called only after inCaption(), so x alone decides: the right end of the caption of a window
  // with a system menu.
  return (w->style & WS_SYSMENU) && p.x >= w->rect.right - 24;
}

bool Surface::inIcon(POINT p) const {
  const Window* w = findWindow(hwnd_);
  // The window also needs an icon to show; kCaptionIconRight bounds the icon from the left edge.
  return (w->style & WS_SYSMENU) && (w->smallIcon || w->bigIcon) && p.x < w->rect.left + kCaptionIconRight;
}

void Surface::key(QKeyEvent* e, bool down) {
  // The focus window gets the key, else the active one; with neither, the key is dropped.
  const HWND target = focusWindow() ? focusWindow() : activeWindow();
  if (!target) return;
  const int vk = virtualKey(e->key());
  const bool alt = (e->modifiers() & Qt::AltModifier) && vk != VK_MENU;
  // lParam holds a repeat count of 1, bit 29 when Alt is held with another key, and the two top
  // bits on release. The Alt key itself therefore goes as a plain key message.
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
