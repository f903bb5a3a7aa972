#pragma once

// Device arrival and removal cross from the device bus (which knows nothing of windows) to the
// window layer (which turns them into WM_DEVICECHANGE for every top-level window) through this
// one hook. The virtual bus changes on the UI thread and notifies at once; the real bus learns of
// changes on a watcher thread of its own and posts them, and the UI thread's message loop
// delivers what was posted, waking from an idle wait for it.
#include <functional>

namespace plat {

// The window layer installs the listener; an empty function removes it.
void setDeviceChangeListener(std::function<void()> listener);
// Called by the device bus, on the UI thread, after a device appeared, vanished or re-enumerated.
void notifyDeviceChange();

// From any thread: a change for the UI thread, which is woken if its loop idles.
void postDeviceChange();
// On the UI thread (the message loop): the changes posted since the last call, notified as one
// (as a burst of device node changes is one look for the windows). True when there was one.
bool deliverPostedDeviceChanges();
// How postDeviceChange wakes a loop that idles in a wait of its own (the presenter's Qt wait);
// called from the posting thread. An empty function removes it.
void setDeviceChangeWaker(std::function<void()> wake);

}  // namespace plat
