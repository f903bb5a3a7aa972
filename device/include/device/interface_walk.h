#pragma once

// The walk over the present device interfaces of one interface class that both the HID link and
// the WinUSB pipe list their candidates with.
#include <functional>

#include "win/types.h"

// Opens each present interface of the class in turn (read and write, shared) and hands its path and
// handle to visit, which answers false to end the walk; the handle is closed afterwards.
// Interfaces that do not open are passed over.
void ForEachOpenInterface(const GUID& interfaceClass,
                          const std::function<bool(LPCWSTR path, HANDLE handle)>& visit);

// Opens an interface path the way the listing does.
HANDLE OpenInterfacePath(LPCWSTR path);
