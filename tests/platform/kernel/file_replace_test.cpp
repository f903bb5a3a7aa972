// How a profile write puts its file in place: the new file has no name until it is complete where
// the file system allows, and where it must have one, a later save removes what a save of a
// process that is gone left under it. A save through a link writes the file the link names, a
// name someone else put at the temporary name is never followed or removed, and a name as long
// as the folder takes saves again and again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plat/file_faults.h"
#include "plat/paths.h"
#include "plat/profile_write_scope.h"
#include "support/killed_saves.h"
#include "support/temp_folder.h"
#include "win/errors.h"
#include "win/profile.h"

namespace {

using test_support::asLeftByGoneProcess;
using test_support::entriesOf;
using test_support::Leftovers;
using test_support::readBytes;
using test_support::TempFolder;
using test_support::wide;
using test_support::writeBytes;

const std::string kSettings = "; kept by hand\r\n[Main]\r\nName=old\r\nCount=1\r\n";
// What FileReplace::save makes of kSettings, and of no file.
const std::string kSavedSettings = "; kept by hand\r\n[Main]\r\nName=new\r\nCount=1\r\n[Added]\r\nk=v\r\n";
const std::string kSavedNewFile = "[Main]\r\nName=new\r\n[Added]\r\nk=v\r\n";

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

// A save of two keys in one scope: whether the file was replaced.
bool saveTo(const std::filesystem::path& path) {
  const std::u16string file = plat::windowsPath(path);  // names in UTF-8 too
  plat::ProfileWriteScope scope;
  EXPECT_TRUE(WritePrivateProfileStringW(u"Main", u"Name", u"new", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(u"Added", u"k", u"v", file.c_str()));
  return scope.commit() == plat::ReplaceResult::kReplaced;
}

class FileReplace : public testing::Test {
 protected:
  void TearDown() override {
    plat::setUnnamedFilesRefused(false);
    plat::setReadOnlyFolder(std::nullopt);
  }
  bool save() { return saveTo(path_); }
  std::filesystem::path leftoverOf(pid_t pid) const { return path_.string() + ".tmp" + std::to_string(pid); }

  TempFolder folder_;
  std::filesystem::path path_ = folder_.path() / "Halvex.ini";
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

// The folder is the current one while this lives. It holds a file of the user's named as a
// temporary name of this process for a file without a name would be, which no save may take for a
// leftover of its own.
class InCurrentFolder {
 public:
  explicit InCurrentFolder(const std::filesystem::path& folder)
      : before_(std::filesystem::current_path()), usersFile_(folder / (".tmp" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    writeBytes(usersFile_, "the user's");
  }
  ~InCurrentFolder() {
    EXPECT_EQ(readBytes(usersFile_), "the user's");
    std::filesystem::current_path(before_);
  }
  InCurrentFolder(const InCurrentFolder&) = delete;
  InCurrentFolder& operator=(const InCurrentFolder&) = delete;

 private:
  std::filesystem::path before_;
  std::filesystem::path usersFile_;
};

// Links made in `folder`: each is its path there and the text it holds.
using Links = std::vector<std::pair<std::string, std::string>>;

void makeLinks(const std::filesystem::path& folder, const Links& links) {
  for (const auto& [link, target] : links) std::filesystem::create_symlink(target, folder / link);
}

void expectLinksKept(const std::filesystem::path& folder, const Links& links) {
  for (const auto& [link, target] : links) {
    EXPECT_TRUE(std::filesystem::is_symlink(folder / link)) << link;
    std::error_code ignored;
    EXPECT_EQ(std::filesystem::read_symlink(folder / link, ignored), target) << link;
  }
}

// Every name under the folder, folders and links included, in order.
std::vector<std::filesystem::path> treeOf(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(entry.path());
  std::sort(names.begin(), names.end());
  return names;
}

// A link that points where no file is names the file a save makes, as an editor saving through it
// does: relative to the link's own folder, through a chain of links, or by a whole path. The link
// stays a link, the saved file holds the save and nothing is left beside it, and a second save
// goes through the link again.
TEST_F(FileReplace, ASaveThroughADanglingLinkWritesTheFileItNames) {
  struct Case {
    const char* name;
    Links links;        // the first is the settings file
    std::string named;  // the file they name, in the test's folder
  };
  const Case cases[] = {
      {"a name beside it", {{"Halvex.ini", "absent.ini"}}, "absent.ini"},
      {"a chain, each link relative to its own folder",
       {{"Halvex.ini", "links/next.ini"}, {"links/next.ini", "../data/absent.ini"}},
       "data/absent.ini"},
      {"a whole path", {{"Halvex.ini", (folder_.path() / "data/absent.ini").string()}}, "data/absent.ini"},
  };
  InCurrentFolder current(folder_.path() / "current");
  for (const FileSystem& fileSystem : kFileSystems) {
    plat::setUnnamedFilesRefused(!fileSystem.unnamedFiles);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << fileSystem.name << ", " << c.name);
      for (const char* folder : {"links", "data"})
        std::filesystem::create_directories(folder_.path() / folder);
      makeLinks(folder_.path(), c.links);
      const std::filesystem::path named = folder_.path() / c.named;
      for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(testing::Message() << "save " << time);
        ASSERT_TRUE(save());
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(named)));
        EXPECT_EQ(readBytes(named), kSavedNewFile);
        expectLinksKept(folder_.path(), c.links);
        for (const auto& entry : entriesOf(named.parent_path()))
          EXPECT_TRUE(entry == named || std::filesystem::is_symlink(entry) ||
                      std::filesystem::is_directory(entry))
              << entry << " left beside the file";
      }
      for (const auto& [link, target] : c.links) std::filesystem::remove(folder_.path() / link);
      std::filesystem::remove(named);
    }
  }
}

