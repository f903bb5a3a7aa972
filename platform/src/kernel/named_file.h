#pragma once

// The file a save writes when it is given a name that may be a link.
#include <filesystem>
#include <optional>

namespace plat {

// The name itself unless it is a link; for a link, the end of its chain of links, each read
// relative to the folder it lies in, whether or not a file is there, so that a save through a link
// whose file is missing makes that file, as an editor saving through it does. Nothing, with errno
// set, when the chain cannot be followed: ELOOP for one that comes round to itself or runs longer
// than the system follows in one name.
std::optional<std::filesystem::path> fileNamedBy(const std::filesystem::path& name);

}  // namespace plat
