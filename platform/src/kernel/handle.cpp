/*
 * Closes a handle through the handle table; an unknown handle fails with ERROR_INVALID_HANDLE.
 */
#include "win/handle.h"

#include "plat/handles.h"
#include "win/errors.h"

BOOL CloseHandle(HANDLE handle) {
  if (plat::closeHandle(handle)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