// A save that cannot make the file a link names (its folder missing or not to be written), through
// a loop of links, or to a name that can only be a folder, is refused with the reason as the last
// error, single or in a scope: nothing is made anywhere, the links stay, and nothing throws.
TEST_F(FileReplace, ASaveThroughADanglingLinkWithNoPlaceForItsFileOrALoopIsRefused) {
  struct Case {
    const char* name;
    Links links;
    std::string file;  // in the test's folder; "" for the empty name
    DWORD error;
  };
  const Case cases[] = {
      {"a link into a missing folder",
       {{"Halvex.ini", "missing/absent.ini"}},
       "Halvex.ini",
       ERROR_PATH_NOT_FOUND},
      {"a link into a folder not to be written",
       {{"Halvex.ini", "locked/absent.ini"}},
       "Halvex.ini",
       ERROR_ACCESS_DENIED},
      {"a loop of two links",
       {{"Halvex.ini", "loop.ini"}, {"loop.ini", "Halvex.ini"}},
       "Halvex.ini",
       ERROR_CANT_RESOLVE_FILENAME},
      {"a link to itself", {{"Halvex.ini", "Halvex.ini"}}, "Halvex.ini", ERROR_CANT_RESOLVE_FILENAME},
      {"a link to a name of a folder", {{"Halvex.ini", "absent/"}}, "Halvex.ini", ERROR_ACCESS_DENIED},
      {"the name of a folder", {}, "absent/", ERROR_ACCESS_DENIED},
      {"the empty name", {}, "", ERROR_ACCESS_DENIED},
  };
  InCurrentFolder current(folder_.path() / "current");
  std::filesystem::create_directories(folder_.path() / "locked");
  plat::setReadOnlyFolder(folder_.path() / "locked");
  for (const FileSystem& fileSystem : kFileSystems) {
    plat::setUnnamedFilesRefused(!fileSystem.unnamedFiles);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << fileSystem.name << ", " << c.name);
      makeLinks(folder_.path(), c.links);
      const std::vector<std::filesystem::path> before = treeOf(folder_.path());
      const std::u16string file = c.file.empty() ? u"" : wide(folder_.path() / c.file);
      SetLastError(ERROR_SUCCESS);
      EXPECT_FALSE(WritePrivateProfileStringW(u"Main", u"Name", u"new", file.c_str()));
      EXPECT_EQ(GetLastError(), c.error);
      {
        plat::ProfileWriteScope scope;
        WritePrivateProfileStringW(u"Main", u"Name", u"new", file.c_str());
        SetLastError(ERROR_SUCCESS);
        EXPECT_NE(scope.commit(), plat::ReplaceResult::kReplaced);
        EXPECT_EQ(GetLastError(), c.error);
      }
      {
        plat::ProfileWriteScope scope;
        scope.startFrom(file, "[Main]\r\n");
        SetLastError(ERROR_SUCCESS);
        EXPECT_NE(scope.commit(), plat::ReplaceResult::kReplaced);
        EXPECT_EQ(GetLastError(), c.error);
      }
      EXPECT_EQ(treeOf(folder_.path()), before);
      expectLinksKept(folder_.path(), c.links);
      for (const auto& [link, target] : c.links) std::filesystem::remove(folder_.path() / link);
    }
  }
}

