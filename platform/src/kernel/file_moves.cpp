// Copying, renaming and deleting files with Win32's results and error codes.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "plat/paths.h"
#include "posix_error.h"
#include "win/errors.h"
#include "win/files.h"

namespace {

// Sets the thread's last error and returns FALSE, so that each failure is a single return.
BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

enum class Kind { Missing, File, Folder };

// stat follows links, so a link to a folder counts as Folder, a dangling link as Missing, and any
// stat failure as Missing.
Kind kindOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Kind::Missing;
  return S_ISDIR(info.st_mode) ? Kind::Folder : Kind::File;
}

// The checks a copy and a rename share: both paths given, the source a file, the target no
// folder. ERROR_SUCCESS when they pass; the target's kind comes back for the caller's own test.
DWORD checkPair(LPCWSTR existingFile, LPCWSTR newFile, std::filesystem::path& from, std::filesystem::path& to,
                Kind& target) {
  // A null or empty name on either side fails before any path is converted.
  if (!existingFile || !newFile || !*existingFile || !*newFile) return ERROR_INVALID_PARAMETER;
  from = plat::nativePath(std::u16string_view(existingFile));
  to = plat::nativePath(std::u16string_view(newFile));
  const Kind source = kindOf(from);
  // The missing source is reported against its own path: ERROR_FILE_NOT_FOUND when its folder
  // exists, else ERROR_PATH_NOT_FOUND.
  if (source == Kind::Missing) return plat::win32ErrorFromErrno(ENOENT, from);
  target = kindOf(to);
  // A folder on either side is refused before the caller tests whether the target exists.
  if (source == Kind::Folder || target == Kind::Folder) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

}  // namespace

BOOL CopyFileW(LPCWSTR existingFile, LPCWSTR newFile, BOOL failIfExists) {
  std::filesystem::path from, to;
  Kind target = Kind::Missing;
  if (const DWORD error = checkPair(existingFile, newFile, from, to, target)) return fail(error);
  // failIfExists refuses an existing target; without it copy_file overwrites the target.
  if (target == Kind::File && failIfExists) return fail(ERROR_FILE_EXISTS);
  std::error_code error;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  if (error) return fail(plat::win32ErrorFromErrno(error.value(), to));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR existingFile, LPCWSTR newFile, DWORD flags) {
  std::filesystem::path from, to;
  Kind target = Kind::Missing;
  if (const DWORD error = checkPair(existingFile, newFile, from, to, target)) return fail(error);
  // An existing target is replaced only with MOVEFILE_REPLACE_EXISTING, and std::rename then swaps
  // it in one step.
  if (target == Kind::File && !(flags & MOVEFILE_REPLACE_EXISTING)) return fail(ERROR_ALREADY_EXISTS);
  if (std::rename(from.c_str(), to.c_str()) != 0) return fail(plat::win32ErrorFromErrno(errno, to));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
  if (!fileName || !*fileName) return fail(ERROR_INVALID_PARAMETER);
  const auto path = plat::nativePath(std::u16string_view(fileName));
  const Kind kind = kindOf(path);
  if (kind == Kind::Missing) return fail(plat::win32ErrorFromErrno(ENOENT, path));
  if (kind == Kind::Folder) return fail(ERROR_ACCESS_DENIED);
  std::error_code error;
  // remove returns false, with an error value of 0, when nothing was removed; that value maps to
  // ERROR_GEN_FAILURE.
  if (!std::filesystem::remove(path, error)) return fail(plat::win32ErrorFromErrno(error.value(), path));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
