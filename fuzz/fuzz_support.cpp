/*
 * Sets the platform up once per process and gives the fuzz targets their inputs and sensors.
 * InitPlatform switches to a virtual clock and bus, installs the string tables and a broadcaster,
 * points the program folder at a per-process input folder and removes that folder at exit.
 * WriteInputFile puts an input into that folder, ByteSource hands out input bytes without reading
 * past the end, and HookedSensor passes the bus's calls to a simulated sensor unless a hook
 * replaces the feature reads or pipe reads.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "device/events.h"
#include "plat/clock.h"
#include "plat/device_bus.h"
#include "plat/paths.h"
#include "plat/program_folder.h"
#include "plat/string_table.h"
#include "res/resources.h"

namespace fuzz {

namespace {

std::filesystem::path InputFolder() {
  // Built on first use and named by process id, so that parallel fuzzing processes each write to
  // their own folder.
  static const std::filesystem::path folder = [] {
    std::error_code ignored;
    // Memory-backed where there is one: every input is written once.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    auto path = base / ("fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

void RemoveInputFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(InputFolder(), ignored);
}

}  // namespace

void InitPlatform() {
  // The static initialiser runs the set-up only on the first call; every later call only reads the
  // flag.
  static const bool done = [] {
    plat::clock().setMode(plat::ClockMode::Virtual);
    plat::deviceBus().useVirtual();
    res::InstallStringTables();
    plat::setResourceLanguage(plat::ResourceLanguage::English);
    plat::setProgramFolder(InputFolder());
    static CBroadCaster broadcaster;
    SetBroadCaster(&broadcaster);
    std::atexit(RemoveInputFolder);
    return true;
  }();
  (void)done;
}

std::u16string WriteInputFile(const std::uint8_t* data, std::size_t size, const char* name) {
  const auto path = InputFolder() / name;
  // Truncation makes each input replace the previous one of the same name.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return plat::windowsPath(path);
}

std::span<const std::uint8_t> ByteSource::take(std::size_t count) {
  // The inner min keeps an offset past the end from wrapping: with size 10, offset 8 and count 5,
  // n is 2 and the offset becomes 10.
  const std::size_t n = std::min(count, size_ - std::min(offset_, size_));
  const std::span<const std::uint8_t> bytes(data_ + offset_, n);
  offset_ += n;
  return bytes;
}

HookedSensor::HookedSensor(sim::SensorConfig config) : sensor_(std::move(config)) {}

HookedSensor::~HookedSensor() {
  // The listener holds a raw pointer to this object, so it is cleared before the sensor member is
  // destroyed.
  sensor_.setPresenceListener({});
}

plat::UsbDeviceIdentity HookedSensor::identity() const {
  return identity_ ? *identity_ : sensor_.identity();
}

bool HookedSensor::getFeature(std::span<std::uint8_t> report) {
  // The sensor still takes the read, so that its own state moves on as with a real host.
  const bool answered = sensor_.getFeature(report);
  // When a hook is set, its answer replaces the sensor's, but the sensor still sees every read.
  return featureHook_ ? featureHook_(report) : answered;
}

plat::UsbReadStatus HookedSensor::readPipe(std::uint8_t endpoint, std::span<std::uint8_t> buffer,
                                           std::uint32_t timeoutMs, std::uint32_t& transferred) {
  // Unlike getFeature, a pipe hook takes the read completely and the sensor's pipe is never read.
  if (pipeHook_) return pipeHook_(buffer, transferred);
  return sensor_.readPipe(endpoint, buffer, timeoutMs, transferred);
}

std::shared_ptr<HookedSensor> AttachHookedSensor(int model) {
  sim::SensorConfig config;
  config.model = model;
  auto hooked = std::make_shared<HookedSensor>(config);
  // The sensor's presence changes reach the bus as a re-enumeration of this hooked device.
  hooked->sensor().setPresenceListener([raw = hooked.get()] { plat::deviceBus().reenumerated(*raw); });
  plat::deviceBus().attach(hooked);
  return hooked;
}

void DetachHookedSensor(HookedSensor& sensor) {
  // The listener is cleared first so that no presence change can reach the bus once the device is
  // detached.
  sensor.sensor().setPresenceListener({});
  plat::deviceBus().detach(sensor);
}

}  // namespace fuzz

// libFuzzer calls this once before the first input; every target needs the same set-up.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitPlatform();
  return 0;
}
