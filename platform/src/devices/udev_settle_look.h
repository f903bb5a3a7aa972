#pragma once

// A refusal found while udev was still at work (udev_presence.h) is looked at again once udev has
// settled: the node may only be waiting for the access udev's rules give it. The search that found
// it may have been the last one a change started, so the hot-plug watcher's thread posts one more
// device change then (plat/device_change.h), on which the windows that connect on a change search
// again. udev removes its queue file when its queue is empty: the watcher hears the removal from
// inotify, and looks again after a short pause besides (inotify may be out of watches).
namespace plat {

// From any thread: one device change is wanted once udev has settled.
void lookAgainWhenUdevSettles();

// The watcher's side: what its poll waits on, and whether a wanted change is due.
class UdevSettleLook {
 public:
  UdevSettleLook();
  ~UdevSettleLook();
  UdevSettleLook(const UdevSettleLook&) = delete;
  UdevSettleLook& operator=(const UdevSettleLook&) = delete;

  // Readable when a change was wanted meanwhile; -1 when it cannot be made.
  int wantedFd() const { return wanted_; }
  // Readable when something was removed from udev's run directory (watched while a change is
  // wanted); -1 when it cannot be made.
  int removalsFd() const { return removals_; }
  // How long the watcher's poll may wait: for ever while no change is wanted, else the pause.
  int pollTimeoutMs() const;
  // After each wake-up of the watcher: true once when a change is wanted and udev has settled.
  bool settledSinceWanted();

 private:
  void watchRunDirectory(bool watch);

  int wanted_ = -1;    // an eventfd, written by lookAgainWhenUdevSettles
  int removals_ = -1;  // an inotify descriptor
  int watch_ = -1;     // its watch of udev's run directory while a change is wanted
};

}  // namespace plat
