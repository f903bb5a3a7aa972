// The tuning wizard run by hand on a real X display, as a new user tries it on the simulated
// four-camera sensor: AutoMode connects and runs its steps, the mouse held on each + mark of the
// calibration screen as it shows takes the marks, the PASS dialog comes, and pulling the sensor's
// plug (SIGUSR1) ends the dialog and the program.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include "support/program_process.h"
#include "support/x_display.h"

namespace {

using namespace std::chrono_literals;
using test_support::ProgramProcess;
using test_support::XDisplay;
using test_support::XWindowInfo;

// The colour of the cross of the mark the screen waits for (taken marks are paler).
constexpr QRgb kMarkBlue = qRgb(0, 0, 255);
// The PASS dialog's result word background.
constexpr QRgb kPassBlue = qRgb(153, 153, 255);
// The stretch of the cross's arms that every picture of the waiting mark shows in blue (its
// centre may be covered, its arms reach 16 pixels).
constexpr int kArmFrom = 4;
constexpr int kArm = 14;

bool Blue(const QImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
         (image.pixel(x, y) & 0xFFFFFF) == (kMarkBlue & 0xFFFFFF);
}

// The centre of a blue + on the screen: a point whose four arms are blue.
std::optional<QPoint> FindMark(const QImage& screen) {
  for (int y = kArm; y < screen.height() - kArm; ++y)
    for (int x = kArm; x < screen.width() - kArm; ++x) {
      if (!Blue(screen, x - kArmFrom, y)) continue;
      bool cross = true;
      for (int d = kArmFrom; d <= kArm && cross; ++d)
        cross = Blue(screen, x - d, y) && Blue(screen, x + d, y) && Blue(screen, x, y - d) &&
                Blue(screen, x, y + d);
      if (cross) return QPoint(x, y);
    }
  return std::nullopt;
}

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return condition();
}

bool IsResultDialog(const XWindowInfo& w) {
  return w.title == "Tuning Result";
}

TEST(ByHand, TovanelAutoModeTakesTheMarksFromTheMouseReachesPassAndEndsWhenUnplugged) {
  const XDisplay display({.width = 1920, .height = 1080, .windowManager = true});
  ProgramProcess tovanel(display, "Tovanel", {}, {{"SENSOR_SIM", "8"}},
                         {{"Tovanel.ini", "[MANAGE]\r\nAutoMode=1\r\n"}});

  // The calibration screen covers the display; each mark is held until the screen takes it (its
  // cross turns pale) and the next one shows.
  std::optional<QPoint> mark;
  ASSERT_TRUE(WaitFor([&] { return (mark = FindMark(display.capture())).has_value(); }, 180s))
      << tovanel.output();
  int taken = 0;
  while (mark) {
    display.mouseMove(mark->x(), mark->y());
    display.mouseDown();
    const QPoint held = *mark;
    const bool moved = WaitFor(
        [&] {
          mark = FindMark(display.capture());
          return !mark || *mark != held;
        },
        10s);
    display.mouseUp();
    ASSERT_TRUE(moved) << "the mark at " << held.x() << ", " << held.y() << " was not taken\n"
                       << tovanel.output();
    ++taken;
    // The next mark shows after the screen's release wait; the last one ends the screen.
    std::this_thread::sleep_for(800ms);
    mark = FindMark(display.capture());
  }
  EXPECT_EQ(taken, 4);  // the four-camera sensor's basic calibration

  // The flash is written and the PASS dialog comes.
  const std::optional<XWindowInfo> result = display.waitForWindow(IsResultDialog, 60s);
  ASSERT_TRUE(result) << tovanel.output();
  std::this_thread::sleep_for(500ms);
  const QImage picture = display.capture(*result);
  display.savePng(picture, "by_hand_tovanel_pass.png");
  // Its big result word on the PASS blue: a band of some 600 x 100 pixels.
  int passBlue = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      passBlue += (picture.pixel(x, y) & 0xFFFFFF) == (kPassBlue & 0xFFFFFF);
  EXPECT_GT(passBlue, 500 * 80);

  // Unplugged while PASS shows: the dialog closes and the program ends.
  tovanel.signal(SIGUSR1);
  EXPECT_TRUE(display.waitForNoWindow(IsResultDialog, 10s));
  const std::optional<int> code = tovanel.waitForExit(20s);
  ASSERT_TRUE(code) << tovanel.output();
  EXPECT_EQ(*code, 0) << tovanel.output();
}

}  // namespace
