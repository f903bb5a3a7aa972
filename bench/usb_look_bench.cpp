// A look at the real USB bus as the device layer makes one, on the mocked kernel of the tests
// (tests/platform/usb_kernel: umockdev's sysfs and device nodes with simulated sensors behind
// them): listing the sensors' WinUSB interfaces, which the streaming switch does on each of its
// tries; opening the first of them and closing it again; and, to compare, listing the HID
// interfaces (hidapi reads sysfs again at every listing). With 1 and 8 streaming sensors on the
// bus. Runs under umockdev-wrapper; without it each benchmark is skipped with the reason.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mocked_kernel.h"
#include "plat/clock.h"
#include "plat/device_bus.h"
#include "sim/sensor.h"
#include "win/files.h"
#include "win/handle.h"
#include "win/hid.h"
#include "win/setupapi.h"
#include "win/time.h"

namespace {

std::vector<std::u16string> interfacePaths(const GUID& interfaceClass) {
  std::vector<std::u16string> paths;
  HDEVINFO set =
      SetupDiGetClassDevsW(&interfaceClass, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &interfaceClass, index, &data); ++index) {
    DWORD required = 0;
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr);
    std::vector<std::uint8_t> storage(required);
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(storage.data());
    detail->cbSize = 6;
    if (SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, nullptr))
      paths.emplace_back(detail->DevicePath);
  }
  SetupDiDestroyDeviceInfoList(set);
  return paths;
}

HANDLE openPath(const std::u16string& path) {
  return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

GUID hidGuid() {
  GUID guid{};
  HidD_GetHidGuid(&guid);
  return guid;
}

// The mocked kernel with model 8 sensors plugged in and switched to streaming, for one benchmark.
// They come and go one at a time: umockdev's sender gives up (and ends the process) when a
// listener's socket holds ten events it has not read yet.
class StreamingSensors {
 public:
  explicit StreamingSensors(int count) {
    plat::clock().setMode(plat::ClockMode::Virtual);
    kernel().reset();
    plat::deviceBus().useReal();
    for (int i = 0; i < count; ++i) {
      sim::SensorConfig config;
      config.model = 8;
      config.serial = u"LOOK" + std::u16string(1, static_cast<char16_t>(u'A' + i));
      sensors_.push_back(std::make_shared<sim::Sensor>(config));
      kernel().plug(sensors_.back());
      letListenersCatchUp();
      switchToStreaming(*sensors_.back());
      letListenersCatchUp();
    }
  }
  ~StreamingSensors() {
    for (const auto& sensor : sensors_) {
      kernel().unplug(*sensor);
      letListenersCatchUp();
    }
    kernel().reset();
    plat::deviceBus().pollEvents();
    plat::deviceBus().useVirtual();
    plat::clock().setMode(plat::ClockMode::Real);
  }
  StreamingSensors(const StreamingSensors&) = delete;
  StreamingSensors& operator=(const StreamingSensors&) = delete;

  GUID streamGuid() const { return sensors_.front()->winUsbInterfaceGuid(); }
  std::size_t count() const { return sensors_.size(); }

 private:
  static usb_kernel::MockedKernel& kernel() { return usb_kernel::MockedKernel::instance(); }
  static void letListenersCatchUp() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
  // '@' = 1 on the sensor's HID interface, as the streaming switch sends it; the next look finds
  // it back with its WinUSB interface.
  static void switchToStreaming(sim::Sensor& sensor) {
    const std::string node = kernel().hidrawNode(sensor);
    for (const auto& path : interfacePaths(hidGuid())) {
      if (path.find(std::u16string(node.begin(), node.end())) == std::u16string::npos) continue;
      HANDLE hid = openPath(path);
      BYTE report[9] = {0, '@', 0, 1};
      HidD_SetFeature(hid, report, sizeof report);
      CloseHandle(hid);
    }
    Sleep(sensor.config().reenumerationMs + 100);
    interfacePaths(hidGuid());
  }

  std::vector<std::shared_ptr<sim::Sensor>> sensors_;
};

bool underMockedKernel(benchmark::State& state) {
  const std::string why = usb_kernel::MockedKernel::unavailableReason();
  if (!why.empty()) state.SkipWithError(why.c_str());
  return why.empty();
}

void ListWinUsb(benchmark::State& state) {
  if (!underMockedKernel(state)) return;
  const StreamingSensors bus(static_cast<int>(state.range(0)));
  const GUID guid = bus.streamGuid();
  if (interfacePaths(guid).size() != bus.count()) {
    state.SkipWithError("the sensors' WinUSB interfaces are not all listed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(interfacePaths(guid));
}

void OpenWinUsb(benchmark::State& state) {
  if (!underMockedKernel(state)) return;
  const StreamingSensors bus(static_cast<int>(state.range(0)));
  const auto paths = interfacePaths(bus.streamGuid());
  if (paths.empty()) {
    state.SkipWithError("no WinUSB interface is listed");
    return;
  }
  for (auto _ : state) {
    HANDLE file = openPath(paths.front());
    if (file == INVALID_HANDLE_VALUE) {
      state.SkipWithError("the WinUSB interface does not open");
      return;
    }
    CloseHandle(file);
  }
}

void ListHid(benchmark::State& state) {
  if (!underMockedKernel(state)) return;
  const StreamingSensors bus(static_cast<int>(state.range(0)));
  const GUID guid = hidGuid();
  for (auto _ : state) benchmark::DoNotOptimize(interfacePaths(guid));
}

// 1 and 8 sensors on the bus; wall time, since a look waits for umockdev's worker thread.
void Sensors(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

}  // namespace

BENCHMARK(ListWinUsb)->Name("UsbLook/list_winusb")->Apply(Sensors);
BENCHMARK(OpenWinUsb)->Name("UsbLook/open_and_close_winusb")->Apply(Sensors);
BENCHMARK(ListHid)->Name("UsbLook/list_hid")->Apply(Sensors);
