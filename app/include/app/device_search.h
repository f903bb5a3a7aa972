#pragma once

// The connect search of a window that connects a sensor: a few passes over the window's model ids,
// each id made into a device by the window's own factory and opened, with the waits between tries
// and passes that the window asks for. The windows search different models and wait differently,
// so all of that is the search's data; what they share is how a pass runs. The search sleeps on the
// UI thread (nothing else runs meanwhile), as every connect search of the programs does.
#include <functional>
#include <memory>
#include <span>

#include "device/result_codes.h"
#include "win/types.h"

class CTouchDevBase;

// Makes the device class of a model id, not yet opened; null for an id the window does not make.
using DeviceFactory = std::function<std::unique_ptr<CTouchDevBase>(int modelId)>;

struct DeviceSearch {
  std::span<const int> modelIds;  // tried in this order in every pass
  DeviceFactory make;
  int passes = 4;
  // After a try whose device did not open.
  DWORD afterFailedTryMs = 0;
  // Whether an id the factory does not make waits afterFailedTryMs too.
  bool waitAfterUnmadeModel = false;
  // Whether a sensor still initialising its light lines (kOpenInitNotDone) ends the pass at once,
  // without the try's wait.
  bool initialisingEndsPass = false;
  // After a pass without a device; afterInitialisingPassMs instead once a sensor answered that it
  // is still initialising (in any pass so far, or in this pass only).
  DWORD afterPassMs = 0;
  DWORD afterInitialisingPassMs = 0;
  bool initialisingCountsForThisPassOnly = false;
  // Whether the last pass waits as well.
  bool waitAfterLastPass = true;
};

struct DeviceSearchResult {
  OpenResult result = kOpenNoHid;  // of the last try; kOpenNoHid for an id not made
  int modelId = 0;                 // the id whose try connected; 0 when none did
  bool initialising = false;       // some try answered kOpenInitNotDone
};

// Runs the search; the device whose open answered kOpenConnected is handed out and ends it.
DeviceSearchResult SearchDevice(const DeviceSearch& search, std::unique_ptr<CTouchDevBase>& device);
