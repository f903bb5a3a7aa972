#pragma once

// The device of the window that connects a sensor (the monitor window, the camera-module viewer's
// connect window, the tuning wizard): it runs the window's connect search, holds and polls the
// device found, and disconnects it in one order: the closing is announced (EBC_DEV_CLOSING, so
// that every window that borrows the device forgets it or closes itself), the poll stops, and the
// device is deleted a moment later, outside the handler that disconnected. "Owner" is the word the
// tree uses for that window, against the windows that borrow its device; this object is the part
// of the window that does the owning.
//
// It runs two timers on the owning window, with the same ids in every such window (kPollTimer,
// kDeleteTimer): the window uses other ids for its own timers and hands every WM_TIMER to OnTimer
// first. It reads like the std::unique_ptr of the device (get, ->, bool), so the window's own code
// reaches the device as through a plain pointer.
//
// A window that connects on a device change hands WM_DEVICECHANGE to OnDeviceChange first. A
// sensor that is unplugged and plugged in again quickly (a loose cable, a sensor that resets, a
// sensor coming back as another device) makes its changes while the window still holds the lost
// device or is in the middle of a connect, so the owner keeps them: when its connect ends without a
// device, or when it deletes a lost device, it posts the window one device change, and the window
// then looks for a sensor as it would have for the change itself. One look a kept change, so there
// is never a search without a change.
#include <functional>
#include <memory>

#include "app/device_search.h"
#include "win/types.h"

class CMsgThrower;
class CTouchDevBase;
class CWnd;

class CDeviceOwner {
 public:
  // CTouchDevBase::OnPollTimer every 10 ms while polling.
  static constexpr UINT kPollTimer = 1;
  static constexpr UINT kPollMs = 10;
  // Once, the owning window's delete period after the closing.
  static constexpr UINT kDeleteTimer = 2;

  // What the window does when the delay is over: before runs while the device is still there (what
  // must not outlive it goes), after once it is gone. Either may be empty.
  struct DeleteHooks {
    std::function<void()> before;
    std::function<void()> after;
  };

  // The window carries the timers; the thrower (the window itself) announces the closing, so the
  // window is the event's sender. deleteMs: how long the device stays after the closing.
  CDeviceOwner(CWnd& window, CMsgThrower& thrower, UINT deleteMs, DeleteHooks hooks = {});
  // A device still held goes without an announcement: the windows decide at their end who still
  // needs one (DeleteNow).
  ~CDeviceOwner();
  CDeviceOwner(const CDeviceOwner&) = delete;
  CDeviceOwner& operator=(const CDeviceOwner&) = delete;

  CTouchDevBase* get() const { return m_device.get(); }
  CTouchDevBase* operator->() const { return m_device.get(); }
  CTouchDevBase& operator*() const { return *m_device; }
  explicit operator bool() const { return m_device != nullptr; }

  // The window's whole connect, from before its search until it ends with a device in service or
  // without one (the search found none, or its start failed and the device was deleted). A change
  // meanwhile is kept; a connect that ends without a device after one posts the window one device
  // change.
  void BeginConnect();
  void EndConnect();
  bool IsConnecting() const { return m_connecting; }
  // Runs the search and holds the device it found (not yet polled). kOpenAlreadyHeld, without a
  // search, while a device is held.
  DeviceSearchResult Connect(const DeviceSearch& search);
  // The device is in service from here (its streaming switch is done): what changed until now was
  // the connect's own (the sensor re-enumerates for streaming) and is dropped; a change from now on
  // is kept until the device goes.
  void MarkInService();
  // Polls the device, which is in service from here if it was not yet.
  void StartPolling();
  // The window's WM_DEVICECHANGE (DBT_DEVNODES_CHANGED): true when the window looks for a sensor
  // now, since it holds none and no connect runs. Otherwise the change is kept, once.
  bool OnDeviceChange();
  // The disconnect: announces the closing, stops the poll and deletes the device deleteMs later.
  // Nothing without a device. A repeated call announces again and starts the period anew.
  void Close();
  // Between Close and the delayed delete.
  bool IsClosing() const { return m_closing; }
  // Deletes the device at once and stops both timers: after a failed start (nothing borrows the
  // device yet) or at the window's end. With announce, a closing not yet announced is announced
  // first.
  void DeleteNow(bool announce = false);

  // The window's WM_TIMER: true when the timer was the poll or the delayed delete. After the delete
  // of a lost device, a device change kept meanwhile reaches the window again (WM_DEVICECHANGE).
  bool OnTimer(UINT_PTR id);

 private:
  void AnnounceClosing();
  void KillTimers();
  // The window looks for a sensor as for a change from the bus, after the handler that runs now.
  void PostChange();
  // Lets go of the device and of what was known about it.
  void Forget();

  CWnd& m_window;
  CMsgThrower& m_thrower;
  UINT m_deleteMs;
  DeleteHooks m_hooks;
  std::unique_ptr<CTouchDevBase> m_device;
  bool m_closing = false;
  bool m_connecting = false;
  bool m_inService = false;
  // A device change came while a connect ran or a device was held.
  bool m_changeKept = false;
};
