#pragma once

// HID interfaces of the machine through hidapi's hidraw backend.
#include <memory>
#include <string>
#include <vector>

#include "device_backend.h"
#include "interface_path.h"

namespace plat {

std::vector<std::u16string> realHidInterfacePaths();
std::unique_ptr<KernelObject> openRealHid(const InterfacePath& path);

}  // namespace plat
