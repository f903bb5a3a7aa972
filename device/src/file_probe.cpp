/*
 * Tells whether an existing file can be opened for reading while others may still read or write
 * it.
 */
#include "device/file_probe.h"

#include "win/files.h"
#include "win/handle.h"

bool CanOpenForReading(LPCWSTR path) {
  const HANDLE probe =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  CloseHandle(probe);
  return true;
}