// Where a save must name its new file, a link or a folder someone put at that name is never
// followed nor removed: the save takes another name, the linked file keeps its bytes and the saved
// file is a regular file holding the save.
TEST_F(FileReplace, APlantedLinkOrFolderAtTheTemporaryNameIsNeitherFollowedNorRemoved) {
  const std::filesystem::path victim = folder_.path() / "victim.txt";
  const std::filesystem::path planted = leftoverOf(::getpid());
  struct Plant {
    const char* name;
    std::function<void()> make;
    bool (*stands)(const std::filesystem::path&);
  };
  const Plant plants[] = {
      {"a link to a file", [&] { std::filesystem::create_symlink(victim, planted); },
       [](const std::filesystem::path& p) { return std::filesystem::is_symlink(p); }},
      {"a link to where no file is",
       [&] { std::filesystem::create_symlink(folder_.path() / "made.ini", planted); },
       [](const std::filesystem::path& p) { return std::filesystem::is_symlink(p); }},
      {"a folder", [&] { std::filesystem::create_directory(planted); },
       [](const std::filesystem::path& p) {
         return std::filesystem::is_directory(std::filesystem::symlink_status(p));
       }},
  };
  for (const FileSystem& fileSystem : kFileSystems) {
    plat::setUnnamedFilesRefused(!fileSystem.unnamedFiles);
    for (const bool existed : {true, false}) {
      for (const Plant& plant : plants) {
        SCOPED_TRACE(testing::Message()
                     << fileSystem.name << (existed ? ", over a file, " : ", a new file, ") << plant.name);
        std::filesystem::remove_all(planted);
        test_support::restoreFile(path_, existed ? std::optional(kSettings) : std::nullopt);
        writeBytes(victim, "victim's bytes");
        plant.make();
        ASSERT_TRUE(save());
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path_)));
        EXPECT_EQ(readBytes(path_), existed ? kSavedSettings : kSavedNewFile);
        EXPECT_EQ(readBytes(victim), "victim's bytes");
        EXPECT_TRUE(plant.stands(planted));
        std::vector<std::filesystem::path> expected = {path_, planted, victim};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entriesOf(folder_.path()), expected);
      }
    }
  }
  std::filesystem::remove_all(planted);
}

// A name of `bytes` bytes ending in ".ini", made of `unit` (one character of one, two or three
// bytes in UTF-8) and filled up with 'x'.
std::string longName(std::size_t bytes, const std::string& unit) {
  std::string name;
  while (name.size() + unit.size() + 4 <= bytes) name += unit;
  name.resize(bytes - 4, 'x');
  return name + ".ini";
}

