#pragma once

// A program's start-up road on the virtual clock, as its main and InitInstance lay it: the
// program's resources and window table, the application object, the broadcaster and the hub
// (which opens the program's first window), with simulated sensors plugged in by the test and
// every event recorded.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/hub_factory.h"
#include "app/light_line_progress_runner.h"
#include "app/lumetra_app.h"
#include "app/main_dlg.h"
#include "plat/device_bus.h"
#include "programs/program_start.h"
#include "programs/sim_plug.h"
#include "res/resources.h"
#include "sim/attach.h"
#include "support/event_recorder.h"
#include "support/quick_replug.h"
#include "support/registered_broadcaster.h"
#include "support/road_support.h"
#include "testkit/session.h"

namespace e2e {

class ProgramRoad : public ::testing::Test {
 protected:
  explicit ProgramRoad(res::Program program) {
    plat::deviceBus().useVirtual();
    res::InstallResources(program);
    InstallHubWindows();
    events_.Subscribe();
  }
  ~ProgramRoad() override {
    hub_.reset();
    SetThrowerPostTarget(nullptr);
    events_.Unsubscribe();
    for (const auto& sensor : sensors_) sim::detachSensor(*sensor);
    ResetHubWindowFactories();
    SetLightLineProgressRunner({});
  }

  sim::Sensor& attach(int model, const std::function<void(sim::SensorConfig&)>& tweak = {}) {
    sim::SensorConfig config;
    config.model = model;
    if (tweak) tweak(config);
    sensors_.push_back(sim::attachSensor(config));
    return *sensors_.back();
  }

  // The hub as the program's InitInstance makes it; it opens the program's first window at once.
  void start() {
    hub_ = std::make_unique<CMainDlg>();
    SetThrowerPostTarget(hub_.get());
    hub_->Create(CMainDlg::IDD, nullptr);
  }
  // The hub and its windows gone and every sensor unplugged, for the next case of a table.
  void restart() {
    plugBack_.reset();
    hub_.reset();
    for (const auto& sensor : sensors_) sim::detachSensor(*sensor);
    sensors_.clear();
  }

  // The last sensor's plug pulled and put back after the gap, through the plug the programs use;
  // the sensor plugged in again, unplugged with the others at the end.
  sim::Sensor& replug(const test_support::ReplugGap& gap) {
    SimulatedSensorPlug plug(sensors_.back());
    plug.toggle();
    if (gap.fromClosing) {
      EXPECT_TRUE(wait([&] { return events_.first(EBC_DEV_CLOSING) != nullptr; }, 5000));
    }
    pass(gap.ms);
    plug.toggle();
    sensors_.push_back(plug.sensor());
    return *sensors_.back();
  }

  // The last sensor's plug pulled at a moment of virtual time (now, or later inside a wait the
  // host sleeps through: the sensor then stops answering and leaves the bus at the host's next look)
  // and put back gapMs later, at the first moment a loop runs then, as the programs' own plug acts
  // from a timer. The sensor plugged in again becomes the last one.
  void replugAt(plat::Clock::Micros unplugAt, DWORD gapMs) {
    std::shared_ptr<sim::Sensor> old = sensors_.back();
    if (unplugAt <= plat::clock().now()) {
      sim::detachSensor(*old);
      old->faults().unplugged = true;
    } else {
      old->faults().unplugAtUs = unplugAt;
    }
    const plat::Clock::Micros plugAt = unplugAt + plat::millis(gapMs);
    plugBack_ = std::make_unique<ActWhen>([plugAt] { return plat::clock().now() >= plugAt; },
                                          [this, old] {
                                            sim::detachSensor(*old);
                                            sensors_.push_back(sim::plugInAgain(*old));
                                          });
  }
  bool pluggedBack() const { return plugBack_ && plugBack_->fired(); }

  bool wait(const std::function<bool()>& condition, DWORD timeoutMs) {
    return WaitWhileStreaming(condition, timeoutMs);
  }
  void pass(DWORD ms) {
    wait([] { return false; }, ms);
  }

  testkit::Session session_;
  CLumetraApp app_;
  test_support::RegisteredBroadcaster broadcaster_;
  test_support::EventRecorder events_;
  std::vector<std::shared_ptr<sim::Sensor>> sensors_;
  std::unique_ptr<CMainDlg> hub_;
  std::unique_ptr<ActWhen> plugBack_;
};

}  // namespace e2e
