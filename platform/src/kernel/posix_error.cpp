/*
 * Maps an errno value to a Win32 error code. The path matters only for ENOENT, where it tells a
 * missing file from a missing folder.
 */
#include "posix_error.h"

#include <cerrno>

#include "win/errors.h"
#include "win/files.h"

namespace plat {

DWORD win32ErrorFromErrno(int error, const std::filesystem::path& path) {
  switch (error) {
    case ENOENT: {
      std::error_code ignored;
      const auto parent = path.parent_path();
      // For example, "a/b/c" gives ERROR_FILE_NOT_FOUND when "a/b" is a folder, and
      // ERROR_PATH_NOT_FOUND when it is not; a bare name with no parent always gives
      // ERROR_FILE_NOT_FOUND.
      return parent.empty() || std::filesystem::is_directory(parent, ignored) ? ERROR_FILE_NOT_FOUND
                                                                              : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
      return ERROR_PATH_NOT_FOUND;
    case ELOOP:
      return ERROR_CANT_RESOLVE_FILENAME;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    // Every value not listed, 0 included, becomes ERROR_GEN_FAILURE.
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace plat
