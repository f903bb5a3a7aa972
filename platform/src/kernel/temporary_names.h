#pragma once

// The names a save gives its new file where the file must have one before it is put in place, and
// the removal of such names that saves which stopped halfway left beside the file.
#include <filesystem>
#include <functional>
#include <optional>

namespace plat {

// Makes a temporary name of `file` in its folder with `make`, which makes the name and gives 0, or
// -1 with errno set. The names are "<file>.tmp<pid>", then "<file>.tmp<pid>.<n>" from n = 1 on,
// the saving process in each so that a later save can tell whether it still runs; where such a
// name would pass what the folder takes in one name, "<file>" is the start of the file's name, cut
// between characters, and a short tail drawn from the whole name. A name in the way is removed
// first when it is a leftover of ours (a regular file of this process, whose saves run one at a
// time); anything else there (a link, a folder, another's file) stays and the next name is tried.
// The name made, or nothing with errno set.
std::optional<std::filesystem::path> makeTemporaryName(
    const std::filesystem::path& file, const std::function<int(const std::filesystem::path&)>& make);

// Removes the temporary names of `file` whose process is gone, and those of this process, whose
// saves run one at a time, so that a save of its own that stopped left them. Only regular files
// under a name made from this file's own name go: a name another running process holds stays, as
// does every other entry of the folder. A name without a file name (a folder's) removes nothing.
void removeLeftoversOf(const std::filesystem::path& file);

}  // namespace plat
