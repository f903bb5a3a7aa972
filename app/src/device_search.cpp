/*
 * Tries each model id in turn, for a number of passes, until one device opens as connected,
 * pausing between tries and between passes as the search settings say. The result carries the last
 * try's outcome, the model that connected, and whether any try answered initialising.
 */
#include "app/device_search.h"

#include "device/touch_dev_base.h"
#include "win/time.h"

namespace {

void Pause(DWORD ms) {
  if (ms > 0) Sleep(ms);
}

}  // namespace

DeviceSearchResult SearchDevice(const DeviceSearch& search, std::unique_ptr<CTouchDevBase>& device) {
  DeviceSearchResult found;
  for (int pass = 0; pass < search.passes; ++pass) {
    bool initialisingThisPass = false;
    for (int modelId : search.modelIds) {
      std::unique_ptr<CTouchDevBase> candidate = search.make ? search.make(modelId) : nullptr;
      if (!candidate) {
        found.result = kOpenNoHid;
        if (search.waitAfterUnmadeModel) Pause(search.afterFailedTryMs);
        continue;
      }
      found.result = candidate->Open();
      if (found.result == kOpenConnected) {
        device = std::move(candidate);
        found.modelId = modelId;
        return found;
      }
      candidate.reset();
      if (found.result == kOpenInitNotDone) {
        found.initialising = initialisingThisPass = true;
        // With initialisingEndsPass, the remaining models of this pass are skipped.
        if (search.initialisingEndsPass) break;
      }
      Pause(search.afterFailedTryMs);
    }
    // Without waitAfterLastPass, the last pass ends without its pause.
    if (!search.waitAfterLastPass && pass + 1 == search.passes) break;
    const bool initialising =
        search.initialisingCountsForThisPassOnly ? initialisingThisPass : found.initialising;
    Pause(initialising ? search.afterInitialisingPassMs : search.afterPassMs);
  }
  return found;
}
