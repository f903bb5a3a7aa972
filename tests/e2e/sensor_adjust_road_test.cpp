// The sensor-adjust window on a connected sensor: the light-line detection to each of its
// outcomes, and a sensor that goes away while one of its handlers waits in a nested loop.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "monitor_road_fixture.h"
#include "plat/message_queue.h"
#include "plat/window_tree.h"
#include "res/lumetra_ids.h"
#include "res/touch_mon_ids.h"
#include "tools/lt_adjust_progress_dlg.h"
#include "win/file_dialog.h"
#include "win/message_box.h"

namespace {

namespace adjust_ids = res::touch_mon;
namespace monitor_ids = res::lumetra;

using e2e::MonitorRoad;

constexpr DWORD kShownMs = 634;

class SensorAdjustRoad : public MonitorRoad {
 protected:
  void SetUp() override {
    sensor_ = &attach(8);
    startConnected();
    SetLightLineProgressRunner([this](CTouchDevBase* device, CWnd* parent) {
      const DWORD start = timeGetTime();
      if (duringProgress_) session_.later(duringProgress_);
      const OpenResult outcome = RunLtAdjustProgress(device, parent);
      runMs_ = timeGetTime() - start;
      outcomes_.push_back(outcome);
      return outcome;
    });
  }
  // Presses "Light line detection" and waits until its progress has ended.
  OpenResult detectLightLines() {
    press(adjust()->GetSafeHwnd(), adjust_ids::kButtonLightLine);
    EXPECT_TRUE(wait([&] { return !outcomes_.empty(); }, 60000));
    return outcomes_.empty() ? static_cast<OpenResult>(-1) : outcomes_.back();
  }
  int flashCommandsSent() const {
    const auto packets = sensor_->traffic().sentPackets();
    return static_cast<int>(
        std::count_if(packets.begin(), packets.end(), [](const auto& p) { return p[0] == 3; }));
  }

