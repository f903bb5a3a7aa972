// The monitor program on a real X display: its window appears where a person can see it and shows
// itself, the simulated sensor connects, and the program ends when the desktop asks it to.
#include <gtest/gtest.h>

#include <csignal>

#include "support/program_process.h"
#include "support/x_display.h"

namespace {

using namespace std::chrono_literals;
using test_support::ProgramProcess;
using test_support::XDisplay;
using test_support::XWindowInfo;

// A window that has painted shows more than one colour.
bool painted(const QImage& picture) {
  for (int y = 0; y < picture.height(); y += 2)
    for (int x = 0; x < picture.width(); x += 2)
      if (picture.pixel(x, y) != picture.pixel(0, 0)) return true;
  return false;
}

TEST(DesktopSmoke, HalvexMonitorAppearsOnSimulatedSensor) {
  const XDisplay display({.width = 1366, .height = 768});
  ProgramProcess halvex(display, "Halvex", {}, {{"SENSOR_SIM", "8"}});

  const auto monitor = display.waitForWindow(
      [](const XWindowInfo& w) { return w.title == "Halvex" && w.windowClass == "Halvex"; }, 60s);
  ASSERT_TRUE(monitor) << halvex.output();
  EXPECT_EQ(monitor->pid, halvex.pid());
  EXPECT_TRUE(monitor->viewable);
  EXPECT_GE(monitor->x, 0);
  EXPECT_GE(monitor->y, 0);
  EXPECT_LE(monitor->x + monitor->width, display.width());
  EXPECT_LE(monitor->y + monitor->height, display.height());
  const auto picture = display.waitForCapture(*monitor, painted, 60s);
  ASSERT_TRUE(picture) << "the monitor window stays blank";
  EXPECT_EQ(picture->size(), QSize(monitor->width, monitor->height));

  // The simulated sensor connects and the monitor opens its sensor-adjust window by itself.
  const auto adjust = display.waitForTitle("Sensor Adjust", 60s);
  ASSERT_TRUE(adjust) << halvex.output();
  // It opens over the monitor: once painted, the screen there no longer shows the monitor.
  const QRect monitorRect(monitor->x, monitor->y, monitor->width, monitor->height);
  const QRect adjustRect(adjust->x, adjust->y, adjust->width, adjust->height);
  const QRect overlap = monitorRect & adjustRect;
  ASSERT_FALSE(overlap.isEmpty());
  const auto ownPicture = [&](const QImage& shown) {
    for (int y = overlap.top(); y <= overlap.bottom(); y += 2)
      for (int x = overlap.left(); x <= overlap.right(); x += 2)
        if (shown.pixel(x - adjustRect.x(), y - adjustRect.y()) !=
            picture->pixel(x - monitorRect.x(), y - monitorRect.y()))
          return true;
    return false;
  };
  EXPECT_TRUE(display.waitForCapture(*adjust, ownPicture, 60s)) << "the sensor-adjust window stays blank";
  display.savePng(display.capture(), "desktop_smoke_halvex_monitor.png");

  halvex.signal(SIGTERM);
  EXPECT_EQ(halvex.waitForExit(30s), 128 + SIGTERM) << halvex.output();
  EXPECT_TRUE(display.waitForNoWindow([](const XWindowInfo& w) { return w.windowClass == "Halvex"; }, 10s));
}

}  // namespace
