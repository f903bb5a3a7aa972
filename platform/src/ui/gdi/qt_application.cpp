// The one QApplication the drawing layer needs for fonts and widget styles.
#include <QApplication>
#include <cstdlib>
#include <string>

#include "plat/control_painter.h"
#include "plat/program_folder.h"

namespace plat {
namespace {

// The offscreen platform cannot stack windows and warns on every raise. The presenter raises its
// windows there all the same, so that tests see the calls a display gets.
QtMessageHandler shownMessages = nullptr;
void withoutOffscreenRaiseWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message == QStringLiteral("This plugin does not support raise()")) return;
  shownMessages(type, context, message);
}

}  // namespace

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
  if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
    shownMessages = qInstallMessageHandler(withoutOffscreenRaiseWarning);
  (void)app;
}

}  // namespace plat