  sim::Sensor* sensor_ = nullptr;
  std::function<void()> duringProgress_;
  std::vector<OpenResult> outcomes_;
  DWORD runMs_ = 0;
};

TEST_F(SensorAdjustRoad, LightLinesCompletedReadBackAndResumeCapture) {
  ASSERT_FALSE(HasFatalFailure());
  events_.events.clear();
  EXPECT_EQ(detectLightLines(), kOpenConnected);
  // The sensor reports completion at the third query (a second apart), then the outcome shows
  // (the commands and the light-line read-back take their own few packets).
  EXPECT_GE(runMs_, 3000 + kShownMs);
  EXPECT_LT(runMs_, 3000 + kShownMs + 500);
  // The sensor found its lines elsewhere than the model's defaults: every camera reloads.
  EXPECT_EQ(events_.count(EBC_PARAMS_UPDATED), 4);
  // The views were closed first; the window goes back to capturing camera lines.
  EXPECT_EQ(hub_->GetSlot(HUB_SLOT_WAVE_VIEW), nullptr);
  EXPECT_EQ(hub_->GetSlot(HUB_SLOT_PARAMETERS), nullptr);
  EXPECT_EQ(monitor()->Device()->GetCaptureMode(), kCaptureLines);
  EXPECT_NE(adjust(), nullptr);
}

TEST_F(SensorAdjustRoad, LightLinesNotCompletedInTime) {
  ASSERT_FALSE(HasFatalFailure());
  sensor_->faults().initialising = true;
  events_.events.clear();
  EXPECT_EQ(detectLightLines(), kOpenInitNotDone);
  EXPECT_GE(runMs_, 30 * 1000 + kShownMs);
  EXPECT_LT(runMs_, 30 * 1000 + kShownMs + 500);
  EXPECT_EQ(events_.count(EBC_PARAMS_UPDATED), 0);
}

TEST_F(SensorAdjustRoad, LightLinesWithoutAnswer) {
  ASSERT_FALSE(HasFatalFailure());
  sensor_->faults().unanswered.insert('e');
  EXPECT_EQ(detectLightLines(), kOpenNoAnswer);
  // Three answers that are neither done nor running end the run.
  EXPECT_GE(runMs_, 3000 + kShownMs);
  EXPECT_LT(runMs_, 3000 + kShownMs + 500);
}

TEST_F(SensorAdjustRoad, UnplugDuringTheProgressClosesEverythingWithoutHarm) {
  ASSERT_FALSE(HasFatalFailure());
  duringProgress_ = [this] { sim::detachSensor(*sensor_); };
  const OpenResult outcome = detectLightLines();
  EXPECT_NE(outcome, kOpenConnected);
  ASSERT_TRUE(waitForLog(u"Sensor is disconnected.", 5000));
  EXPECT_NE(events_.first(EBC_DEV_LOST), nullptr);
  EXPECT_EQ(adjust(), nullptr);
  EXPECT_EQ(monitor()->Device(), nullptr);
  pass(1000);
}

TEST_F(SensorAdjustRoad, DisconnectWhileTheFlashQuestionIsUpWritesNothing) {
  ASSERT_FALSE(HasFatalFailure());
  bool asked = false;
  plat::setMessageBoxAnswerer([&](const plat::MessageBoxRequest& box) -> std::optional<int> {
    if (asked) return IDOK;
    asked = true;
    // The user disconnects before answering; the device is deleted meanwhile.
    press(monitorWindow(), monitor_ids::kButtonDisconnect);
    EXPECT_TRUE(waitForLog(u"Sensor is disconnected.", 1000));
    EXPECT_NE(box.text.find(u"Flash memory will be updated"), std::u16string::npos);
    return IDYES;
  });
  const int before = flashCommandsSent();
  press(adjust()->GetSafeHwnd(), adjust_ids::kButtonWriteFlash);
  pass(100);
  EXPECT_TRUE(asked);
  EXPECT_EQ(flashCommandsSent(), before);
  EXPECT_EQ(adjust(), nullptr);
  EXPECT_EQ(monitor()->Device(), nullptr);
}

TEST_F(SensorAdjustRoad, DisconnectWhileTheLoadDialogIsUpKeepsTheDeviceUntilItReturns) {
  ASSERT_FALSE(HasFatalFailure());
  const std::filesystem::path file = session_.sandbox() / "empty.prm";
  // A parameter file whose one key is empty: it loads and changes nothing.
  std::ofstream(file) << "[PARAMETERS]\r\ngain=\r\n";
  bool asked = false;
  plat::setFileDialogAnswerer([&](const plat::FileDialogRequest&) -> std::optional<std::u16string> {
    asked = true;
    press(monitorWindow(), monitor_ids::kButtonDisconnect);
    EXPECT_TRUE(waitForLog(u"Sensor is disconnected.", 1000));
    return file.u16string();
  });
  events_.events.clear();
  // The user's click makes the window active, so the dialog belongs to it.
  SetActiveWindow(adjust()->GetSafeHwnd());
  press(adjust()->GetSafeHwnd(), adjust_ids::kButtonLoadFile);
  pass(100);
  EXPECT_TRUE(asked);
  // The device's own dialog code ran to its end on a live object and said so.
  ASSERT_FALSE(session_.messageBoxes().empty());
  EXPECT_EQ(session_.messageBoxes().back().text, u"Settings were loaded from a file.");
  // The loaded file's own reload (one per camera) came from the device; the window had let go of
  // the device and added none of its own.
  EXPECT_EQ(events_.count(EBC_PARAMS_UPDATED), 4);
  EXPECT_EQ(adjust(), nullptr);
  EXPECT_EQ(monitor()->Device(), nullptr);
}

// Sees whether a popup menu is up when the sensor is lost.
class MenuWatch : public CMsgThrower {
 public:
  void OnBroadcast(int eventNumber, BroadcastEvent*) override {
    if (eventNumber == EBC_DEV_LOST) menuUpAtLoss = FindMenu() != nullptr;
  }
  static HWND FindMenu() {
    for (HWND h : plat::topLevelWindows())
      if (plat::findWindow(h)->className == u"#32768") return h;
    return nullptr;
  }
  bool menuUpAtLoss = false;
};

TEST_F(SensorAdjustRoad, UnplugWhileItsSystemMenuIsUpClosesTheMenuAndTheWindow) {
  ASSERT_FALSE(HasFatalFailure());
  MenuWatch watch;
  watch.Subscribe();
  sensor_->faults().unplugAtUs = plat::clock().now() + plat::millis(300);
  const HWND window = adjust()->GetSafeHwnd();
  SetActiveWindow(window);
  plat::postInput(MSG{window, WM_SYSKEYDOWN, VK_SPACE, 1 | (1 << 29), 0, {}});
  ASSERT_TRUE(waitForLog(u"Sensor is disconnected.", 5000));
  EXPECT_TRUE(watch.menuUpAtLoss);
  EXPECT_EQ(adjust(), nullptr);
  EXPECT_EQ(MenuWatch::FindMenu(), nullptr);
  watch.Unsubscribe();
  pass(500);
}

}  // namespace
