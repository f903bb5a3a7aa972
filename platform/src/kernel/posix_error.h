#pragma once

// The Win32 error code that the programs expect for a failed POSIX call.
#include <filesystem>

#include "win/types.h"

namespace plat {

// path is the path the failed call worked on; it tells a missing file from a missing folder.
DWORD win32ErrorFromErrno(int error, const std::filesystem::path& path = {});

}  // namespace plat
