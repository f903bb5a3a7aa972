/*
 * Fills in the device search used to find the viewer's sensors: four passes, 50 ms after a failed
 * try, and a pass that ends with 800 ms when a device is still initialising. CreateCcmDevice runs
 * that search for a plain array of model ids.
 */
#include "tools/ccm_device_search.h"

#include "device/sensor_models.h"

namespace {

constexpr int kPasses = 4;
constexpr DWORD kAfterFailureMs = 50;
constexpr DWORD kAfterInitialisingMs = 800;

}  // namespace

DeviceSearch CcmDeviceSearch(std::span<const int> modelIds) {
  DeviceSearch search;
  search.modelIds = modelIds;
  search.make = CreateTuningToolDevice;
  search.passes = kPasses;
  search.afterFailedTryMs = kAfterFailureMs;
  search.initialisingEndsPass = true;
  search.afterInitialisingPassMs = kAfterInitialisingMs;
  search.initialisingCountsForThisPassOnly = true;
  search.waitAfterLastPass = false;
  return search;
}

OpenResult CreateCcmDevice(const int* modelIds, int count, std::unique_ptr<CTouchDevBase>& device) {
  // A null or empty id list returns kOpenNoHid without searching.
  if (!modelIds || count < 1) return kOpenNoHid;
  return SearchDevice(CcmDeviceSearch({modelIds, static_cast<std::size_t>(count)}), device).result;
}
