#pragma once

// The tuning wizard as a test sees it on a real X display: where its content and its big status
// label ("Disconnected", "Connecting ...") lie, and waiting for the label to show or to give way
// to the wave views, which is how a person sees the wizard connect.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/wave_view_set_child_dlg.h"
#include "support/program_process.h"
#include "support/x_display.h"
#include "win/window.h"

namespace wizard_on_display {

using namespace std::chrono_literals;
using test_support::ProgramProcess;
using test_support::XDisplay;
using test_support::XWindowInfo;

constexpr QRgb kStatusLabel = qRgb(135, 169, 224);  // the big "Disconnected" label
constexpr int kTitleBar = 30;

// The wizard's content for a four-camera sensor: the panel column plus 168 pixels, and the panels
// plus 116 (at least 224) plus 38.
inline QSize Content() {
  const CSize panel = CWaveViewSetChildDlg::CalcSize(nullptr, 0, 3, 0);
  return {static_cast<int>(panel.cx) + 168, std::max<int>(224, 4 * static_cast<int>(panel.cy) + 116) + 38};
}

// The frame the layer draws around the windowed wizard.
inline RECT WizardFrame() {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_APPWINDOW);
  return {-r.left, -r.top, r.right, r.bottom};
}

inline std::vector<std::pair<std::string, std::string>> Settings(const char* manage) {
  return {{"Tovanel.ini", std::string("[MANAGE]\r\n") + manage}};
}

inline bool Fills(const XWindowInfo& w, const XDisplay& display) {
  return w.x == 0 && w.y == 0 && w.width == display.width() && w.height == display.height();
}

inline std::optional<XWindowInfo> WaitForWizard(const XDisplay& display, const ProgramProcess& program,
                                                const std::function<bool(const XWindowInfo&)>& also) {
  return display.waitForWindow(
      [&](const XWindowInfo& w) {
        return w.pid == program.pid() && w.title.find("Sensor Tuning Wizard") != std::string::npos && also(w);
      },
      20s);
}

// The share of a rectangle of the picture in one colour.
inline double Share(const QImage& picture, const QRect& area, QRgb colour) {
  int hits = 0, all = 0;
  for (int y = area.top(); y <= area.bottom(); y += 2)
    for (int x = area.left(); x <= area.right(); x += 2, ++all)
      hits += (picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return all ? static_cast<double>(hits) / all : 0;
}

// Waits until the status label shows (the wizard is disconnected) or hides, as `shown` asks.
inline bool WaitForStatusLabel(const XDisplay& display, const QRect& area, bool shown) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    if ((Share(display.capture(), area, kStatusLabel) > 0.5) == shown) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

// Waits for the wizard's connect: its status label shows, then gives way to the wave views.
inline bool WaitForConnect(const XDisplay& display, const QRect& label) {
  return WaitForStatusLabel(display, label, true) && WaitForStatusLabel(display, label, false);
}

// A part of the status label, in screen coordinates, for the label's top-left corner there.
inline QRect LabelPart(QPoint corner) {
  return QRect(corner + QPoint(20, 100), QSize(200, 100));
}

// The status label's top-left corner on the screen: in the kiosk layout, which centres its block
// below the kiosk's title bar on a screen of this size.
inline QPoint KioskLabelCorner(QSize screen) {
  const QSize content = Content();
  const QPoint block(std::max(0, (screen.width() - content.width()) / 2),
                     std::max(0, (screen.height() - content.height() - kTitleBar) / 2) + kTitleBar);
  return block + QPoint(162, 32);
}

// In the windowed layout, in the frame the layer draws.
inline QPoint WindowedLabelCorner(const XWindowInfo& wizard) {
  const RECT frame = WizardFrame();
  return QPoint(wizard.x + frame.left, wizard.y + frame.top) + QPoint(162, 32);
}

}  // namespace wizard_on_display
