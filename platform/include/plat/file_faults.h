#pragma once

// Disk trouble on request, for tests of what the programs do when a save cannot be completed: the
// layer's file functions (files, profile writes, copies and moves) then fail as they do on a full
// disk or in a folder the user may not write to, whoever runs the test, or stop reaching the disk
// as when the program is killed. The changes that reached the disk are counted, so that a test can
// see what a save asked of it.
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
// The disk takes this many more changes (a file created or emptied, a write, a flush, a file's
// permissions given, a link, a rename, a removal), then none: every later one fails with an input/output
// error and changes nothing, so the disk keeps exactly what a program killed at that moment
// leaves. Nothing: no limit (the default).
void setDiskChangesLeft(std::optional<std::uint64_t> changes);
// The file system has no unnamed temporary files, as some network and user-space file systems
// have none: a save then names its temporary file from the start. False: the disk's own answer
// (the default).
void setUnnamedFilesRefused(bool refused);

// The changes that reached the disk since the program started: all of them, and of them the
// flushes (of a file or a folder) and the placements: the renames, and the links that give a
// complete file the name it is saved under where no file had it.
struct DiskChanges {
  std::uint64_t all = 0;
  std::uint64_t flushes = 0;
  std::uint64_t placements = 0;
};
DiskChanges diskChanges();

}  // namespace plat
