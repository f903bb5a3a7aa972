/*
 * Keeps the last error per thread and turns error codes into this layer's own messages for
 * FormatMessageW. Only FORMAT_MESSAGE_FROM_SYSTEM is served; the source, language and insert
 * arguments are ignored. Codes with no wording here come out as "System error N.".
 */
#include "win/errors.h"

#include <algorithm>
#include <string>

#include "win/files.h"

namespace {
// thread_local so that one thread's failure cannot overwrite another thread's code between a call
// and its GetLastError.
thread_local DWORD gLastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
  return gLastError;
}
void SetLastError(DWORD error) {
  gLastError = error;
}

namespace {

// The layer's own wording of the codes it sets.
std::u16string systemText(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS:
      return u"The operation completed.";
    case ERROR_FILE_NOT_FOUND:
      return u"The file was not found.";
    case ERROR_PATH_NOT_FOUND:
      return u"The folder was not found.";
    case ERROR_ACCESS_DENIED:
      return u"Access to the file or folder was denied.";
    case ERROR_INVALID_HANDLE:
      return u"The handle is not valid.";
    case ERROR_NOT_ENOUGH_MEMORY:
      return u"There is not enough memory.";
    case ERROR_INVALID_DATA:
      return u"The file holds bytes that are not text; it was left as it is.";
    case ERROR_DISK_FULL:
      return u"The disk is full.";
    case ERROR_FILE_EXISTS:
    // Both codes share one wording.
    case ERROR_ALREADY_EXISTS:
      return u"The file already exists.";
    case ERROR_INVALID_PARAMETER:
      return u"A parameter is not valid.";
    case ERROR_DEVICE_NOT_CONNECTED:
      return u"The device is not connected.";
    case ERROR_CANT_RESOLVE_FILENAME:
      return u"The file's name leads through links that never end.";
    default:
      // Code 1234 gives "System error 1234.". The digits are ASCII, so each char widens to one
      // UTF-16 unit.
      return u"System error " + [code] {
        const std::string digits = std::to_string(code);
        return std::u16string(digits.begin(), digits.end());
      }() + u".";
  }
}

}  // namespace

DWORD FormatMessageW(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD /*languageId*/, LPWSTR buffer,
                     DWORD size, void* /*arguments*/) {
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string text = systemText(messageId);
  // The size must include the terminator, so a 10-unit message needs 11. When the buffer is too
  // short nothing is written; on success the returned length excludes the terminator.
  if (text.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return static_cast<DWORD>(text.size());
}
