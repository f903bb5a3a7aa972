#pragma once

// The sensor-adjust window runs the light-line initialisation progress of tools/ modally. app/
// does not name that dialog, so the program installs how to run it at start-up (tools/ offers
// the runner); the hub opens nothing for it.
#include <functional>

#include "device/result_codes.h"
#include "win/cwnd.h"

class CTouchDevBase;

// Runs the progress modally for the device and gives its outcome (kOpenConnected when the
// initialisation completed, kOpenNoAnswer or kOpenInitNotDone).
using LightLineProgressRunner = std::function<OpenResult(CTouchDevBase* device, CWnd* parent)>;

void SetLightLineProgressRunner(LightLineProgressRunner runner);
// The installed runner's outcome; kOpenInitNotDone when none is installed.
OpenResult RunLightLineProgress(CTouchDevBase* device, CWnd* parent);
