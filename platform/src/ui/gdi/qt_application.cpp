// The one QApplication the drawing layer needs for fonts and widget styles.
#include <QApplication>
#include <cstdlib>

#include "plat/control_painter.h"

namespace plat {

void ensureQtApplication() {
  if (QCoreApplication::instance()) return;
  // Without a display the offscreen platform still draws text and styles.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "platform";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // lives for the whole process
  (void)app;
}

}  // namespace plat
