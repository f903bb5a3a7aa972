#pragma once

// Replacing a file's bytes whole, the one way the profile functions change a file: from a single
// write or from the commit of a ProfileWriteScope.
#include <filesystem>
#include <string_view>

#include "plat/profile_write_scope.h"

namespace plat {

// The new bytes go to a temporary file beside the old one, which is flushed to the disk and then
// renamed over it, and the folder is flushed; so whenever the program stops, the disk holds the
// old file or the new one. A failure leaves the old file as it was and sets the last error.
ReplaceResult replaceFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace plat
