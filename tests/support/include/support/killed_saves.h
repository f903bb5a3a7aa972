#pragma once

// Saves killed at every step: the disk stops taking changes after n of them (plat/file_faults.h),
// which leaves on it what a program killed at that moment leaves, and the saved file must then
// hold its old bytes or those of a whole save, never a mix, and nothing may stay beside it.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plat/file_faults.h"
#include "support/temp_folder.h"

namespace test_support {

// The file as it was before each save: these bytes, or no file.
inline void restoreFile(const std::filesystem::path& file, const std::optional<std::string>& bytes) {
  if (bytes)
    writeBytes(file, *bytes);
  else
    std::filesystem::remove(file);
}

// A process id that no running process has: that of a child that has ended.
inline pid_t goneProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A temporary name of this process made the name a process that has ended would have given it:
// the digits after its last ".tmp" are that process's id. Whatever the save put around them (a
// cut name before, a count after) stays as it was. A name without ".tmp" is no temporary name:
// it is given back as it is.
inline std::filesystem::path asLeftByGoneProcess(const std::filesystem::path& temporary) {
  const std::string name = temporary.filename().string();
  const std::size_t mark = name.rfind(".tmp");
  if (mark == std::string::npos) return temporary;
  const std::size_t digits = mark + 4;
  const std::size_t end = name.find_first_not_of("0123456789", digits);
  const std::string rest = end == std::string::npos ? std::string() : name.substr(end);
  return temporary.parent_path() / (name.substr(0, digits) + std::to_string(goneProcessId()) + rest);
}

// Runs `save` (which says whether it succeeded) whole from `before` to learn the bytes it leaves
// and the changes it makes, then again from `before` killed after every number of changes from 0
// to all of them, and expects the file to hold `before` or the whole save's bytes each time, the
// latter once every change reached the disk. `afterKill` sees each killed save's folder, given
// the whole save's bytes. Gives the whole save's bytes.
inline std::string forEachKilledSave(const std::filesystem::path& file,
                                     const std::optional<std::string>& before,
                                     const std::function<bool()>& save,
                                     const std::function<void(const std::string& whole)>& afterKill) {
  restoreFile(file, before);
  const std::uint64_t start = plat::diskChanges().all;
  EXPECT_TRUE(save());
  const std::uint64_t changes = plat::diskChanges().all - start;
  const std::optional<std::string> whole = readBytes(file);
  EXPECT_TRUE(whole);
  EXPECT_NE(whole, before) << "the save changes nothing: no oracle";
  for (std::uint64_t n = 0; n <= changes; ++n) {
    SCOPED_TRACE(testing::Message() << "killed after " << n << " of " << changes << " changes");
    restoreFile(file, before);
    plat::setDiskChangesLeft(n);
    save();
    plat::setDiskChangesLeft(std::nullopt);
    const std::optional<std::string> left = readBytes(file);
    if (n == changes)
      EXPECT_EQ(left, whole);
    else
      EXPECT_TRUE(left == before || left == whole) << "a mix of the old file and the new one";
    afterKill(whole.value_or(""));
  }
  return whole.value_or("");
}

inline std::string expectKilledSavesLeaveOldOrNew(const std::filesystem::path& file,
                                                  const std::optional<std::string>& before,
                                                  const std::function<bool()>& save) {
  return forEachKilledSave(file, before, save, [](const std::string&) {});
}

// What a killed save may leave beside its file until the next save: only the file's temporary
// names, and either any part of the save (a file system without unnamed files) or only the whole
// save (a file that gets a name only when complete).
enum class Leftovers { kAnyPart, kOnlyWhole };

// As expectKilledSavesLeaveOldOrNew, and beside the file a killed save leaves at most its
// temporary names, as `leftovers` says, each starting with `leftoverStart` (by default the file's
// name and ".tmp"). The killed program is gone by the next save (its names are given the id of a
// process that has ended), and after that save, run whole, the folder holds the file alone.
inline void expectKilledSavesLeaveNothingBeside(const std::filesystem::path& file,
                                                const std::optional<std::string>& before,
                                                const std::function<bool()>& save, Leftovers leftovers,
                                                std::optional<std::string> leftoverStart = std::nullopt) {
  const std::string prefix = leftoverStart.value_or(file.filename().string() + ".tmp");
  forEachKilledSave(file, before, save, [&](const std::string& whole) {
    for (const auto& entry : entriesOf(file.parent_path())) {
      if (entry == file) continue;
      const std::string name = entry.filename().string();
      EXPECT_EQ(name.rfind(prefix, 0), 0u) << name << " left beside the file";
      if (leftovers == Leftovers::kOnlyWhole) {
        EXPECT_EQ(readBytes(entry), whole) << name << " named half-written";
      }
      std::filesystem::rename(entry, asLeftByGoneProcess(entry));
    }
    EXPECT_TRUE(save());
    EXPECT_EQ(entriesOf(file.parent_path()), std::vector{file}) << "the next save leaves more than its file";
  });
}

}  // namespace test_support
