#pragma once

// COM task memory, the allocator the programs use for blocks they hand between functions.
#include "win/types.h"

// Null when the memory cannot be had; a request of 0 bytes still gives a block to free.
LPVOID CoTaskMemAlloc(SIZE_T size);
// Accepts null.
void CoTaskMemFree(LPVOID block);
