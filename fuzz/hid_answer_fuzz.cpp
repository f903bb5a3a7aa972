// Arbitrary HID answers: a simulated sensor of the model the first byte picks takes every packet,
// but every feature report the host reads back (the open sequence's queries, the read-back of all
// parameters, tables, lens, light lines and therm) comes from the input, as do the strings the
// interface reports.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "fuzz_support.h"

namespace {

std::shared_ptr<fuzz::HookedSensor>& SensorOf(int model) {
  // Kept for the whole run: the platform's own statics must not outlive them at exit.
  static auto& sensors = *new std::array<std::shared_ptr<fuzz::HookedSensor>, 9>;
  auto& sensor = sensors[static_cast<std::size_t>(model)];
  if (!sensor) sensor = fuzz::AttachHookedSensor(model);
  sensor->sensor().traffic().clear();
  return sensor;
}

std::u16string String(fuzz::ByteSource& input) {
  const std::size_t length = input.byte() * 2u;  // up to 255 characters: longer than any buffer
  std::u16string text;
  for (const std::uint8_t b : input.take(length))
    text.push_back(b < 0x80 ? b : static_cast<char16_t>(b << 4));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ByteSource input(data, size);
  const std::uint8_t flags = input.byte();
  const int model = 1 + flags % 8;
  auto& sensor = SensorOf(model);
  plat::UsbDeviceIdentity identity = sensor->sensor().identity();
  if (flags & 0x08) {
    identity.product = String(input);
    identity.serial = String(input);
    identity.manufacturer = String(input);
  }
  sensor->setIdentity(identity);
  sensor->setFeatureHook([&input](std::span<std::uint8_t> report) {
    // A zero byte makes the read fail; otherwise the next bytes are the answer, the query's code
    // echoed in front when the byte says so.
    const std::uint8_t control = input.byte();
    if (control == 0) return false;
    const std::uint8_t echoed = report.size() > 1 ? report[1] : 0;
    std::memset(report.data(), 0, report.size());
    const auto bytes = input.take(report.size());
    if (!bytes.empty()) std::memcpy(report.data(), bytes.data(), bytes.size());
    if ((control & 1) && report.size() > 1) report[1] = echoed;
    return true;
  });
  {
    const auto device = CreateTouchDevice(model);
    if (device->Open() == kOpenConnected) {
      device->ReadAllParams();
      device->CheckLightLineInit();
      float lens[10];
      for (int camera = 0; camera < device->GetCameraCount(); ++camera) device->GetLensParams(camera, lens);
    }
  }
  sensor->setFeatureHook({});
  sensor->setIdentity(std::nullopt);
  return 0;
}
