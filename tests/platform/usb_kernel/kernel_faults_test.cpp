// What the real backend makes of a sensor that goes wrong at the kernel's level: unplugged
// (also in the middle of a bulk read), a node the user may not open, a stalled endpoint and a
// bulk read the sensor leaves unanswered.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "device/events.h"
#include "device/sensor_models.h"
#include "kernel_fixture.h"
#include "plat/device_bus_sensors.h"
#include "plat/device_change.h"
#include "win/errors.h"
#include "win/handle.h"
#include "win/time.h"
#include "win/winusb.h"

namespace {

using namespace usb_kernel_test;
using usb_kernel::KernelCall;

class KernelFaults : public MockedKernelTest {
 protected:
  void TearDown() override {
    plat::setDeviceChangeListener({});
    MockedKernelTest::TearDown();
  }
  // A device of the model opened on the sensor and switched to streaming camera lines.
  std::unique_ptr<CTouchDevBase> openStreaming(int model) {
    auto device = CreateTouchDevice(model);
    EXPECT_EQ(device->Open(), kOpenConnected);
    EXPECT_EQ(device->SetWinUsbMode(1), kOpenConnected);
    device->SetCaptureMode(3, 0);
    return device;
  }
  bool called(const std::string& request, std::uint32_t value) const {
    const auto calls = kernel().calls();
    return std::ranges::any_of(calls,
                               [&](const KernelCall& c) { return c.request == request && c.value == value; });
  }
  std::vector<BYTE> frame = std::vector<BYTE>(1 << 16);
};

// libusb's monitor thread takes the kernel's events in its own time; the message loop polls for
// them when idle.
int pollUntilChanged(int& changes, int before) {
  for (int i = 0; i < 400 && changes == before; ++i) {
    plat::deviceBus().pollEvents();
    if (changes == before) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return changes - before;
}

TEST_F(KernelFaults, UnplugRemovesTheInterfacesFailsOpenHandlesAndIsAnnounced) {
  auto sensor = plug(8);
  auto device = openStreaming(8);
  int changes = 0;
  plat::deviceBus().pollEvents();
  plat::setDeviceChangeListener([&] { ++changes; });
  HANDLE hid = openInterface(listInterfaces(hidGuid()).at(0));
  HANDLE file = openInterface(listInterfaces(kStreamGuid).at(0));
  WINUSB_INTERFACE_HANDLE usb = nullptr;
  ASSERT_TRUE(WinUsb_Initialize(file, &usb));

  kernel().unplug(*sensor);
  EXPECT_GE(pollUntilChanged(changes, 0), 1);
  EXPECT_TRUE(listInterfaces(hidGuid()).empty());
  EXPECT_TRUE(listInterfaces(kStreamGuid).empty());
  BYTE report[9] = {0, 1, '@'};
  UCHAR descriptor[18];
  ULONG length = 0;
  const std::pair<const char*, bool> transfers[] = {
      {"SetFeature", HidD_SetFeature(hid, report, sizeof report)},
      {"GetFeature", HidD_GetFeature(hid, report, sizeof report)},
      {"GetDescriptor", WinUsb_GetDescriptor(usb, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, descriptor, 18, &length)},
      {"ReadPipe",
       WinUsb_ReadPipe(usb, 0x81, frame.data(), static_cast<ULONG>(frame.size()), &length, nullptr)},
  };
  for (const auto& [name, ok] : transfers) {
    EXPECT_FALSE(ok) << name;
  }
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  DWORD read = static_cast<DWORD>(frame.size());
  EXPECT_FALSE(device->ReadBulk(frame.data(), read));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  WinUsb_Free(usb);
  CloseHandle(file);
  CloseHandle(hid);

  // Plugged in again: announced, and found again as a new device.
  const int before = changes;
  auto again = plug(8);
  EXPECT_GE(pollUntilChanged(changes, before), 1);
  EXPECT_EQ(listInterfaces(hidGuid()).size(), 1u);
}

class LostRecorder : public CMsgThrower {
 public:
  void OnBroadcast(int eventNumber, BroadcastEvent*) override { lost += eventNumber == EBC_DEV_LOST; }
  int lost = 0;
};

// A sensor pulled out during a bulk read: the read ends as the device goes (ESHUTDOWN), or, as a
// real pull often ends it first, with a protocol error while the device is still there (EPROTO,
// which libusb gives as an I/O error) and the device gone a moment later.
TEST_F(KernelFaults, PulledMidTransferTheReadFailsAndThePollLosesTheDevice) {
  const struct {
    const char* name;
    bool protocolError;
    int urbStatus;
    DWORD error;
  } cases[] = {{"device gone", false, ESHUTDOWN, ERROR_DEVICE_NOT_CONNECTED},
               {"protocol error", true, EPROTO, ERROR_GEN_FAILURE}};
  CBroadCaster broadcaster;
  SetBroadCaster(&broadcaster);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LostRecorder recorder;
    recorder.Subscribe();
    auto sensor = plug(4);
    auto device = openStreaming(4);
    DWORD read = static_cast<DWORD>(frame.size());
    ASSERT_TRUE(device->ReadBulk(frame.data(), read));

    if (c.protocolError)
      kernel().failBulkReadsAsPulled(*sensor);
    else
      kernel().unplugDuringNextBulkRead(*sensor);
    read = static_cast<DWORD>(frame.size());
    EXPECT_FALSE(device->ReadBulk(frame.data(), read));
    EXPECT_EQ(GetLastError(), c.error);
    const auto calls = kernel().calls();
    EXPECT_EQ(calls.back().request, "bulk-in");
    EXPECT_EQ(calls.back().error, c.urbStatus);
    if (c.protocolError) kernel().unplug(*sensor);
    // The link check fails from now on; the third failure in a row loses the device.
    for (int i = 0; i < 300 && recorder.lost == 0; ++i) {
      device->OnPollTimer();
      Sleep(10);
    }
    EXPECT_EQ(recorder.lost, 1);
    EXPECT_FALSE(device->HasHidLink());
    recorder.Unsubscribe();
    kernel().unplug(*sensor);
  }
  SetBroadCaster(nullptr);
}

// Refused opens leave nothing behind in the mocked kernel, so that the cases of refused nodes can
// share one process (a refused search of the tuning wizard tries the HID interface 32 times).
TEST_F(KernelFaults, ANodeRefusedAHundredTimesInOneProcessIsRefusedEachTime) {
  auto sensor = plug(8);
  {
    auto device = openStreaming(8);  // the vendor interface is there from now on
  }
  kernel().denyAccess(*sensor);
  const std::u16string hidPath = listInterfaces(hidGuid()).at(0);
  const std::u16string usbPath = listInterfaces(kStreamGuid).at(0);
  {
    usb_kernel::WithoutFileOverride asAUser;
    testing::internal::CaptureStderr();  // the refusal, said once
    for (int attempt = 0; attempt < 50; ++attempt) {
      for (const auto& path : {hidPath, usbPath}) {
        EXPECT_EQ(openInterface(path), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
      }
    }
    testing::internal::GetCapturedStderr();
  }
  // The nodes still answer whoever may open them.
  EXPECT_EQ(CreateTouchDevice(8)->Open(), kOpenConnected);
}

TEST_F(KernelFaults, AStalledEndpointFailsOneReadThenTheHaltIsClearedAndFramesFlowAgain) {
  auto sensor = plug(8);
  auto device = openStreaming(8);
  kernel().stallEndpoint(*sensor, 0x81);
  DWORD read = static_cast<DWORD>(frame.size());
  EXPECT_FALSE(device->ReadBulk(frame.data(), read));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  EXPECT_TRUE(called("clear-halt", 0x81));
  read = static_cast<DWORD>(frame.size());
  EXPECT_TRUE(device->ReadBulk(frame.data(), read));
  EXPECT_GT(read, 32u);
}

TEST_F(KernelFaults, AReadTheSensorLeavesUnansweredTimesOutAndIsDiscarded) {
  auto sensor = plug(8);
  auto device = openStreaming(8);
  sensor->faults().noFrames = true;
  kernel().clearCalls();
  const DWORD start = timeGetTime();
  DWORD read = static_cast<DWORD>(frame.size());
  EXPECT_FALSE(device->ReadBulk(frame.data(), read));
  EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
  // The sensor waited the transfer time-out on the virtual clock; libusb gave up and took the
  // URB back.
  EXPECT_EQ(timeGetTime() - start, kernel().frameWaitMs);
  EXPECT_TRUE(called("bulk-in-waiting", 0x81));
  EXPECT_TRUE(called("discard", 0x81));
  // The pipe stays usable.
  sensor->faults().noFrames = false;
  read = static_cast<DWORD>(frame.size());
  EXPECT_TRUE(device->ReadBulk(frame.data(), read));
}

}  // namespace
