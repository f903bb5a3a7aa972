#pragma once

// Named kernel objects (the single-instance mutex) live as lock files in one folder, so that
// every process of the user sees the same names. Tests move the folder into their sandbox so
// that parallel runs and a running program do not see each other.
#include <filesystem>

namespace plat {

// An empty path restores the default ($XDG_RUNTIME_DIR, else the temporary folder).
void setNamedObjectFolder(const std::filesystem::path& folder);
std::filesystem::path namedObjectFolder();

}  // namespace plat
