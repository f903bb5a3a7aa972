#pragma once

// Closing kernel handles (files, mutexes, device interfaces), and the security attributes that
// the creating calls accept. The layer has no security descriptors: callers pass null.
#include "win/types.h"

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Closes any handle of the kernel handle table; FALSE with ERROR_INVALID_HANDLE for an unknown
// or already closed one.
BOOL CloseHandle(HANDLE handle);
