#pragma once

// Device arrival and removal cross from the device bus (which knows nothing of windows) to the
// window layer (which turns them into WM_DEVICECHANGE for every top-level window) through this
// one hook.
#include <functional>

namespace plat {

// The window layer installs the listener; an empty function removes it.
void setDeviceChangeListener(std::function<void()> listener);
// Called by the device bus, on the UI thread, after a device appeared, vanished or re-enumerated.
void notifyDeviceChange();

}  // namespace plat
