#pragma once

// Locks as the programs use them: critical sections (re-entrant on one thread) and the named
// mutex that keeps a second instance of the programs from starting.
#include <mutex>

#include "win/handle.h"
#include "win/types.h"

// A critical section is usable from its construction on; Initialize and Delete only mark its
// life as Win32 code writes it, so initialising twice or entering after Delete cannot corrupt it.
struct CRITICAL_SECTION {
  std::recursive_mutex lock;
  DWORD spinCount = 0;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
// The spin count is kept and not used: waits block at once.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

constexpr DWORD ERROR_NOT_OWNER = 288;

// A named mutex is shared by every process of the user: when another handle (in this or another
// process) holds the name, the call returns a valid handle and sets ERROR_ALREADY_EXISTS, and
// the new handle does not own the mutex. A process's hold ends with its last handle or its death.
// An unnamed mutex is private to its handle.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);
