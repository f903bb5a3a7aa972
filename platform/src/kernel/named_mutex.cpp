#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "plat/handles.h"
#include "plat/named_objects.h"
#include "plat/utf8.h"
#include "posix_error.h"
#include "win/errors.h"
#include "win/sync.h"

namespace {

std::mutex gFolderMutex;
std::filesystem::path gFolder;

// Closes a descriptor when it leaves scope; closing it also ends its flock.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

class MutexObject : public plat::KernelObject {
 public:
  explicit MutexObject(FileDescriptor nameLock) : nameLock_(std::move(nameLock)) {}

  void take() {
    std::lock_guard lock(mutex_);
    owner_ = std::this_thread::get_id();
    ++count_;
  }

  bool release() {
    std::lock_guard lock(mutex_);
    if (count_ == 0 || owner_ != std::this_thread::get_id()) return false;
    --count_;
    return true;
  }

 private:
  FileDescriptor nameLock_;  // a shared flock on the name's lock file while the handle lives
  std::mutex mutex_;
  std::thread::id owner_;
  int count_ = 0;
};

int flockRetrying(int fd, int operation) {
  int result;
  do result = ::flock(fd, operation);
  while (result != 0 && errno == EINTR);
  return result;
}

// File names carry the object name percent-encoded, so any name maps to one plain file name; the
// user id keeps users apart when the folder is the shared temporary folder.
std::string lockFileStem(LPCWSTR name) {
  const std::string utf8 = plat::toUtf8(name);
  const QByteArray encoded = QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size())).toPercentEncoding();
  return "plat-mutex-" + std::to_string(::getuid()) + "-" + encoded.toStdString();
}

// Every holder of a name keeps a shared lock on the name's lock file; a newcomer that can lock it
// exclusively is the first. The guard file makes the test and the downgrade to a shared lock one
// step for all processes.
std::optional<FileDescriptor> lockName(LPCWSTR name, bool& existed) {
  const auto base = plat::namedObjectFolder() / lockFileStem(name);
  const auto guardPath = std::filesystem::path(base.string() + ".guard");
  const auto lockPath = std::filesystem::path(base.string() + ".lock");
  FileDescriptor guard(::open(guardPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!guard.valid() || flockRetrying(guard.get(), LOCK_EX) != 0) {
    SetLastError(plat::win32ErrorFromErrno(errno, guardPath));
    return std::nullopt;
  }
  FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!lock.valid()) {
    SetLastError(plat::win32ErrorFromErrno(errno, lockPath));
    return std::nullopt;
  }
  existed = flockRetrying(lock.get(), LOCK_EX | LOCK_NB) != 0;
  if (flockRetrying(lock.get(), LOCK_SH) != 0) {
    SetLastError(plat::win32ErrorFromErrno(errno, lockPath));
    return std::nullopt;
  }
  return lock;
}

}  // namespace

namespace plat {

void setNamedObjectFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(gFolderMutex);
  gFolder = folder;
}

std::filesystem::path namedObjectFolder() {
  {
    std::lock_guard lock(gFolderMutex);
    if (!gFolder.empty()) return gFolder;
  }
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) return runtime;
  return std::filesystem::temp_directory_path();
}

}  // namespace plat

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES /*security*/, BOOL initialOwner, LPCWSTR name) {
  bool existed = false;
  FileDescriptor nameLock;
  if (name && *name) {
    auto locked = lockName(name, existed);
    if (!locked) return nullptr;
    nameLock = std::move(*locked);
  }
  auto mutex = std::make_unique<MutexObject>(std::move(nameLock));
  // Win32 ignores the initial owner when the named mutex already existed.
  if (initialOwner && !existed) mutex->take();
  const HANDLE handle = plat::registerHandle(std::move(mutex));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReleaseMutex(HANDLE handle) {
  auto* mutex = plat::lookupHandleAs<MutexObject>(handle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!mutex->release()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}
