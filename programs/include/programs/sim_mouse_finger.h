#pragma once

// The mouse as a finger on the simulated sensor: while the left button is held on one of the
// program's windows, a finger touches the sensor where the screen under the pointer lies, and
// follows the pointer; releasing the button lifts it. The whole screen lies on the sensor's touch
// area, shifted and sheared as a badly mounted sensor is (DemoScreenMapping), so that the screen
// calibration has something to correct. The window under the pointer gets the mouse as always.
#include <memory>

#include "plat/pointer_observer.h"
#include "programs/sim_plug.h"
#include "sim/screen_mapping.h"

// The screen of the demonstration on a sensor of the model: a 16:9 screen inside the touch area,
// shifted and sheared. Its size is the pixel size given.
sim::ScreenMapping DemoScreenMapping(int modelId, int widthPx, int heightPx);

class SimMouseFinger {
 public:
  // Watches the pointer from now on, on whatever sensor the plug has in at each press.
  explicit SimMouseFinger(const SimulatedSensorPlug& plug);
  ~SimMouseFinger();
  SimMouseFinger(const SimMouseFinger&) = delete;
  SimMouseFinger& operator=(const SimMouseFinger&) = delete;

  void onPointer(const plat::PointerEvent& event);

 private:
  void lift();

  const SimulatedSensorPlug& plug_;
  std::weak_ptr<sim::Sensor> touched_;  // the sensor the finger is on
  int fingerId_ = 0;
  sim::ScreenMapping mapping_;
  int screenLeft_ = 0;
  int screenTop_ = 0;
};
