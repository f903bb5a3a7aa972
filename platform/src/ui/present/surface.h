#pragma once

// The Qt window that shows one visible top-level window of the layer: it follows the window's
// place, caption, style and icon, shows its picture where it changed, and turns Qt's mouse and
// keyboard events into input messages. A window larger than its monitor's work area shows in a
// view of that area's size whose client part scrolls under a fixed caption.
#include <QScrollBar>
#include <QWidget>
#include <string>

#include "plat/window_tree.h"
#include "win/types.h"
#include "window_picture.h"

namespace plat {

class Surface : public QWidget {
 public:
  explicit Surface(HWND hwnd);

  // Takes the window's place, flags, title, opacity and icon, and shows the Qt window; true when
  // it showed it anew, where the window system puts a new window: on top.
  bool follow(const Window& w);
  // Composes what changed in the window since the last look and asks Qt to repaint that.
  void refresh();
  // Whether a mouse button went down on the Qt window since the last call: the window system may
  // have raised it.
  bool takePressed();
  // Hides the Qt window; its picture is composed whole when it shows again.
  void conceal();
  // Whether the user is moving the window by its caption.
  bool dragging() const { return dragging_; }
  // How far the view is scrolled (zero where the window fits its work area).
  QPoint scrollOffset() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override { key(e, true); }
  void keyReleaseEvent(QKeyEvent* e) override { key(e, false); }
  void closeEvent(QCloseEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab belongs to the dialogs

 private:
  // Sizes the view and its scroll bars for a window of `size` on `work` (screen coordinates).
  QSize layoutView(const Window& w, QSize size, const RECT& work);
  // The picture point under a point of the view, and the view's area that shows a picture area.
  QPoint toPicture(QPoint view) const;
  QRegion toView(const QRegion& picture) const;
  // Scrolls so that the focused control shows, when the focus moved into this window.
  void showFocus();
  // The layer's screen point under the mouse: where the window would show it unscrolled.
  POINT layerPoint(QMouseEvent* e) const;
  bool inCaption(POINT p) const;
  bool inCloseBox(POINT p) const;
  // The icon that leads the caption of a window with a system menu.
  bool inIcon(POINT p) const;
  void key(QKeyEvent* e, bool down);

  HWND hwnd_;
  WindowPicture picture_;
  // What follow() last gave Qt, so that an unchanged window costs Qt nothing.
  std::u16string shownTitle_;
  bool titleShown_ = false;
  BYTE shownAlpha_ = 255;
  HICON shownIcon_ = nullptr;
  QScrollBar* vertical_ = nullptr;
  QScrollBar* horizontal_ = nullptr;
  int fixedTop_ = 0;  // the rows of the frame that stay while the rest scrolls: the caption
  HWND seenFocus_ = nullptr;
  bool pressed_ = false;
  bool dragging_ = false;
  POINT dragFrom_{0, 0};
};

}  // namespace plat
