/*
 * Critical sections map onto the section's own lock member. The spin count is stored but not read
 * here, and deletion does nothing.
 */
#include "win/sync.h"

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  section->spinCount = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount) {
  section->spinCount = spinCount;
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  section->lock.lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  section->lock.unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION /*section*/) {}
