#include "win/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "plat/handles.h"
#include "plat/paths.h"
#include "posix_error.h"
#include "win/errors.h"

namespace {

class FileObject : public plat::KernelObject {
 public:
  explicit FileObject(int fd) : fd_(fd) {}
  ~FileObject() override { ::close(fd_); }
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool isDevicePath(std::u16string_view path) {
  return path.size() >= 4 && path[0] == u'\\' && path[1] == u'\\' && (path[2] == u'?' || path[2] == u'.') &&
         path[3] == u'\\';
}

HANDLE openDevice(std::u16string_view path) {
  auto device = plat::openDevicePath(path);
  if (!device) return INVALID_HANDLE_VALUE;
  SetLastError(ERROR_SUCCESS);
  return plat::registerHandle(std::move(device));
}

int openFlags(DWORD access, DWORD disposition) {
  const bool read = (access & GENERIC_READ) != 0;
  const bool write = (access & GENERIC_WRITE) != 0;
  int flags = O_CLOEXEC | (write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY);
  switch (disposition) {
    case CREATE_NEW:
      return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
      return flags | O_CREAT | O_TRUNC;
    case OPEN_EXISTING:
      return flags;
    case OPEN_ALWAYS:
      return flags | O_CREAT;
    case TRUNCATE_EXISTING:
      return flags | O_TRUNC;
    default:
      return -1;
  }
}

HANDLE fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*security*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
  if (!fileName || !*fileName) return fail(ERROR_PATH_NOT_FOUND);
  const std::u16string_view name(fileName);
  if (isDevicePath(name)) return openDevice(name);

  const int flags = openFlags(desiredAccess, creationDisposition);
  if (flags < 0) return fail(ERROR_INVALID_PARAMETER);
  const auto path = plat::nativePath(name);
  struct stat before {};
  const bool existed = ::stat(path.c_str(), &before) == 0;
  // A folder is not a file the programs can open.
  if (existed && S_ISDIR(before.st_mode)) return fail(ERROR_ACCESS_DENIED);

  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return fail(plat::win32ErrorFromErrno(errno, path));
  const HANDLE handle = plat::registerHandle(std::make_unique<FileObject>(fd));
  const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  SetLastError(existed && reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  auto* object = plat::lookupHandleAs<FileObject>(file);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (overlapped || (!buffer && bytesToWrite > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* bytes = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < bytesToWrite) {
    const ssize_t n = ::write(object->fd(), bytes + done, bytesToWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (bytesWritten) *bytesWritten = done;
      SetLastError(n < 0 ? plat::win32ErrorFromErrno(errno == EBADF ? EACCES : errno) : ERROR_GEN_FAILURE);
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (bytesWritten) *bytesWritten = done;
  return TRUE;
}

BOOL MakeSureDirectoryPathExists(LPCSTR dirPath) {
  if (!dirPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = plat::nativePath(std::string_view(dirPath)).string();
  const auto lastSeparator = path.rfind('/');
  if (lastSeparator == std::string::npos) return TRUE;
  const std::filesystem::path folder = path.substr(0, lastSeparator == 0 ? 1 : lastSeparator);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::error_code ignored;
  if (std::filesystem::is_directory(folder, ignored)) return TRUE;
  SetLastError(error ? plat::win32ErrorFromErrno(error.value(), folder) : ERROR_PATH_NOT_FOUND);
  return FALSE;
}
