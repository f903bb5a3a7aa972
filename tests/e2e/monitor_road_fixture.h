#pragma once

// The monitor program's start-up road on the virtual clock: the resources and window table the
// program installs, the application object, the broadcaster and the hub, with simulated sensors
// plugged in by the test and every event recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/hub_factory.h"
#include "app/hub_messages.h"
#include "app/light_line_progress_runner.h"
#include "app/lumetra_app.h"
#include "app/lumetra_dlg.h"
#include "app/main_dlg.h"
#include "app/touch_mon_dlg.h"
#include "device/events.h"
#include "device/touch_dev_base.h"
#include "plat/clock.h"
#include "plat/device_bus.h"
#include "programs/program_start.h"
#include "res/lumetra_ids.h"
#include "res/resources.h"
#include "sim/attach.h"
#include "support/list_box.h"
#include "support/program_road.h"
#include "testkit/session.h"
#include "win/controls.h"
#include "win/time.h"

namespace e2e {

class MonitorRoad : public ProgramRoad {
 protected:
  MonitorRoad() : ProgramRoad(res::Program::Halvex) {}

  // Starts and waits until the search connected and the sensor-adjust window opened its views.
  void startConnected() {
    start();
    ASSERT_TRUE(
        wait([&] { return monitor()->Device() && adjust() && hub_->GetSlot(HUB_SLOT_WAVE_VIEW); }, 20000));
    pass(200);
  }

  // A button pressed while a sensor streams (the testkit's click waits for idle).
  void press(HWND dialog, int id) {
    PostMessageW(session_.control(dialog, id), BM_CLICK, 0, 0);
    pass(1);
  }

  CLumetraDlg* monitor() const { return dynamic_cast<CLumetraDlg*>(hub_->GetSlot(HUB_SLOT_MONITOR)); }
  CTouchMonDlg* adjust() const { return dynamic_cast<CTouchMonDlg*>(hub_->GetSlot(HUB_SLOT_SENSOR_ADJUST)); }
  HWND monitorWindow() const { return monitor()->GetSafeHwnd(); }

  std::vector<std::u16string> log() const {
    return test_support::listBoxLines(session_.control(monitorWindow(), res::lumetra::kLogList));
  }
  bool logged(std::u16string_view text) const {
    for (const auto& line : log())
      if (line == text) return true;
    return false;
  }
  bool waitForLog(std::u16string_view text, DWORD timeoutMs) {
    return wait([&] { return logged(text); }, timeoutMs);
  }
};

}  // namespace e2e
