#include "tools/ccm_device_search.h"

#include "device/sensor_models.h"

namespace {

constexpr int kPasses = 4;
constexpr DWORD kAfterFailureMs = 50;
constexpr DWORD kAfterInitialisingMs = 800;

// The viewer opens only the models whose modules it tests.
std::unique_ptr<CTouchDevBase> ConstructViewerModel(int modelId) {
  switch (modelId) {
    case 4:
    case 5:
    case 6:
    case 8:
      return CreateTouchDevice(modelId);
    default:
      return nullptr;
  }
}

}  // namespace

DeviceSearch CcmDeviceSearch(std::span<const int> modelIds) {
  DeviceSearch search;
  search.modelIds = modelIds;
  search.make = ConstructViewerModel;
  search.passes = kPasses;
  search.afterFailedTryMs = kAfterFailureMs;
  search.initialisingEndsPass = true;
  search.afterInitialisingPassMs = kAfterInitialisingMs;
  search.initialisingCountsForThisPassOnly = true;
  search.waitAfterLastPass = false;
  return search;
}

OpenResult CreateCcmDevice(const int* modelIds, int count, std::unique_ptr<CTouchDevBase>& device) {
  if (!modelIds || count < 1) return kOpenNoHid;
  return SearchDevice(CcmDeviceSearch({modelIds, static_cast<std::size_t>(count)}), device).result;
}
