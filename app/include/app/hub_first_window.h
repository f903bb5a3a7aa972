#pragma once

// Which window the hub opens first, in which slot. By default the build's own first window: the
// tuning wizard (slot 12) or the monitor window (slot 0). A program started for the camera-module
// test bench asks for the viewer's connect window (slot 13) instead, before the hub starts; that
// window is made like the builds' own first windows, modeless and with no device.
void SetHubFirstWindowSlot(int slot);
// Back to the build's own first window.
void ResetHubFirstWindowSlot();
int GetHubFirstWindowSlot();
