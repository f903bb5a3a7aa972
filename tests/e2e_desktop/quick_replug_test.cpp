// The real programs on an X display, with the simulated sensor's plug pulled and put back a moment
// later (SIGUSR1 twice), as a loose cable or a sensor that resets does it on a bench: the window
// that connects on a device change connects the sensor again by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include "wizard_on_display.h"

namespace {

using namespace wizard_on_display;

void Replug(ProgramProcess& program, std::chrono::milliseconds gap) {
  program.signal(SIGUSR1);
  std::this_thread::sleep_for(gap);
  program.signal(SIGUSR1);
}

TEST(QuickReplug, TheWizardConnectsASensorPluggedInAgainHalfASecondLater) {
  const QSize screen(1366, 768);
  for (const bool kiosk : {false, true}) {
    SCOPED_TRACE(kiosk ? "kiosk, with a window manager" : "windowed, without a window manager");
    const XDisplay display({.width = screen.width(), .height = screen.height(), .windowManager = kiosk});
    ProgramProcess tovanel(display, "Tovanel", {}, {{"SENSOR_SIM", "8"}},
                           Settings(kiosk ? "" : "ExpertMode=1\r\n"));
    const auto wizard = WaitForWizard(display, tovanel, [](const XWindowInfo&) { return true; });
    ASSERT_TRUE(wizard) << tovanel.output();
    const QRect label = LabelPart(kiosk ? KioskLabelCorner(screen) : WindowedLabelCorner(*wizard));
    ASSERT_TRUE(WaitForConnect(display, label)) << tovanel.output();

    Replug(tovanel, 500ms);
    // The wizard lets the lost sensor go ("Disconnected"), then connects the one plugged in again.
    const bool again = WaitForConnect(display, label);
    display.savePng(display.capture(),
                    std::string("quick_replug_tovanel_") + (kiosk ? "kiosk" : "windowed") + ".png");
    ASSERT_TRUE(again) << "the wizard stays disconnected\n" << tovanel.output();
    // And stays connected.
    std::this_thread::sleep_for(3s);
    EXPECT_LT(Share(display.capture(), label, kStatusLabel), 0.5);
  }
}

// The viewer's connect window is small; the test window that it opens on a connected module is not.
bool IsTestWindow(const XWindowInfo& w) {
  return w.windowClass == "Halvex" && w.title.starts_with("CCM Viewer") && w.width > 600;
}
bool IsConnectWindow(const XWindowInfo& w) {
  return w.windowClass == "Halvex" && w.title.starts_with("CCM Viewer") && w.width <= 600;
}

TEST(QuickReplug, TheCameraModuleViewerConnectsAModulePluggedInAgainAMomentLater) {
  const auto testWindow = IsTestWindow;
  const auto connectWindow = IsConnectWindow;
  for (const bool windowManager : {false, true}) {
    SCOPED_TRACE(windowManager ? "with a window manager" : "without a window manager");
    const XDisplay display({.width = 1366, .height = 768, .windowManager = windowManager});
    ProgramProcess halvex(display, "Halvex", {"--camera-module-viewer"}, {{"SENSOR_SIM", "8"}});
    ASSERT_TRUE(display.waitForWindow(testWindow, 60s)) << halvex.output();

    Replug(halvex, 300ms);
    ASSERT_TRUE(display.waitForWindow(connectWindow, 30s)) << halvex.output();
    ASSERT_TRUE(display.waitForWindow(testWindow, 60s)) << "the viewer stays disconnected\n"
                                                        << halvex.output();
    EXPECT_TRUE(display.waitForNoWindow(connectWindow, 10s));
    std::this_thread::sleep_for(1s);
    display.savePng(display.capture(),
                    std::string("quick_replug_ccm_viewer") + (windowManager ? "_managed" : "") + ".png");
  }
}

// Pulled while the viewer connects (its first connect runs half a second after its window shows),
// once and in a storm of replugs that ends plugged in: the viewer ends with one test window.
TEST(QuickReplug, TheCameraModuleViewerReplugWhileConnectingEndsWithOneTestWindow) {
  const XDisplay display({.width = 1366, .height = 768});
  const auto testWindows = [&] {
    const auto windows = display.clientWindows();
    return std::count_if(windows.begin(), windows.end(), IsTestWindow);
  };
  for (const bool storm : {false, true}) {
    SCOPED_TRACE(storm ? "a storm of replugs" : "one replug a second after the window shows");
    ProgramProcess halvex(display, "Halvex", {"--camera-module-viewer"}, {{"SENSOR_SIM", "8"}});
    ASSERT_TRUE(display.waitForWindow(IsConnectWindow, 60s)) << halvex.output();
    std::this_thread::sleep_for(1s);
    if (storm) {
      // Gaps of 50 to 300 ms, the same every run. Closer signals may reach the program as one, as
      // a standard signal sent again before it was taken does, and the storm would end unplugged.
      for (int i = 0; i < 20; ++i) {
        Replug(halvex, std::chrono::milliseconds(50 + i * 137 % 251));
        std::this_thread::sleep_for(50ms);
      }
    } else {
      Replug(halvex, 300ms);
    }
    // Settled: one test window and no connect window, for five seconds on end (the program takes
    // the last signals at its own pace, and a replug it takes late closes a test window again).
    const auto start = std::chrono::steady_clock::now();
    // Whether the last look saw one test window alone, and since when it has on end.
    bool one = false;
    auto oneSince = start;
    while (!(one && std::chrono::steady_clock::now() - oneSince >= 5s) &&
           std::chrono::steady_clock::now() - start < 90s) {
      const auto windows = display.clientWindows();
      const bool oneNow = testWindows() == 1 && std::none_of(windows.begin(), windows.end(), IsConnectWindow);
      if (oneNow && !one) oneSince = std::chrono::steady_clock::now();
      one = oneNow;
      std::this_thread::sleep_for(250ms);
    }
    ASSERT_TRUE(one) << "the viewer stays disconnected\n" << halvex.output();
    display.savePng(display.capture(),
                    std::string("replug_while_connecting_ccm_viewer") + (storm ? "_storm" : "") + ".png");
  }
}

}  // namespace
