// The tuning wizard and its calibration screen on real X displays of a bench: full screen without
// a window manager, every control within reach on a 1366 x 768 screen, and the wizard scrolled to
// its last row by the wheel is used there as a person would.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <string>
#include <thread>

#include "app/wave_view_set_child_dlg.h"
#include "support/program_process.h"
#include "support/x_display.h"
#include "win/window.h"
#include "wizard_on_display.h"

namespace {

using namespace std::chrono_literals;
using test_support::ProgramProcess;
using test_support::XDisplay;
using test_support::XWindowInfo;
using namespace wizard_on_display;

constexpr QRgb kBand = qRgb(220, 227, 248);  // the kiosk's bands around the block
void Wheel(const XDisplay& display, int x, int y, int notches) {
  display.mouseMove(x, y);
  for (int i = 0; i < notches; ++i) {
    display.mouseDown(5);
    display.mouseUp(5);
  }
  display.sync();
  std::this_thread::sleep_for(300ms);
}

TEST(DesktopGeometry, KioskWizardFillsTheScreenWithoutAWindowManager) {
  for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
    SCOPED_TRACE(size.width());
    const XDisplay display({.width = size.width(), .height = size.height()});
    ProgramProcess tovanel(display, "Tovanel", {}, {{"SENSOR_SIM", "8"}}, Settings(""));
    const auto wizard =
        WaitForWizard(display, tovanel, [&](const XWindowInfo& w) { return Fills(w, display); });
    ASSERT_TRUE(wizard) << tovanel.output();
    ASSERT_TRUE(WaitForConnect(display, LabelPart(KioskLabelCorner(size)))) << tovanel.output();
    // The bands show at the screen's left and right edges, around the block in its middle.
    const QImage picture = display.capture();
    display.savePng(picture, "desktop_kiosk_wizard_" + std::to_string(size.width()) + ".png");
    EXPECT_EQ(picture.pixel(5, size.height() / 2) & 0xFFFFFF, kBand & 0xFFFFFF);
    EXPECT_EQ(picture.pixel(size.width() - 40, size.height() / 2) & 0xFFFFFF, kBand & 0xFFFFFF);
  }
}

TEST(DesktopGeometry, CalibrationScreenFillsTheScreenWithItsFourMarksWithoutAWindowManager) {
  for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
    SCOPED_TRACE(size.width());
    const XDisplay display({.width = size.width(), .height = size.height()});
    // ExpertMode opens "Calibrate ..." at connect, in the windowed layout.
    ProgramProcess tovanel(display, "Tovanel", {}, {{"SENSOR_SIM", "8"}}, Settings("ExpertMode=1\r\n"));
    const auto wizard = WaitForWizard(display, tovanel, [](const XWindowInfo&) { return true; });
    ASSERT_TRUE(wizard) << tovanel.output();
    const RECT frame = WizardFrame();
    const QPoint client(wizard->x + frame.left, wizard->y + frame.top);
    ASSERT_TRUE(WaitForConnect(display, LabelPart(client + QPoint(162, 32)))) << tovanel.output();
    // "Calibrate ..." at (36, 124) of the client area, 120 x 40.
    display.click(client.x() + 96, client.y() + 144);
    const auto screen = display.waitForWindow(
        [&](const XWindowInfo& w) {
          return w.pid == tovanel.pid() && w.id != wizard->id && Fills(w, display);
        },
        20s);
    ASSERT_TRUE(screen) << tovanel.output();
    std::this_thread::sleep_for(1s);
    // Every mark is drawn at start, one in each quarter of the screen (default margins).
    const QImage picture = display.capture();
    display.savePng(picture, "desktop_calibration_screen_" + std::to_string(size.width()) + ".png");
    const int w = size.width() / 2, h = size.height() / 2;
    for (const QRect quarter : {QRect(0, 0, w, h), QRect(0, h, w, h), QRect(w, h, w, h), QRect(w, 0, w, h)}) {
      EXPECT_LT(Share(picture, quarter, qRgb(255, 255, 255)), 1.0)
          << quarter.x() << "," << quarter.y() << " shows no mark";
    }
  }
}

TEST(DesktopGeometry, TheWholeWizardIsUsableAt1366x768InBothLayouts) {
  const QSize content = Content();
  for (const bool windowManager : {false, true}) {
    SCOPED_TRACE(windowManager ? "with a window manager" : "without one");
    const XDisplay display({.width = 1366, .height = 768, .windowManager = windowManager});
    int bar = 0;  // the scroll bar's width, measured on the windowed layout
    for (const bool kiosk : {false, true}) {
      SCOPED_TRACE(kiosk ? "kiosk" : "windowed");
      ProgramProcess tovanel(display, "Tovanel", {}, {{"SENSOR_SIM", "8"}},
                             Settings(kiosk ? "" : "ExpertMode=1\r\n"));
      const auto wizard = WaitForWizard(display, tovanel, [](const XWindowInfo& w) { return w.width > 600; });
      ASSERT_TRUE(wizard) << tovanel.output();
      // The whole window is on the screen, its top (caption or title bar) first.
      EXPECT_GE(wizard->x, 0);
      EXPECT_EQ(wizard->y, 0);
      EXPECT_LE(wizard->x + wizard->width, 1366);
      EXPECT_LE(wizard->y + wizard->height, 768);

      // Where the block lies in the window's picture, and how far the picture scrolls.
      QPoint block;  // the content's top-left corner in the picture
      int scroll = 0;
      if (kiosk) {
        EXPECT_TRUE(Fills(*wizard, display));
        block = {std::max(0, (1366 - content.width()) / 2), kTitleBar};
        scroll = content.height() + kTitleBar - (768 - bar);  // a horizontal bar as wide as the vertical one
      } else {
        const RECT frame = WizardFrame();
        bar = wizard->width - (content.width() + frame.left + frame.right);
        EXPECT_GT(bar, 0);
        block = {frame.left, frame.top};
        scroll = content.height() + frame.top + frame.bottom - 768;
      }
      ASSERT_GT(scroll, 0);
      const QPoint label = QPoint(wizard->x, wizard->y) + block + QPoint(162, 32);
      ASSERT_TRUE(WaitForConnect(display, LabelPart(label))) << tovanel.output();
      // Scrolled to the end, a part of the label low enough to stay clear of a fixed caption.
      const QRect labelScrolled = LabelPart(label + QPoint(0, 200 - scroll));
      // The wheel scrolls to the last row, where "Disconnect" is.
      Wheel(display, wizard->x + wizard->width / 2, 400, 20);
      display.savePng(display.capture(), std::string("desktop_wizard_1366_scrolled_") +
                                             (kiosk ? "kiosk" : "window") + (windowManager ? "_wm" : "") +
                                             ".png");
      const QPoint button(wizard->x + block.x() + 36 + 60, block.y() + content.height() - 46 + 20 - scroll);
      ASSERT_LT(button.y() + 20, 768);
      display.click(button.x(), button.y());
      EXPECT_TRUE(WaitForStatusLabel(display, labelScrolled, true)) << "Disconnect was not reached";
      // "Connect" takes its place and connects again, once the device is gone (300 ms later).
      std::this_thread::sleep_for(1s);
      display.click(button.x(), button.y());
      EXPECT_TRUE(WaitForStatusLabel(display, labelScrolled, false)) << "Connect was not reached";
    }
  }
}

}  // namespace