// Whether the bytes are whole UTF-8 characters: no character cut in two.
bool isWholeUtf8(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

const std::string kTwoBytes = "\u00E9";    // é
const std::string kThreeBytes = "\u65E5";  // 日

// Every name a folder takes saves again and again, its temporary name kept within the folder's
// limit of 255 bytes a name; nothing is left beside it.
TEST_F(FileReplace, LongNamesSaveAgainAndAgain) {
  for (const FileSystem& fileSystem : kFileSystems) {
    plat::setUnnamedFilesRefused(!fileSystem.unnamedFiles);
    for (const std::size_t bytes : {240, 245, 249, 250, 251, 252, 253, 254, 255})
      for (const std::string& unit : {std::string("a"), kTwoBytes, kThreeBytes}) {
        const std::filesystem::path file = folder_.path() / longName(bytes, unit);
        SCOPED_TRACE(testing::Message() << fileSystem.name << ", " << file.filename());
        for (int time = 1; time <= 3; ++time) EXPECT_TRUE(saveTo(file)) << "save " << time;
        EXPECT_EQ(readBytes(file), kSavedNewFile);
        EXPECT_EQ(entriesOf(folder_.path()), std::vector{file});
        std::filesystem::remove(file);
      }
  }
}

// A save of `file` stopped once its new file has a name, on a file system without unnamed files:
// the name it left, given as a process that has ended leaves it.
std::filesystem::path killedSaveLeftover(const std::filesystem::path& file) {
  const std::vector<std::filesystem::path> before = entriesOf(file.parent_path());
  plat::setUnnamedFilesRefused(true);
  plat::setDiskChangesLeft(1);
  saveTo(file);
  plat::setDiskChangesLeft(std::nullopt);
  plat::setUnnamedFilesRefused(false);
  std::vector<std::filesystem::path> made;
  for (const auto& entry : entriesOf(file.parent_path()))
    if (std::find(before.begin(), before.end(), entry) == before.end()) made.push_back(entry);
  EXPECT_EQ(made.size(), 1u) << "the killed save of " << file.filename() << " left no name";
  if (made.size() != 1) return {};
  const std::filesystem::path left = asLeftByGoneProcess(made[0]);
  std::filesystem::rename(made[0], left);
  return left;
}

// A killed save of a long name leaves a name within the folder's limit that starts as the file's
// and keeps its characters whole; the next save of that file removes it, and a save of another
// long file whose name starts alike leaves it.
TEST_F(FileReplace, ALongNamesLeftoverIsRemovedByTheNextSaveOfThatFileOnly) {
  for (const std::string& unit : {std::string("a"), kThreeBytes}) {
    const std::string start = longName(240, unit).substr(0, 236);
    const std::filesystem::path first = folder_.path() / (start + std::string(15, '1') + ".ini");
    const std::filesystem::path second = folder_.path() / (start + std::string(15, '2') + ".ini");
    SCOPED_TRACE(first.filename());
    writeBytes(first, kSettings);
    writeBytes(second, kSettings);
    const std::filesystem::path firstLeft = killedSaveLeftover(first);
    const std::filesystem::path secondLeft = killedSaveLeftover(second);
    for (const auto& left : {firstLeft, secondLeft}) {
      const std::string name = left.filename().string();
      EXPECT_LE(name.size(), 255u);
      EXPECT_EQ(name.rfind(start.substr(0, 200), 0), 0u) << name;
      EXPECT_TRUE(isWholeUtf8(name)) << name;
    }
    EXPECT_NE(firstLeft, secondLeft);
    ASSERT_TRUE(saveTo(first));
    std::vector<std::filesystem::path> expected = {first, second, secondLeft};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(folder_.path()), expected);
    ASSERT_TRUE(saveTo(second));
    EXPECT_EQ(entriesOf(folder_.path()), (std::vector{first, second}));
    std::filesystem::remove(first);
    std::filesystem::remove(second);
  }
}

// A save that found a link planted at its first temporary name and was killed once it had made
// the next one leaves that next name, which the following save removes as it removes any leftover
// of a process that is gone; the planted link and its file stay as they were.
TEST_F(FileReplace, APlantedLinksNextTemporaryNameLeftByAKilledSaveIsRemovedByTheNextSave) {
  const std::filesystem::path victim = folder_.path() / "victim.txt";
  const std::filesystem::path planted = leftoverOf(::getpid());
  writeBytes(path_, kSettings);
  writeBytes(victim, "victim's bytes");
  std::filesystem::create_symlink(victim, planted);
  const std::filesystem::path left = killedSaveLeftover(path_);
  EXPECT_EQ(left.filename().string().rfind("Halvex.ini.tmp", 0), 0u) << left;
  ASSERT_TRUE(save());
  std::vector<std::filesystem::path> expected = {path_, planted, victim};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entriesOf(folder_.path()), expected);
  EXPECT_EQ(readBytes(victim), "victim's bytes");
  EXPECT_EQ(readBytes(path_), kSavedSettings);
}

// A save of a name of the folder's longest killed after any of its changes leaves the old file or
// the new one, and the next save leaves nothing beside it.
TEST_F(FileReplace, ALongNameSaveKilledAtAnyStepLeavesNothingAfterTheNext) {
  const std::filesystem::path file = folder_.path() / longName(255, kTwoBytes);
  for (const FileSystem& fileSystem : kFileSystems) {
    plat::setUnnamedFilesRefused(!fileSystem.unnamedFiles);
    SCOPED_TRACE(fileSystem.name);
    test_support::expectKilledSavesLeaveNothingBeside(
        file, kSettings, [&] { return saveTo(file); }, fileSystem.leftovers,
        file.filename().string().substr(0, 200));
  }
}

}  // namespace
