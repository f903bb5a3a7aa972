#pragma once

// Disk trouble on request, for tests of what the programs do when a save cannot be completed: the
// layer's file functions (files, profile writes, copies and moves) then fail as they do on a full
// disk or in a folder the user may not write to, whoever runs the test.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace plat {

// The bytes the disk still takes; a write beyond them stores what fits and fails with the
// disk-full error. Nothing: no limit (the default).
void setFreeDiskSpace(std::optional<std::uint64_t> bytes);
// Files cannot be created in, removed from or moved into this folder (access denied). Nothing: no
// such folder (the default).
void setReadOnlyFolder(std::optional<std::filesystem::path> folder);

}  // namespace plat
