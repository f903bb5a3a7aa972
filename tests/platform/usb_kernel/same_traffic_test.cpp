// The device layer's whole road on one sensor, through the real backend (hidapi, libusb) over the
// mocked kernel and through the virtual bus: open with the parameter read-back, the streaming
// switch and seconds of camera lines. The sensor must see the same transfers at the same virtual
// times both ways, and the device the same lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/events.h"
#include "device/hid_link.h"
#include "device/sensor_models.h"
#include "kernel_fixture.h"
#include "sim/attach.h"
#include "win/time.h"

namespace {

using usb_kernel_test::MockedKernelTest;

struct SeenLine {
  int camera;
  DWORD timeMs;
  std::size_t hash;
  friend bool operator==(const SeenLine&, const SeenLine&) = default;
};

class LineRecorder : public CMsgThrower {
 public:
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    if (eventNumber != EBC_DEV_GOT_2D1D_LINES) return;
    const auto* line = reinterpret_cast<const char*>(record->data);
    const std::size_t pixels = record->device->GetSpec()->pixelsPerLine;
    lines.push_back({record->camera, timeGetTime(), std::hash<std::string_view>{}({line, pixels})});
  }
  std::vector<SeenLine> lines;
};

struct SequenceResult {
  std::vector<sim::TrafficRecord> traffic;
  std::vector<SeenLine> lines;
  std::vector<int> params;
};

// Open, read a parameter back, switch to streaming, capture camera lines for three seconds of
// polling every 10 ms, close. The sensor comes from attach(), on whichever bus the test chose.
SequenceResult runSequence(int model,
                           const std::function<std::shared_ptr<sim::Sensor>(sim::SensorConfig)>& attach) {
  CBroadCaster broadcaster;
  SetBroadCaster(&broadcaster);
  LineRecorder recorder;
  recorder.Subscribe();
  sim::SensorConfig config;
  config.model = model;
  config.serial = u"RB0042";
  auto sensor = attach(config);
  sensor->scene().add({3000, 9000, 300});
  SequenceResult run;
  auto device = CreateTouchDevice(model);
  EXPECT_EQ(device->Open(), kOpenConnected);
  for (const int id : {1, 8, 13}) {
    int value = -1;
    device->GetParam(id, value, 0);
    run.params.push_back(value);
  }
  EXPECT_EQ(device->SetWinUsbMode(1), kOpenConnected);
  device->SetCaptureMode(3, 0);
  for (const DWORD end = timeGetTime() + 3000; static_cast<int>(end - timeGetTime()) > 0;) {
    const DWORD next = timeGetTime() + 10;
    device->OnPollTimer();
    if (static_cast<int>(next - timeGetTime()) > 0) Sleep(next - timeGetTime());
  }
  device->Close();
  device.reset();
  recorder.Unsubscribe();
  SetBroadCaster(nullptr);
  run.traffic = sensor->traffic().records();
  run.lines = recorder.lines;
  return run;
}

class SameTraffic : public MockedKernelTest, public ::testing::WithParamInterface<int> {};

TEST_P(SameTraffic, OpenReadBackStreamingSwitchAndFramesAsOnTheVirtualBus) {
  const int model = GetParam();
  const SequenceResult real =
      runSequence(model, [this](sim::SensorConfig config) { return plug(std::move(config)); });
  kernel().reset();

  plat::clock().setMode(plat::ClockMode::Virtual);
  plat::deviceBus().useVirtual();
  std::shared_ptr<sim::Sensor> attached;
  const SequenceResult virtualBus = runSequence(
      model, [&](sim::SensorConfig config) { return attached = sim::attachSensor(std::move(config)); });
  sim::detachSensor(*attached);

  ASSERT_FALSE(virtualBus.lines.empty());
  EXPECT_EQ(real.params, virtualBus.params);
  ASSERT_EQ(real.traffic.size(), virtualBus.traffic.size());
  for (std::size_t i = 0; i < real.traffic.size(); ++i) {
    const sim::TrafficRecord& a = real.traffic[i];
    const sim::TrafficRecord& b = virtualBus.traffic[i];
    ASSERT_TRUE(a.kind == b.kind && a.timeUs == b.timeUs && a.ok == b.ok && a.packet == b.packet &&
                a.length == b.length && a.frameType == b.frameType)
        << "transfer " << i << ": kind " << static_cast<int>(a.kind) << " / " << static_cast<int>(b.kind)
        << ", time " << a.timeUs << " / " << b.timeUs << ", ok " << a.ok << " / " << b.ok;
  }
  EXPECT_EQ(real.lines, virtualBus.lines);
}

INSTANTIATE_TEST_SUITE_P(Models, SameTraffic, ::testing::Values(8, 4, 1));

}  // namespace
