#pragma once

// Device and window events, broadcast synchronously on the UI thread to every subscriber.
#include "win/collections.h"
#include "win/sync.h"
#include "win/types.h"

class CMsgThrower;
class CTouchDevBase;
class CWnd;

enum BroadcastEventNumber : int {
  EBC_DEV_CLOSING = 1,
  EBC_DEV_LOST = 2,
  EBC_DEV_GOT_2D1D_LINES = 3,
  EBC_DEV_GOT_SINGLE_LINE = 4,
  EBC_REF_TRACKING_ON = 5,
  EBC_REF_TRACKING_OFF = 6,
  EBC_DEV_GOT_REF_LINES = 7,
  EBC_MLVL_CHANGED = 8,
  EBC_DLVL_SH_CHANGED = 9,
  EBC_LINE_RANGE_CHANGED = 10,
  EBC_PEAK_RECORD_CHANGED = 11,
  EBC_TOUCH_DATA = 12,
  EBC_TOUCH_RELEASED = 13,
  EBC_PARAMS_UPDATED = 14,
  EBC_THERM_CHANGED = 15,
  EBC_CAM_PARAMS_CHANGED = 16,
  EBC_CALC_DONE = 17,
  EBC_2D_LINE_EXTRACTED = 18,
  EBC_VIEWER_OPENED = 19,
  EBC_VIEWER_CLOSED = 20,
};

// Lives on the thrower's stack for the length of the broadcast: a handler copies what it keeps.
struct BroadcastEvent {
  static constexpr int kAllCameras = 255;

  BroadcastEvent() { Clear(); }
  // Every field zero, then the camera "all".
  void Clear();

  CMsgThrower* sender;
  CTouchDevBase* device;
  int camera;
  int line;        // 1-based row number of a 2D row, else 0
  BYTE status[5];  // per-camera status bytes of a line frame
  BYTE* data;      // the event's line buffer, or null
};

// The mixin of everything that throws or takes events.
class CMsgThrower {
 public:
  CMsgThrower() = default;
  virtual ~CMsgThrower();
  CMsgThrower(const CMsgThrower&) = delete;
  CMsgThrower& operator=(const CMsgThrower&) = delete;

  virtual void OnBroadcast(int eventNumber, BroadcastEvent* record);

  // Both are harmless when repeated or when no broadcaster is registered.
  void Subscribe();
  void Unsubscribe();
  // Stamps this object as the record's sender and broadcasts; returns how many subscribers were
  // visited (0 when throwing is off or no broadcaster is registered).
  int Throw(int eventNumber, BroadcastEvent* record);

  static bool IsFromDevice(const CTouchDevBase* device, const BroadcastEvent* record) {
    return device && record && record->device == device;
  }
  // Posts to the hub (the registered post target, else the application's main window); FALSE
  // when there is neither.
  static BOOL PostToMain(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  int m_subscribed = 0;
  int m_throwingEnabled = 1;
};

class CBroadCaster {
 public:
  CBroadCaster();
  virtual ~CBroadCaster();
  CBroadCaster(const CBroadCaster&) = delete;
  CBroadCaster& operator=(const CBroadCaster&) = delete;

  // The lock guards the list against a second thread; the UI thread may re-enter it.
  void EnableLock(BOOL on);
  int Broadcast(int eventNumber, BroadcastEvent* record);
  int Add(CMsgThrower* thrower);
  int Remove(CMsgThrower* thrower);
  void RemoveAll();

 private:
  class Guard;

  // Drops the entries blanked while a walk ran.
  void Compact();
  int LiveCount() const;

  CPtrArray m_subscribers;  // null entries: left during a walk that has not ended yet
  int m_walks = 0;          // broadcasts under way (handlers may throw nested events)
  int m_lockEnabled = 0;
  CRITICAL_SECTION m_lock;
};

// Registers the one broadcaster of the run and empties its list (null unregisters).
void SetBroadCaster(CBroadCaster* broadcaster);
// Registers the window PostToMain posts to (null unregisters).
void SetThrowerPostTarget(CWnd* window);
