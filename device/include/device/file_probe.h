#pragma once

#include "win/types.h"

// Whether the file can be opened for reading (the handle is closed again at once).
bool CanOpenForReading(LPCWSTR path);
