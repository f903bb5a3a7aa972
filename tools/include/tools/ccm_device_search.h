#pragma once

// The camera-module viewer's search for a sensor: up to four passes over a list of model ids.
#include <memory>
#include <span>

#include "app/device_search.h"
#include "device/result_codes.h"
#include "win/types.h"

class CTouchDevBase;

// Tries the ids in order, each pass: 4 and 6 make the model-4 class, 5 the model-5 class, 8 the
// four-camera class; any other id makes nothing (kOpenNoHid) and the next id follows at once. A
// device that opens (kOpenConnected) is handed out and the search ends. A sensor still
// initialising its light lines (kOpenInitNotDone) ends the pass, and 800 ms pass before the next
// one; any other failure waits 50 ms before the next id.
DeviceSearch CcmDeviceSearch(std::span<const int> modelIds);

// That search on its own: the result of the last try; kOpenNoHid for no list or a count below 1.
OpenResult CreateCcmDevice(const int* modelIds, int count, std::unique_ptr<CTouchDevBase>& device);
