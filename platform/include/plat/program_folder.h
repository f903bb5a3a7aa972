#pragma once

// Where the programs believe they are installed. Tests redirect the folder into a sandbox, so
// that the settings file and the result folders the programs put next to themselves land there.
#include <filesystem>

namespace plat {

// An empty path restores the folder of the running executable.
void setProgramFolder(const std::filesystem::path& folder);
// The program file: the executable's own name inside the program folder.
std::filesystem::path programFile();

}  // namespace plat
