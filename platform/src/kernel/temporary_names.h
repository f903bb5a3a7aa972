#pragma once

// The name a save gives its new file where the file must have one before it is put in place, and
// the removal of such names that saves which stopped halfway left beside the file.
#include <filesystem>

namespace plat {

// "<file>.tmp<pid>": the saving process is in the name, so that a later save can tell whether it
// still runs.
std::filesystem::path temporaryNameOf(const std::filesystem::path& file);

// Removes the temporary names of `file` whose process is gone, and those of this process, whose
// saves run one at a time, so that a save of its own that stopped left them. A name another
// running process holds stays, as does every other entry of the folder. A name without a file
// name (a folder's) removes nothing.
void removeLeftoversOf(const std::filesystem::path& file);

}  // namespace plat
