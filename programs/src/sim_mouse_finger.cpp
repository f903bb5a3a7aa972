#include "programs/sim_mouse_finger.h"

#include "plat/clock.h"
#include "sim/model_table.h"
#include "win/cwnd.h"

namespace {

// About a fingertip.
constexpr double kFingerRadius = 150;

}  // namespace

sim::ScreenMapping DemoScreenMapping(int modelId, int widthPx, int heightPx) {
  sim::ScreenMapping mapping;
  if (sim::modelInfo(modelId).cameras == 4) {
    // Well inside the four-camera sensor's touch area.
    mapping.topLeft = {-13000, 3000};
    mapping.bottomRight = {13000, 15500};
  }
  mapping.widthPx = widthPx;
  mapping.heightPx = heightPx;
  // Some 400 units of shear over a full-HD screen's height and width, and a shift of a few
  // hundred: well within what the calibration corrects.
  mapping.skewX = 0.4 * 1080 / heightPx;
  mapping.skewY = -0.25 * 1920 / widthPx;
  mapping.offset = {600, -400};
  return mapping;
}

SimMouseFinger::SimMouseFinger(const SimulatedSensorPlug& plug) : plug_(plug) {
  plat::setPointerObserver([this](const plat::PointerEvent& event) { onPointer(event); });
}

SimMouseFinger::~SimMouseFinger() {
  plat::setPointerObserver({});
  lift();
}

void SimMouseFinger::onPointer(const plat::PointerEvent& event) {
  switch (event.action) {
    case plat::PointerAction::LeftDown: {
      lift();
      const std::shared_ptr<sim::Sensor> sensor = plug_.sensor();
      if (!sensor) return;
      // The screen is the desktop as the program sees it, the size it has at this press.
      CRect desktop;
      CWnd::GetDesktopWindow()->GetWindowRect(&desktop);
      if (desktop.Width() <= 0 || desktop.Height() <= 0) return;
      screenLeft_ = desktop.left;
      screenTop_ = desktop.top;
      mapping_ = DemoScreenMapping(sensor->model().id, desktop.Width(), desktop.Height());
      fingerId_ = sim::touchScreen(
          sensor->scene(), mapping_,
          {static_cast<double>(event.x - screenLeft_), static_cast<double>(event.y - screenTop_)},
          plat::clock().now(), std::numeric_limits<std::uint64_t>::max(), kFingerRadius);
      touched_ = sensor;
      return;
    }
    case plat::PointerAction::LeftDrag: {
      const std::shared_ptr<sim::Sensor> sensor = touched_.lock();
      sim::Finger* finger = sensor && sensor == plug_.sensor() ? sensor->scene().find(fingerId_) : nullptr;
      if (!finger) return;
      const sim::SensorPoint place = mapping_.toSensor(
          {static_cast<double>(event.x - screenLeft_), static_cast<double>(event.y - screenTop_)});
      finger->x = place.x;
      finger->y = place.y;
      return;
    }
    case plat::PointerAction::Hover:
    case plat::PointerAction::LeftUp:
      lift();
      return;
  }
}

void SimMouseFinger::lift() {
  if (const std::shared_ptr<sim::Sensor> sensor = touched_.lock()) sensor->scene().remove(fingerId_);
  touched_.reset();
  fingerId_ = 0;
}
