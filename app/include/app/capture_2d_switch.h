#pragma once

// The "2D" boxes of the waveform windows and the quad data view: the device's 2D image capture on,
// or off again with the windows that only live on 2D rows closed first.
class CTouchDevBase;

void SwitchCapture2D(CTouchDevBase& device, int on);
