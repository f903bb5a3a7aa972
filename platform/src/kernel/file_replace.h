#pragma once

// Replacing a file's bytes whole, the one way the profile functions change a file: from a single
// write or from the commit of a ProfileWriteScope.
#include <filesystem>
#include <string_view>

#include "plat/profile_write_scope.h"

namespace plat {

// The new bytes go to a new file in the old one's folder, which is flushed to the disk and then put
// in place by one rename over the old file (or one link where there was none), and the folder is
// flushed; so whenever the program stops, the disk holds the old file or the new one. The new file
// has no name until it is complete where the file system allows; where it does not, its name
// carries the process, and a later save of the file removes it once that process is gone. A path
// that is a link replaces the file at the end of its links, or makes it where none is. A failure
// leaves the old file as it was and sets the last error; nothing throws.
ReplaceResult replaceFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace plat
