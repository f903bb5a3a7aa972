#include "udev_settle_look.h"

#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "udev_presence.h"

namespace plat {
namespace {

// udev usually settles within a few hundred milliseconds; inotify tells it at once, this pause only
// when inotify cannot.
constexpr int kPauseMs = 250;

std::atomic<bool> wanted{false};
std::mutex lookMutex;
int watcherWantedFd = -1;  // the running watcher's, under lookMutex

void drain(int fd) {
  if (fd < 0) return;
  char buffer[4096];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

void lookAgainWhenUdevSettles() {
  wanted = true;
  std::lock_guard lock(lookMutex);
  const std::uint64_t one = 1;
  if (watcherWantedFd >= 0) (void)!write(watcherWantedFd, &one, sizeof one);
}

UdevSettleLook::UdevSettleLook()
    : wanted_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), removals_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
  std::lock_guard lock(lookMutex);
  watcherWantedFd = wanted_;
}

UdevSettleLook::~UdevSettleLook() {
  {
    std::lock_guard lock(lookMutex);
    if (watcherWantedFd == wanted_) watcherWantedFd = -1;
  }
  if (removals_ >= 0) close(removals_);
  if (wanted_ >= 0) close(wanted_);
}

int UdevSettleLook::pollTimeoutMs() const {
  return wanted ? kPauseMs : -1;
}

bool UdevSettleLook::settledSinceWanted() {
  drain(wanted_);
  drain(removals_);
  if (!wanted) {
    watchRunDirectory(false);
    return false;
  }
  // Watched before the look, so that a removal right after it is heard.
  watchRunDirectory(true);
  if (udevIsAtWork(udevRunDirectory()) || !wanted.exchange(false)) return false;
  watchRunDirectory(false);
  return true;
}

void UdevSettleLook::watchRunDirectory(bool watch) {
  if (removals_ < 0 || watch == (watch_ >= 0)) return;
  if (watch) {
    watch_ = inotify_add_watch(removals_, udevRunDirectory().c_str(), IN_DELETE | IN_MOVED_FROM);
  } else {
    inotify_rm_watch(removals_, watch_);
    watch_ = -1;
  }
}

}  // namespace plat
