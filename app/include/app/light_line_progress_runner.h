#pragma once

// The sensor-adjust window runs the light-line initialisation progress of tools/ modally. app/
// does not name that dialog, so the program installs how to run it at start-up (tools/ offers
// the runner); the hub opens nothing for it.
#include <functional>

#include "win/cwnd.h"

class CTouchDevBase;

// Runs the progress modally for the device and gives its outcome (0, 14 or 15).
using LightLineProgressRunner = std::function<int(CTouchDevBase* device, CWnd* parent)>;

void SetLightLineProgressRunner(LightLineProgressRunner runner);
// The installed runner's outcome; 15 (not completed) when none is installed.
int RunLightLineProgress(CTouchDevBase* device, CWnd* parent);
