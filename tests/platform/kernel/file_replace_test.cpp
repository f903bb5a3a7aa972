// How a profile write puts its file in place: the new file has no name until it is complete where
// the file system allows, and where it must have one, a later save removes what a save of a
// process that is gone left under it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plat/file_faults.h"
#include "plat/profile_write_scope.h"
#include "support/killed_saves.h"
#include "support/temp_folder.h"
#include "win/profile.h"

namespace {

using test_support::entriesOf;
using test_support::Leftovers;
using test_support::readBytes;
using test_support::TempFolder;
using test_support::wide;
using test_support::writeBytes;

const std::string kSettings = "; kept by hand\r\n[Main]\r\nName=old\r\nCount=1\r\n";

// The two ways a file system lets a save make its new file.
struct FileSystem {
  const char* name;
  bool unnamedFiles;
  Leftovers leftovers;  // what a killed save may leave under a name
};
const FileSystem kFileSystems[] = {
    {"unnamed files", true, Leftovers::kOnlyWhole},
    {"named files only", false, Leftovers::kAnyPart},
};

class FileReplace : public testing::Test {
 protected:
  void TearDown() override { plat::setUnnamedFilesRefused(false); }
  bool save() {
    plat::ProfileWriteScope scope;
    EXPECT_TRUE(WritePrivateProfileStringW(u"Main", u"Name", u"new", file_.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(u"Added", u"k", u"v", file_.c_str()));
    return scope.commit() == plat::ReplaceResult::kReplaced;
  }
  std::filesystem::path leftoverOf(pid_t pid) const { return path_.string() + ".tmp" + std::to_string(pid); }

  TempFolder folder_;
  std::filesystem::path path_ = folder_.path() / "Halvex.ini";
  std::u16string file_ = wide(path_);
};

// Killed after any of its changes, over a file or where none was, a save leaves the old file or
// the new one; where unnamed files are, only a complete file is ever named, and the next save
// leaves nothing beside the file.
TEST_F(FileReplace, SaveKilledAtAnyStepLeavesNothingBesideTheFile) {
  for (const FileSystem& fileSystem : kFileSystems) {
    plat::setUnnamedFilesRefused(!fileSystem.unnamedFiles);
    for (const bool existed : {true, false}) {
      SCOPED_TRACE(testing::Message() << fileSystem.name << (existed ? ", over a file" : ", a new file"));
      test_support::expectKilledSavesLeaveNothingBeside(
          path_, existed ? std::optional(kSettings) : std::nullopt, [&] { return save(); },
          fileSystem.leftovers);
    }
  }
}

// What saves of processes that are gone left is removed by the next save of the file; the
// temporary file of a running process, another file's and names that only look alike stay.
TEST_F(FileReplace, ASaveRemovesWhatGoneProcessesLeftBesideItsFileAndNothingElse) {
  for (const FileSystem& fileSystem : kFileSystems) {
    SCOPED_TRACE(fileSystem.name);
    plat::setUnnamedFilesRefused(!fileSystem.unnamedFiles);
    writeBytes(path_, kSettings);
    const std::vector<std::filesystem::path> gone = {leftoverOf(test_support::goneProcessId()),
                                                     leftoverOf(test_support::goneProcessId()),
                                                     leftoverOf(::getpid())};
    const std::vector<std::filesystem::path> kept = {
        leftoverOf(::getppid()),  // the process that runs the test: running
        folder_.path() / ("Tovanel.ini.tmp" + std::to_string(test_support::goneProcessId())),
        path_.string() + ".tmp",
        path_.string() + ".tmp0" + std::to_string(test_support::goneProcessId()),
        path_.string() + ".tmp" + std::to_string(test_support::goneProcessId()) + ".bak",
        path_.string() + ".tmpx"};
    for (const auto& path : gone) writeBytes(path, "[Main]\r\nName=half");
    for (const auto& path : kept) writeBytes(path, "kept");
    ASSERT_TRUE(save());
    std::vector<std::filesystem::path> expected = kept;
    expected.push_back(path_);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(folder_.path()), expected);
    for (const auto& path : kept) std::filesystem::remove(path);
  }
}

// The new file has the old one's permissions, and a file where none was those a new file gets.
TEST_F(FileReplace, TheNewFileHasTheOldFilesPermissions) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (const FileSystem& fileSystem : kFileSystems) {
    SCOPED_TRACE(fileSystem.name);
    plat::setUnnamedFilesRefused(!fileSystem.unnamedFiles);
    for (const mode_t mode : {0640, 0604, 0666}) {
      writeBytes(path_, kSettings);
      ::chmod(path_.c_str(), mode);
      ASSERT_TRUE(save());
      struct stat status {};
      ::stat(path_.c_str(), &status);
      EXPECT_EQ(status.st_mode & 07777, mode);
    }
    std::filesystem::remove(path_);
    ASSERT_TRUE(save());
    struct stat status {};
    ::stat(path_.c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
  }
}

}  // namespace
