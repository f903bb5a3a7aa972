#include "programs/program_start.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>

#include "plat/clock.h"
#include "programs/program_options.h"
#include "sim/attach.h"
#include "testkit/session.h"
#include "variant/build_variant.h"

namespace {

class SimulatedSensorAtStart : public ::testing::Test {
 protected:
  void TearDown() override { ::unsetenv("SENSOR_SIM"); }
  testkit::Session session;
};

TEST_F(SimulatedSensorAtStart, TheMonitorsModelEightDemoHasAFingerGoingRound) {
  ::setenv("SENSOR_SIM", "8", 1);
  const auto sensor = AttachSimulatedSensor();
  ASSERT_NE(sensor, nullptr);
  EXPECT_EQ(sensor->model().id, 8);
  // The screen is empty while the program connects and starts streaming, so the reference lines
  // are taken without a finger; well after that the monitor build's finger goes round.
  const auto start = plat::clock().now();
  EXPECT_TRUE(sensor->scene().at(start).empty());
  const auto now = start + plat::millis(20000);
  const auto first = sensor->scene().at(now);
  if (kBuildVariant == BuildVariant::TuningWizard) {
    EXPECT_TRUE(first.empty());
  } else {
    // One finger, two seconds (a quarter lap) later elsewhere on the same circle.
    ASSERT_EQ(first.size(), 1u);
    const auto later = sensor->scene().at(now + plat::millis(2000));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_GT(std::hypot(later[0].x - first[0].x, later[0].y - first[0].y), 1000);
  }
  sim::detachSensor(*sensor);
}

TEST_F(SimulatedSensorAtStart, OtherModelsStandStillAndNoSettingMeansNoSensor) {
  ::setenv("SENSOR_SIM", "4", 1);
  const auto sensor = AttachSimulatedSensor();
  ASSERT_NE(sensor, nullptr);
  EXPECT_TRUE(sensor->scene().at(plat::clock().now()).empty());
  sim::detachSensor(*sensor);
  ::unsetenv("SENSOR_SIM");
  EXPECT_EQ(AttachSimulatedSensor(), nullptr);
}

// What --help and the start-up say about the simulated models each first window connects.
TEST(SimulatedModels, HelpAndStartUpSayWhichModelsTheFirstWindowConnects) {
  const bool wizard = kBuildVariant == BuildVariant::TuningWizard;
  const std::string usage = ProgramUsage(wizard ? "Tovanel" : "Halvex");
  EXPECT_NE(usage.find(wizard ? "the tuning wizard connects model 8 only"
                              : "the monitor connects every model 1 to 8"),
            std::string::npos)
      << usage;
  EXPECT_NE(usage.find("the camera-module viewer models 4, 8 and 5"), std::string::npos) << usage;
  EXPECT_NE(usage.find("SIGUSR1"), std::string::npos);
  EXPECT_NE(usage.find("SENSOR_SIM_BENCH=clean|defective|dim"), std::string::npos);

  EXPECT_EQ(UnconnectedModelNote("Tovanel", false, 8), "");
  EXPECT_EQ(UnconnectedModelNote("Tovanel", false, 3),
            wizard
                ? "Tovanel: the tuning wizard connects model 8 only; it will not find the simulated model 3."
                : "");
  EXPECT_EQ(
      UnconnectedModelNote("Halvex", true, 6),
      "Halvex: the camera-module viewer connects models 4, 8 and 5; it will not find the simulated model 6.");
  EXPECT_EQ(UnconnectedModelNote("Halvex", true, 5), "");
}

}  // namespace
