// Loading a parameter file of arbitrary bytes into a device on a simulated sensor of the model
// the first byte picks, every value through the device's setters to the sensor.
#include <array>
#include <cstdint>
#include <memory>

#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "fuzz_support.h"

namespace {

struct OpenDevice {
  std::shared_ptr<fuzz::HookedSensor> sensor;
  std::unique_ptr<CTouchDevBase> device;
};

// One device per model, opened once: an open reads every parameter back from the sensor.
CTouchDevBase& DeviceOf(int model) {
  // Kept for the whole run: the platform's own statics must not outlive them at exit.
  static auto& devices = *new std::array<OpenDevice, 9>;
  OpenDevice& open = devices[static_cast<std::size_t>(model)];
  if (!open.device) {
    open.sensor = fuzz::AttachHookedSensor(model);
    open.device = CreateTouchDevice(model);
    if (open.device->Open() != kOpenConnected) __builtin_trap();
  }
  open.sensor->sensor().traffic().clear();  // the log would grow with every input
  return *open.device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int model = 1 + data[0] % 8;
  CTouchDevBase& device = DeviceOf(model);
  const std::u16string path = fuzz::WriteInputFile(data + 1, size - 1, "input.prm");
  // A file without the sections the loader needs fails, as it should; the sanitizers judge the rest.
  device.LoadParamFile(path.c_str(), data[0] & 0x40 ? 1 : 0);
  return 0;
}
