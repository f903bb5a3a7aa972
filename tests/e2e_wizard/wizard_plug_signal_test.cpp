// The simulated sensor's plug pulled by SIGUSR1, as a person trying the wizard by hand does it:
// AutoMode's REJECT dialog, which only an unplug ends, closes, and the program ends.
#include <csignal>

#include "programs/sim_plug.h"
#include "res/tuning_result_ids.h"
#include "wizard_calibration_road.h"

namespace {

using e2e::WizardCalibrationRoad;
namespace result = res::tuning_result;

class WizardPlugSignal : public WizardCalibrationRoad {
 protected:
  void SetUp() override { writeSettings("[MANAGE]\r\nAutoMode=1\r\n"); }
};

TEST_F(WizardPlugSignal, TheSignalUnplugsTheSensorAndEndsTheRejectDialogAndTheProgram) {
  attachQuad();
  SimulatedSensorPlug plug(sensors_.back());
  ToggleOnSignal(plug);
  bool rejectShown = false;
  e2e::ActWhen signal([this] { return resultDialog() && IsWindowVisible(resultDialog()); },
                      [&] {
                        rejectShown = session_.text(resultDialog(), result::kResultWord) == u"REJECT";
                        std::raise(SIGUSR1);
                      });
  start();
  // The operator cancels the calibration: REJECT, which offers no button.
  ASSERT_TRUE(wait([&] { return screen() && screen()->Stage() == CCalScreenDlg::kStageSampling; }, 120000));
  holdKey(VK_ESCAPE);
  ASSERT_TRUE(wait([&] { return programEnded(); }, 20000));
  EXPECT_TRUE(rejectShown);
  EXPECT_FALSE(plug.plugged());
  EXPECT_EQ(plug.sensor(), nullptr);

  // A second signal plugs it in again: a sensor on the bus, powered on.
  std::raise(SIGUSR1);
  ASSERT_TRUE(wait([&] { return plug.plugged(); }, 1000));
  EXPECT_EQ(plug.sensor()->streamMode(), 0);
  sim::detachSensor(*plug.sensor());
}

}  // namespace
