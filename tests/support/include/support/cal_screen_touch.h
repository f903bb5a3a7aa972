#pragma once

// A finger on the calibration screen where it shows its mark, for roads that run the screen over
// a streaming simulated sensor (the calibration panel's, the tuning wizard's).
#include <functional>

#include "res/cal_touch_point_ids.h"
#include "sim/screen_mapping.h"
#include "sim/sensor.h"
#include "support/cal_screen_rig.h"
#include "support/road_support.h"
#include "testkit/session.h"
#include "tuning/cal_screen_dlg.h"

namespace cal_test {

// The finger goes where the target is (moved by shift), held until the screen takes the mark,
// then lifted and the release waited for. False when no mark was taken; true as well when the
// screen was gone after taking it (an AutoMode screen ends with its last mark).
inline bool TouchShownMark(const testkit::Session& session, sim::Sensor& sensor,
                           const sim::ScreenMapping& mapping, const std::function<CCalScreenDlg*()>& screen,
                           sim::ScreenPoint shift = {}) {
  if (!screen()) return false;
  const int before = screen()->TakenCount();
  RECT target{};
  GetWindowRect(session.findDialog(res::cal_touch_point::kTemplate), &target);
  const sim::ScreenPoint at{target.left + 20 + shift.x, target.top + 20 + shift.y};
  const int finger = sim::touchScreen(sensor.scene(), mapping, at, plat::clock().now());
  const bool taken =
      e2e::WaitWhileStreaming([&] { return !screen() || screen()->TakenCount() > before; }, 5000);
  sensor.scene().remove(finger);
  if (!taken || !screen()) return taken;
  return e2e::WaitWhileStreaming(
      [&] { return !screen() || screen()->Stage() != CCalScreenDlg::kStageReleasing; }, 2000);
}

}  // namespace cal_test
