#include "win/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string_view>

#include "file_io.h"
#include "plat/handles.h"
#include "plat/paths.h"
#include "posix_error.h"
#include "win/errors.h"

namespace {

// Owns one descriptor: the destructor closes it, and copying is deleted so that it is closed only
// once.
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

// openDevicePath sets the last error itself when it fails; on success the device object is
// registered and the last error cleared.
HANDLE openDevice(std::u16string_view path) {
  auto device = plat::openDevicePath(path);
  if (!device) return INVALID_HANDLE_VALUE;
  SetLastError(ERROR_SUCCESS);
  return plat::registerHandle(std::move(device));
}

// GENERIC_READ with GENERIC_WRITE gives O_RDWR, GENERIC_WRITE alone O_WRONLY, and anything else,
// access 0 included, O_RDONLY. An unknown disposition gives -1, which CreateFileW reports as
// ERROR_INVALID_PARAMETER.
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
  // A null or empty name fails with ERROR_PATH_NOT_FOUND.
  if (!fileName || !*fileName) return fail(ERROR_PATH_NOT_FOUND);
  const std::u16string_view name(fileName);
  if (isDevicePath(name)) return openDevice(name);

  const int flags = openFlags(desiredAccess, creationDisposition);
  if (flags < 0) return fail(ERROR_INVALID_PARAMETER);
  const auto path = plat::nativePath(name);
  struct stat before {};
  // Whether the file was there is taken before the open, because it decides the last error set on
  // success.
  const bool existed = ::stat(path.c_str(), &before) == 0;
  // Only a regular file is a file the programs can open: a folder, a FIFO or a device is not
  // (an open of a FIFO would wait for ever for its other end).
  if (existed && !S_ISREG(before.st_mode)) return fail(ERROR_ACCESS_DENIED);

  // Writing into a file the user may not write (or that is read-only for everyone, as with the
  // read-only attribute) is refused.
  if (existed && (flags & (O_WRONLY | O_RDWR)) && !plat::io::mayWrite(path)) return fail(ERROR_ACCESS_DENIED);
  // Opened without waiting, in case the name became something else since the look above.
  const int fd = plat::io::open(path, flags | O_NONBLOCK, 0666);
  // A CREATE_NEW over an existing file fails here with EEXIST, which maps to ERROR_FILE_EXISTS.
  if (fd < 0) return fail(plat::win32ErrorFromErrno(errno, path));
  struct stat opened {};
  // The descriptor's own fstat confirms that what was opened is a regular file, whatever the name
  // pointed to at the earlier stat.
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return fail(ERROR_ACCESS_DENIED);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const HANDLE handle = plat::registerHandle(std::make_unique<FileObject>(fd));
  // Only CREATE_ALWAYS and OPEN_ALWAYS report ERROR_ALREADY_EXISTS on success when the file was
  // there; every other success clears the last error.
  const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  SetLastError(existed && reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped) {
  // Zeroed first, so every failure reports no bytes written.
  if (bytesWritten) *bytesWritten = 0;
  auto* object = plat::lookupHandleAs<FileObject>(file);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Overlapped writes are refused, and a null buffer is accepted only for a write of zero bytes.
  if (overlapped || (!buffer && bytesToWrite > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!plat::io::writeAll(object->fd(), std::string_view(static_cast<const char*>(buffer), bytesToWrite))) {
    // A write through a descriptor opened read-only fails with EBADF, reported here as
    // ERROR_ACCESS_DENIED rather than as an invalid handle.
    SetLastError(plat::win32ErrorFromErrno(errno == EBADF ? EACCES : errno));
    return FALSE;
  }
  // writeAll writes every byte or fails, so the whole count is reported.
  if (bytesWritten) *bytesWritten = bytesToWrite;
  return TRUE;
}

BOOL CopyFileW(LPCWSTR existingFile, LPCWSTR newFile, BOOL failIfExists) {
  if (!existingFile || !newFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto from = plat::nativePath(std::u16string_view(existingFile));
  const auto to = plat::nativePath(std::u16string_view(newFile));
  // The whole source is read into memory before the target is opened.
  std::ifstream in(from, std::ios::binary);
  std::error_code ignored;
  // Any failure to open the source reads as not found; a folder is told apart by is_directory and
  // refused with ERROR_ACCESS_DENIED.
  if (!in || std::filesystem::is_directory(from, ignored)) {
    SetLastError(in ? ERROR_ACCESS_DENIED : plat::win32ErrorFromErrno(ENOENT, from));
    return FALSE;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!plat::io::mayWrite(to)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // With failIfExists, O_EXCL makes an existing target fail with EEXIST, which maps to
  // ERROR_FILE_EXISTS; otherwise the target is truncated.
  const int fd = plat::io::open(to, O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC), 0666);
  if (fd < 0) {
    SetLastError(plat::win32ErrorFromErrno(errno, to));
    return FALSE;
  }
  bool ok = plat::io::writeAll(fd, bytes.str());
  // errno is saved before the close, so a write error is not replaced by the close's; a close
  // failure counts only when the write succeeded.
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) SetLastError(plat::win32ErrorFromErrno(error, to));
  return ok ? TRUE : FALSE;
}

BOOL MoveFileExW(LPCWSTR existingFile, LPCWSTR newFile, DWORD flags) {
  if (!existingFile || !newFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto from = plat::nativePath(std::u16string_view(existingFile));
  const auto to = plat::nativePath(std::u16string_view(newFile));
  std::error_code ignored;
  if (std::filesystem::exists(to, ignored)) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    // An existing target is replaced only if it is no folder and the user may write it.
    if (std::filesystem::is_directory(to, ignored) || !plat::io::mayWrite(to)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  if (plat::io::rename(from, to) != 0) {
    // ENOENT is mapped against the source path, every other error against the target.
    SetLastError(plat::win32ErrorFromErrno(errno, errno == ENOENT ? from : to));
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto path = plat::nativePath(std::u16string_view(fileName));
  std::error_code ignored;
  // A folder, or an existing file the user may not write, is refused before any unlink.
  if (std::filesystem::is_directory(path, ignored) ||
      (std::filesystem::exists(path, ignored) && !plat::io::mayWrite(path))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (plat::io::unlink(path) != 0) {
    SetLastError(plat::win32ErrorFromErrno(errno, path));
    return FALSE;
  }
  return TRUE;
}

// Creates every folder above the last separator; what follows it is taken as a file name and not
// created. For example, "a\b\c.txt" creates "a/b", "a\b\" creates "a/b", and a name with no
// separator succeeds at once.
BOOL MakeSureDirectoryPathExists(LPCSTR dirPath) {
  if (!dirPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = plat::nativePath(std::string_view(dirPath)).string();
  const auto lastSeparator = path.rfind('/');
  if (lastSeparator == std::string::npos) return TRUE;
  // A separator at index 0 keeps "/" itself as the folder.
  const std::filesystem::path folder = path.substr(0, lastSeparator == 0 ? 1 : lastSeparator);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::error_code ignored;
  // Success is judged by the folder existing afterwards, so an error from create_directories is
  // reported only when the folder is still missing.
  if (std::filesystem::is_directory(folder, ignored)) return TRUE;
  SetLastError(error ? plat::win32ErrorFromErrno(error.value(), folder) : ERROR_PATH_NOT_FOUND);
  return FALSE;
}
