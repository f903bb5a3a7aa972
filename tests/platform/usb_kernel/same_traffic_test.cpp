// The device layer's whole road on one sensor, through the real backend (hidapi, libusb) over the
// mocked kernel and through the virtual bus: open with the parameter read-back, the streaming
// switch and seconds of camera lines. The sensor must see the same transfers at the same virtual
// times both ways, and the device the same lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/events.h"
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
  OpenResult switchResult = static_cast<OpenResult>(-1);
  std::vector<sim::TrafficRecord> traffic;
  std::vector<SeenLine> lines;
  std::vector<int> params;
  std::vector<usb_kernel::KernelCall> kernelCalls;  // through the mocked kernel only
};

struct Scenario {
  int model = 8;
  void (*fault)(sim::Faults&) = nullptr;  // set before the streaming switch
  DWORD pollMs = 3000;
};

using Attach = std::function<std::shared_ptr<sim::Sensor>(sim::SensorConfig)>;

// Open (with the parameter read-back), read parameters, switch to streaming, then poll every
// 10 ms for camera lines, close. The sensor comes from attach(), on whichever bus the test chose.
SequenceResult runSequence(const Scenario& scenario, const Attach& attach) {
  CBroadCaster broadcaster;
  SetBroadCaster(&broadcaster);
  LineRecorder recorder;
  recorder.Subscribe();
  sim::SensorConfig config;
  config.model = scenario.model;
  config.serial = u"RB0042";
  auto sensor = attach(config);
  sensor->scene().add({3000, 9000, 300});
  SequenceResult run;
  auto device = CreateTouchDevice(scenario.model);
  EXPECT_EQ(device->Open(), kOpenConnected);
  for (const int id : {1, 8, 13}) {
    int value = -1;
    device->GetParam(id, value, 0);
    run.params.push_back(value);
  }
  if (scenario.fault) scenario.fault(sensor->faults());
  run.switchResult = device->SetWinUsbMode(1);
  device->SetCaptureMode(3, 0);
  for (const DWORD end = timeGetTime() + scenario.pollMs; static_cast<int>(end - timeGetTime()) > 0;) {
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

class SameTraffic : public MockedKernelTest {
 protected:
  // The scenario through the mocked kernel, then through the virtual bus; both from virtual time 0.
  std::pair<SequenceResult, SequenceResult> runBothWays(const Scenario& scenario) {
    SequenceResult real =
        runSequence(scenario, [this](sim::SensorConfig config) { return plug(std::move(config)); });
    real.kernelCalls = kernel().calls();
    kernel().reset();
    plat::clock().setMode(plat::ClockMode::Virtual);
    plat::deviceBus().useVirtual();
    std::shared_ptr<sim::Sensor> attached;
    SequenceResult virtualBus = runSequence(
        scenario, [&](sim::SensorConfig config) { return attached = sim::attachSensor(std::move(config)); });
    sim::detachSensor(*attached);
    kernel().reset();
    plat::clock().setMode(plat::ClockMode::Virtual);
    plat::deviceBus().useReal();
    return {std::move(real), std::move(virtualBus)};
  }

  static void expectSame(const SequenceResult& real, const SequenceResult& virtualBus) {
    EXPECT_EQ(real.switchResult, virtualBus.switchResult);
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
};

TEST_F(SameTraffic, OpenReadBackStreamingSwitchAndFramesOfEveryModelAsOnTheVirtualBus) {
  for (int model = 1; model <= 8; ++model) {
    SCOPED_TRACE(model);
    const auto [real, virtualBus] = runBothWays({model});
    EXPECT_EQ(real.switchResult, kOpenConnected);
    EXPECT_GT(real.lines.size(), 200u);  // three seconds of 10 ms polls, one line per camera each
    expectSame(real, virtualBus);
    // Feature reports went to the HID interface's hidraw node as report 0 of 9 bytes, frames
    // came from bulk IN endpoint 0x81 of the vendor interface 0 that libusb claimed.
    int features = 0, frames = 0;
    for (const usb_kernel::KernelCall& call : real.kernelCalls) {
      SCOPED_TRACE(call.node + " " + call.request);
      if (call.request == "set-feature" || call.request == "get-feature") {
        ++features;
        EXPECT_TRUE(call.node.starts_with("/dev/hidraw"));
        EXPECT_EQ(call.value, 0u);
        EXPECT_EQ(call.length, 9u);
      } else if (call.request == "bulk-in") {
        ++frames;
        EXPECT_TRUE(call.node.starts_with("/dev/bus/usb/"));
        EXPECT_EQ(call.value, 0x81u);
        EXPECT_EQ(call.error, 0);
      } else if (call.request == "claim") {
        EXPECT_EQ(call.value, 0u);
      }
      EXPECT_NE(call.request, "submit");  // no URB for an endpoint the device does not have
    }
    EXPECT_GT(features, 0);
    EXPECT_GT(frames, 200);
  }
}

TEST_F(SameTraffic, AStreamingSwitchThatGoesWrongGoesWrongTheSameWay) {
  using Fault = void (*)(sim::Faults&);
  const std::pair<const char*, Fault> faults[] = {
      {"serial string differs", [](sim::Faults& f) { f.serialMismatch = true; }},
      {"device release differs", [](sim::Faults& f) { f.identityMismatch = true; }},
      {"pipe 0 is bulk OUT", [](sim::Faults& f) { f.pipeNotBulkIn = true; }},
      {"no WinUSB interface", [](sim::Faults& f) { f.winUsbMissingAfterReenumeration = true; }},
      {"no HID interface", [](sim::Faults& f) { f.hidMissingAfterReenumeration = true; }},
      {"malformed string descriptor", [](sim::Faults& f) { f.malformedStringDescriptor = true; }},
      {"frames cut short", [](sim::Faults& f) { f.frameFault = sim::FrameFault::Short; }},
  };
  for (const auto& [name, fault] : faults) {
    SCOPED_TRACE(name);
    const auto [real, virtualBus] = runBothWays({4, fault, 300});
    expectSame(real, virtualBus);
  }
}

}  // namespace
