// The bulk frame path with arbitrary bytes and lengths: a device streaming camera lines from a
// simulated sensor whose pipe delivers the input's frames instead of its own, each frame split
// into camera lines by its header and calculated by the engine; the lens of every camera, the
// calculation type and the parameters that steer the engine may come from the input as well.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "fuzz_support.h"

namespace {

struct Streaming {
  std::shared_ptr<fuzz::HookedSensor> sensor;
  std::deque<std::vector<std::uint8_t>> frames;
};

// One sensor per model, attached once; the device is made afresh for every input.
Streaming& SensorOf(int model) {
  // Kept for the whole run: the platform's own statics must not outlive them at exit.
  static auto& sensors = *new std::array<Streaming, 9>;
  Streaming& s = sensors[static_cast<std::size_t>(model)];
  if (!s.sensor) {
    s.sensor = fuzz::AttachHookedSensor(model);
    s.sensor->setPipeHook([&s](std::span<std::uint8_t> buffer, std::uint32_t& transferred) {
      if (s.frames.empty()) return plat::UsbReadStatus::Timeout;
      const std::vector<std::uint8_t> frame = std::move(s.frames.front());
      s.frames.pop_front();
      transferred = static_cast<std::uint32_t>(std::min(frame.size(), buffer.size()));
      if (transferred > 0) std::memcpy(buffer.data(), frame.data(), transferred);
      return plat::UsbReadStatus::Ok;
    });
  }
  s.frames.clear();
  s.sensor->sensor().traffic().clear();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ByteSource input(data, size);
  const std::uint8_t flags = input.byte();
  const int model = 1 + flags % 8;
  Streaming& streaming = SensorOf(model);
  const auto device = CreateTouchDevice(model);
  if (device->Open() != kOpenConnected) __builtin_trap();
  const int cameras = device->GetCameraCount();

  if (flags & 0x08) {
    // Any lens at all, out-of-range values included.
    for (int camera = 0; camera < cameras; ++camera) {
      float lens[10];
      for (float& value : lens) {
        const auto bytes = input.take(4);
        std::uint32_t bits = 0;
        if (!bytes.empty()) std::memcpy(&bits, bytes.data(), bytes.size());
        value = std::bit_cast<float>(bits);
      }
      device->SetLensParams(camera, lens, 0);
    }
  }
  if (flags & 0x10) {
    const int types[] = {2, 5, 8};
    device->SetCalcTypeId(types[input.byte() % (cameras == 4 ? 3 : 2)]);
  }
  if (flags & 0x20) device->SetEdgeLogic(input.byte() % 4);
  if (flags & 0x40) device->SetRefTracking(1);

  if (device->SetWinUsbMode(1) != kOpenConnected) __builtin_trap();
  device->SetCaptureMode(flags & 0x80 ? kCapture2DWindow : kCaptureLines, 1);
  while (!input.empty()) {
    const std::size_t length = input.u16();
    const auto bytes = input.take(length);
    streaming.frames.emplace_back(bytes.begin(), bytes.end());
  }
  const std::size_t polls = streaming.frames.size();
  for (std::size_t i = 0; i < polls; ++i) device->OnPollTimer();
  return 0;
}
