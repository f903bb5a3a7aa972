/*
 * Reports the program's file name: the executable that /proc/self/exe links to, or that file's
 * name inside a folder given to setProgramFolder. GetModuleFileNameW returns it as a Windows path,
 * whatever module it is asked about.
 */
#include "win/module.h"

#include <algorithm>
#include <mutex>

#include "plat/paths.h"
#include "plat/program_folder.h"
#include "win/errors.h"

namespace {

std::mutex gFolderMutex;
std::filesystem::path gFolder;

std::filesystem::path executable() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  // When the link cannot be read, "/program" stands in.
  return error ? std::filesystem::path("/program") : path;
}

}  // namespace

namespace plat {

void setProgramFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(gFolderMutex);
  // A relative folder is made absolute against the current folder at the time of the call, and an
  // empty one clears the setting.
  gFolder = folder.empty() ? folder : std::filesystem::absolute(folder);
}

std::filesystem::path programFile() {
  const auto real = executable();
  std::lock_guard lock(gFolderMutex);
  return gFolder.empty() ? real : gFolder / real.filename();
}

}  // namespace plat

DWORD GetModuleFileNameW(HMODULE /*module*/, LPWSTR fileName, DWORD size) {
  // A null buffer is accepted only with size 0, which then ends in ERROR_INSUFFICIENT_BUFFER.
  if (!fileName && size > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string path = plat::windowsPath(plat::programFile());
  // The name fits only when it is shorter than size, leaving room for the terminator; the count
  // returned leaves the terminator out.
  if (path.size() < size) {
    std::copy(path.begin(), path.end(), fileName);
    fileName[path.size()] = u'\0';
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
  }
  // A name too long is cut to size - 1 characters plus a terminator, and size is returned. For
  // example, a 10-character name in a buffer of size 4 yields its first 3 characters and returns
  // 4.
  if (size > 0) {
    std::copy_n(path.begin(), size - 1, fileName);
    fileName[size - 1] = u'\0';
  }
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}
