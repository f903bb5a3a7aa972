#include "tools/ccm_device_search.h"

#include "device/sensor_models.h"
#include "win/time.h"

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

OpenResult CreateCcmDevice(const int* modelIds, int count, std::unique_ptr<CTouchDevBase>& device) {
  if (!modelIds || count < 1) return kOpenNoHid;
  OpenResult result = kOpenNoHid;
  for (int pass = 0; pass < kPasses; ++pass) {
    bool initialising = false;
    for (int k = 0; k < count && !initialising; ++k) {
      std::unique_ptr<CTouchDevBase> candidate = ConstructViewerModel(modelIds[k]);
      if (!candidate) {
        result = kOpenNoHid;
        continue;
      }
      result = candidate->Open();
      if (result == kOpenConnected) {
        device = std::move(candidate);
        return result;
      }
      candidate.reset();
      if (result == kOpenInitNotDone)
        initialising = true;
      else
        Sleep(kAfterFailureMs);
    }
    if (initialising && pass + 1 < kPasses) Sleep(kAfterInitialisingMs);
  }
  return result;
}
