// The one QApplication the drawing layer needs for fonts and widget styles.
#include <QApplication>
#include <cstdlib>
#include <string>

#include "plat/control_painter.h"
#include "plat/program_folder.h"

namespace plat {

void ensureQtApplication() {
  if (QCoreApplication::instance()) return;
  // Without a display the offscreen platform still draws text and styles.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The program's own name (Halvex, Tovanel) names its windows to the desktop: X takes it as the
  // window class, so a task bar groups them by program.
  static std::string name = programFile().stem().string();
  static int argc = 1;
  static char* argv[] = {name.data(), nullptr};
  static QApplication* app = new QApplication(argc, argv);  // lives for the whole process
  QGuiApplication::setDesktopFileName(QString::fromStdString(name));
  (void)app;
}

}  // namespace plat
