#include "hotplug_watcher.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <thread>

#include "plat/device_change.h"
#include "udev_presence.h"
#include "udev_settle_look.h"

namespace plat {
namespace {

constexpr short kSocketFailed = POLLERR | POLLHUP | POLLNVAL;
// A socket that stays failed is made again at most once per pause, so that a machine where it
// cannot be made costs no processor.
constexpr int kRemakePauseMs = 1000;
// An overrun socket is emptied of at most this many events at once; a storm that outlasts them
// is taken by the next looks.
constexpr int kMostTakenAtOnce = 4096;

std::atomic<UdevSocketFault> injectedFault{UdevSocketFault::kNone};

// Listens for the sensors' two kinds of node; null when no monitor can be made.
udev_monitor* makeMonitor(udev* context) {
  udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
  if (monitor && udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") >= 0 &&
      udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) >= 0 &&
      udev_monitor_enable_receiving(monitor) >= 0)
    return monitor;
  if (monitor) udev_monitor_unref(monitor);
  return nullptr;
}

}  // namespace

void failUdevSocketAtNextLook(UdevSocketFault fault) {
  injectedFault = fault;
}

struct HotplugWatcher::Monitor {
  udev* context = nullptr;
  udev_monitor* monitor = nullptr;  // the watcher thread's while it runs
  bool gone = false;                // the monitor's socket failed for good (an injected fault)
  int stop = -1;                    // an eventfd: written once to end the thread
  std::atomic<bool> stopping{false};
  std::thread thread;

  Monitor() {
    context = udev_new();
    if (context) monitor = makeMonitor(context);
    if (!monitor) return;
    stop = eventfd(0, EFD_CLOEXEC);
    if (stop >= 0) thread = std::thread([this] { watch(); });
  }

  ~Monitor() {
    if (thread.joinable()) {
      stopping = true;
      const std::uint64_t one = 1;
      (void)!write(stop, &one, sizeof one);  // a counter of 1 cannot overflow: the write takes
      thread.join();
    }
    if (stop >= 0) close(stop);
    if (monitor) udev_monitor_unref(monitor);
    if (context) udev_unref(context);
  }

  void watch() {
    UdevSettleLook settleLook;
    while (!stopping) {
      pollfd fds[] = {{udev_monitor_get_fd(monitor), POLLIN, 0},
                      {stop, POLLIN, 0},
                      {settleLook.wantedFd(), POLLIN, 0},
                      {settleLook.removalsFd(), POLLIN, 0}};
      if (poll(fds, std::size(fds), settleLook.pollTimeoutMs()) < 0) {
        // Nothing to wait on (no memory for it): looked at again after a pause.
        if (errno != EINTR) pause();
        continue;
      }
      if (fds[1].revents) return;
      const short events = withInjectedFault(fds[0].revents);
      if (events & kSocketFailed) {
        if (!recover()) return;
        postDeviceChange();  // something changed that was not heard
      } else if (events & POLLIN) {
        // Every event the filter lets through is a change; the message loop makes a burst one.
        if (udev_device* device = udev_monitor_receive_device(monitor)) {
          udev_device_unref(device);
          postDeviceChange();
        }
      }
      if (settleLook.settledSinceWanted()) postDeviceChange();
    }
  }

  short withInjectedFault(short events) {
    switch (injectedFault.exchange(UdevSocketFault::kNone)) {
      case UdevSocketFault::kOverrun:
        events |= POLLERR;
        break;
      case UdevSocketFault::kGone:
        gone = true;
        break;
      case UdevSocketFault::kNone:
        break;
    }
    return gone ? POLLNVAL : events;
  }

  // The socket failed. After an overrun the first receive reports it and clears it, and the
  // events still held follow; a socket that stays failed is made again. False when told to stop
  // meanwhile.
  bool recover() {
    takeWhatIsHeld();
    while (stillFailed()) {
      if (!pause()) return false;
      if (udev_monitor* made = makeMonitor(context)) {
        udev_monitor_unref(monitor);
        monitor = made;
        gone = false;
      }
    }
    return true;
  }

  void takeWhatIsHeld() {
    int failedInARow = 0;
    for (int i = 0; i < kMostTakenAtOnce && failedInARow < 2; ++i) {
      if (udev_device* device = udev_monitor_receive_device(monitor)) {
        udev_device_unref(device);
        failedInARow = 0;
      } else {
        ++failedInARow;  // the overrun reported, or nothing more held
      }
    }
  }

  bool stillFailed() const {
    if (gone) return true;
    pollfd fd{udev_monitor_get_fd(monitor), POLLIN, 0};
    return poll(&fd, 1, 0) > 0 && (fd.revents & kSocketFailed);
  }

  // Waits the pause, or less when told to stop. False when told to stop.
  bool pause() {
    pollfd fd{stop, POLLIN, 0};
    if (poll(&fd, 1, kRemakePauseMs) < 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(kRemakePauseMs));
    return !stopping;
  }
};

HotplugWatcher::HotplugWatcher() : monitor_(std::make_unique<Monitor>()) {
  sayWhenUdevIsMissing(udevRunDirectory(), std::cerr);
}

HotplugWatcher::~HotplugWatcher() = default;

}  // namespace plat
