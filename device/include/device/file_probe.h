#pragma once

// Whether a file can be read, for readers that do nothing without their file.
#include "win/types.h"

// Whether the file can be opened for reading (the handle is closed again at once).
bool CanOpenForReading(LPCWSTR path);
