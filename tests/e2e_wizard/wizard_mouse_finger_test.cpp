// The mouse as the finger of a person at the simulated sensor: the wizard's calibration taken by
// holding the left button on each mark, through the demonstration's askew screen, and the
// sensor's resulting tables putting every mark back on itself; the finger's life with the button.
#include <memory>

#include "plat/message_queue.h"
#include "programs/sim_mouse_finger.h"
#include "programs/sim_plug.h"
#include "res/cal_touch_point_ids.h"
#include "support/cal_screen_rig.h"
#include "wizard_calibration_road.h"

namespace {

using cal_test::SensorCalibration;
using e2e::WizardCalibrationRoad;
namespace wiz = res::tuning_wiz;

// Left-button input as the window system gives it to the window under the pointer.
void PostLeft(UINT message, POINT screen, WPARAM keys) {
  const HWND target = WindowFromPoint(screen);
  POINT client = screen;
  ScreenToClient(target, &client);
  plat::postInput(MSG{target, message, keys,
                      MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)), 0, screen});
}

class WizardMouseFinger : public WizardCalibrationRoad {
 protected:
  // The centre of the mark window the screen shows.
  POINT shownMark() const {
    RECT target{};
    GetWindowRect(session_.findDialog(res::cal_touch_point::kTemplate), &target);
    return {(target.left + target.right) / 2, (target.top + target.bottom) / 2};
  }
  // The button held on the mark until the screen takes it, then released.
  bool holdMouseOnShownMark() {
    const int before = screen()->TakenCount();
    const POINT at = shownMark();
    PostLeft(WM_LBUTTONDOWN, at, MK_LBUTTON);
    const bool taken =
        e2e::WaitWhileStreaming([&] { return !screen() || screen()->TakenCount() > before; }, 5000);
    PostLeft(WM_LBUTTONUP, at, 0);
    if (!taken || !screen()) return taken;
    return e2e::WaitWhileStreaming(
        [&] { return !screen() || screen()->Stage() != CCalScreenDlg::kStageReleasing; }, 2000);
  }
};

TEST_F(WizardMouseFinger, TablesTakenWithTheMouseCorrectTheScreensShiftAndSkew) {
  attachQuad();
  SimulatedSensorPlug plug(sensors_.back());
  SimMouseFinger finger(plug);
  startConnected();
  press(wiz::kAdjustSignalLevel);
  press(wiz::kAdjustScope);
  ASSERT_TRUE(visible(wiz::kCheckMarkScope));
  press(wiz::kCalibrate);
  ASSERT_TRUE(screenReady());
  while (screen() && screen()->Stage() == CCalScreenDlg::kStageSampling) ASSERT_TRUE(holdMouseOnShownMark());
  ASSERT_TRUE(wait([&] { return screen() && screen()->Stage() == CCalScreenDlg::kStageTrying; }, 5000));
  CArray<POINT, POINT> marks;
  marks.Copy(screen()->Marks());
  holdKey('Y');
  ASSERT_TRUE(wait([&] { return screen() == nullptr; }, 2000));
  EXPECT_EQ(text(wiz::kMessageBox), u"Calibrated.");

  // Uncorrected, the screen's shear and shift put the corner marks tens of pixels off; through the
  // sensor's new tables every mark comes out on itself.
  const sim::ScreenMapping askew = DemoScreenMapping(8, 1920, 1080);
  sim::ScreenMapping square = askew;
  square.skewX = square.skewY = 0;
  square.offset = {};
  const POINT corner = marks[marks.GetSize() - 1];
  const sim::SensorPoint where = askew.toSensor({double(corner.x), double(corner.y)});
  const sim::SensorPoint meant = square.toSensor({double(corner.x), double(corner.y)});
  EXPECT_GT(std::hypot(where.x - meant.x, where.y - meant.y), 500);
  cal_test::ExpectMarksOnThemselves(SensorCalibration(sensor()), marks, askew, 3);
}

// The finger follows the held button over the demonstration's screen, and lifts with it.
TEST_F(WizardMouseFinger, TheFingerComesWithTheButtonFollowsThePointerAndLifts) {
  sim::Sensor& sensor = attachQuad();
  SimulatedSensorPlug plug(sensors_.back());
  SimMouseFinger finger(plug);
  const sim::ScreenMapping mapping = DemoScreenMapping(8, 1920, 1080);
  const auto fingers = [&] { return sensor.scene().at(plat::clock().now()); };
  const auto expectFingerUnder = [&](int x, int y) {
    const auto now = fingers();
    ASSERT_EQ(now.size(), 1u);
    const sim::SensorPoint p = mapping.toSensor({double(x), double(y)});
    EXPECT_NEAR(now[0].x, p.x, 0.5);
    EXPECT_NEAR(now[0].y, p.y, 0.5);
  };
  using plat::PointerAction;
  finger.onPointer({PointerAction::Hover, 100, 100});
  EXPECT_TRUE(fingers().empty());
  finger.onPointer({PointerAction::LeftDown, 100, 200});
  expectFingerUnder(100, 200);
  finger.onPointer({PointerAction::LeftDrag, 1800, 1000});
  expectFingerUnder(1800, 1000);
  finger.onPointer({PointerAction::LeftUp, 1800, 1000});
  EXPECT_TRUE(fingers().empty());
  // A release that went to no window of ours: the next move without the button lifts.
  finger.onPointer({PointerAction::LeftDown, 960, 540});
  finger.onPointer({PointerAction::Hover, 970, 540});
  EXPECT_TRUE(fingers().empty());
  // Unplugged, there is nothing to touch; the sensor plugged in again is touched.
  plug.toggle();
  finger.onPointer({PointerAction::LeftDown, 960, 540});
  EXPECT_TRUE(fingers().empty());
  finger.onPointer({PointerAction::LeftUp, 960, 540});
  plug.toggle();
  ASSERT_NE(plug.sensor(), nullptr);
  finger.onPointer({PointerAction::LeftDown, 960, 540});
  EXPECT_EQ(plug.sensor()->scene().at(plat::clock().now()).size(), 1u);
  finger.onPointer({PointerAction::LeftUp, 960, 540});
  EXPECT_TRUE(plug.sensor()->scene().at(plat::clock().now()).empty());
  sim::detachSensor(*plug.sensor());
}

}  // namespace
