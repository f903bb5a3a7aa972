#include "hotplug_watcher.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <thread>

#include "plat/device_change.h"

namespace plat {

struct HotplugWatcher::Monitor {
  udev* context = nullptr;
  udev_monitor* monitor = nullptr;
  int stop = -1;  // an eventfd: written once to end the thread
  std::thread thread;

  Monitor() {
    context = udev_new();
    if (context) monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0)
      return;
    stop = eventfd(0, EFD_CLOEXEC);
    if (stop >= 0) thread = std::thread([this] { watch(); });
  }

  ~Monitor() {
    if (thread.joinable()) {
      const std::uint64_t one = 1;
      (void)!write(stop, &one, sizeof one);  // a counter of 1 cannot overflow: the write takes
      thread.join();
    }
    if (stop >= 0) close(stop);
    if (monitor) udev_monitor_unref(monitor);
    if (context) udev_unref(context);
  }

  void watch() {
    pollfd fds[] = {{udev_monitor_get_fd(monitor), POLLIN, 0}, {stop, POLLIN, 0}};
    for (;;) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // A monitor that broke is not watched any more, rather than spun on.
      if (fds[1].revents || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) return;
      if (!(fds[0].revents & POLLIN)) continue;
      // Every event the filter lets through is a change; the message loop makes a burst one.
      if (udev_device* device = udev_monitor_receive_device(monitor)) {
        udev_device_unref(device);
        postDeviceChange();
      }
    }
  }
};

HotplugWatcher::HotplugWatcher() : monitor_(std::make_unique<Monitor>()) {}

HotplugWatcher::~HotplugWatcher() = default;

}  // namespace plat
