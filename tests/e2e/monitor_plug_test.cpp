// The monitor on a simulated sensor whose plug a person pulls and puts back (SIGUSR1's toggle):
// the monitor disconnects through the lost event, and Connect finds the sensor plugged in again.
#include "monitor_road_fixture.h"
#include "programs/sim_plug.h"

namespace {

using e2e::MonitorRoad;
namespace monitor_ids = res::lumetra;

TEST_F(MonitorRoad, UnpluggedAndPluggedInAgainByThePlugTheSensorConnectsAgain) {
  attach(8);
  int pluggedIn = 0;
  SimulatedSensorPlug plug(sensors_.back(), [&](sim::Sensor&) { ++pluggedIn; });
  startConnected();
  pass(500);
  plug.toggle();
  ASSERT_TRUE(waitForLog(u"Sensor is disconnected.", 10000));
  EXPECT_NE(events_.first(EBC_DEV_LOST), nullptr);
  EXPECT_EQ(monitor()->Device(), nullptr);

  // Connect with the sensor still out finds nothing; once it is back, it connects.
  plug.toggle();
  EXPECT_EQ(pluggedIn, 1);
  press(monitorWindow(), monitor_ids::kButtonConnect);
  ASSERT_TRUE(
      wait([&] { return monitor()->Device() && adjust() && hub_->GetSlot(HUB_SLOT_WAVE_VIEW); }, 20000));
  EXPECT_EQ(plug.sensor()->streamMode(), 1);
  sensors_.push_back(plug.sensor());  // unplugged with the others at the end
}

// The monitor connects by its button only: after a quick replug the button finds the sensor, once.
TEST_F(MonitorRoad, AfterAQuickReplugConnectFindsTheSensorOnce) {
  for (const test_support::ReplugGap& gap : test_support::ReplugGaps(CLumetraDlg::kDeleteMs)) {
    SCOPED_TRACE(gap.name());
    restart();
    events_.events.clear();
    attach(8);
    startConnected();
    sim::Sensor& again = replug(gap);

    ASSERT_TRUE(
        wait([&] { return events_.count(EBC_DEV_CLOSING) > 0 && monitor()->Device() == nullptr; }, 10000));
    pass(1000);
    EXPECT_EQ(test_support::HostOpens(again), 0);
    press(monitorWindow(), monitor_ids::kButtonConnect);
    ASSERT_TRUE(
        wait([&] { return monitor()->Device() && adjust() && hub_->GetSlot(HUB_SLOT_WAVE_VIEW); }, 20000));
    EXPECT_EQ(test_support::HostOpens(again), 1);
    EXPECT_EQ(again.streamMode(), 1);
  }
}

}  // namespace
