#include "plat/profile_write_scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plat/file_faults.h"
#include "support/killed_saves.h"
#include "support/temp_folder.h"
#include "win/errors.h"
#include "win/profile.h"

namespace {

using test_support::entriesOf;
using test_support::inodeOf;
using test_support::readBytes;
using test_support::TempFolder;
using test_support::wide;
using test_support::writeBytes;

const std::string kSettings =
    "; kept by hand\r\n"
    "[Main]\r\n"
    "Name=old\r\n"
    "; a note between keys\r\n"
    "Count=1\r\n"
    "[Gone]\r\n"
    "x=1\r\n";

// The writes of one save: a value replaced, a key added, a section added, a section removed.
void writeTheSave(const std::u16string& file) {
  EXPECT_TRUE(WritePrivateProfileStringW(u"Main", u"Name", u"new", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(u"Main", u"Added", u"2", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(u"Other", u"k", u"v", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(u"Gone", nullptr, nullptr, file.c_str()));
}

const std::string kSaved =
    "; kept by hand\r\n"
    "[Main]\r\n"
    "Name=new\r\n"
    "; a note between keys\r\n"
    "Count=1\r\n"
    "Added=2\r\n"
    "[Other]\r\n"
    "k=v\r\n";

std::u16string read(const std::u16string& file, LPCWSTR section, LPCWSTR key) {
  WCHAR value[64] = {};
  GetPrivateProfileStringW(section, key, u"-", value, 64, file.c_str());
  return value;
}

class ProfileWriteScope : public ::testing::Test {
 protected:
  const std::filesystem::path& folder() const { return folder_.path(); }

  TempFolder folder_;
  std::filesystem::path path_ = folder_.path() / "Halvex.ini";
  std::u16string file_ = wide(path_);
};

// The file keeps its bytes until the commit, while reads inside the scope see the edits; the
// commit replaces it once (one rename, a new inode), flushing the new file and then the folder.
TEST_F(ProfileWriteScope, WritesReachTheFileOnceAtTheCommitAndReadsSeeThemBefore) {
  writeBytes(path_, kSettings);
  const ino_t oldInode = inodeOf(path_);
  const plat::DiskChanges before = plat::diskChanges();
  {
    plat::ProfileWriteScope save;
    writeTheSave(file_);
    EXPECT_EQ(readBytes(path_), kSettings);
    EXPECT_EQ(read(file_, u"main", u"name"), u"new");
    EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"Added", 0, file_.c_str()), 2u);
    EXPECT_EQ(read(file_, u"Gone", u"x"), u"-");
    WCHAR keys[64] = {};
    EXPECT_EQ(GetPrivateProfileStringW(u"Main", nullptr, u"", keys, 64, file_.c_str()), 17u);
    EXPECT_EQ(std::u16string(keys, 17), std::u16string(u"Name\0Count\0Added\0", 17));
    EXPECT_EQ(plat::diskChanges().all, before.all);
    EXPECT_EQ(save.commit(), plat::ReplaceResult::kReplaced);
    EXPECT_EQ(readBytes(path_), kSaved);
  }
  const plat::DiskChanges after = plat::diskChanges();
  EXPECT_EQ(after.placements - before.placements, 1u);
  EXPECT_EQ(after.flushes - before.flushes, 2u);
  EXPECT_NE(inodeOf(path_), oldInode);
  EXPECT_EQ(readBytes(path_), kSaved);
  EXPECT_EQ(entriesOf(folder()), std::vector{path_});
}

// A single write outside a scope is a save of its own, made the same way.
TEST_F(ProfileWriteScope, AWriteOutsideAScopeReplacesTheFileOnceAndFlushesIt) {
  writeBytes(path_, kSettings);
  const plat::DiskChanges before = plat::diskChanges();
  ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"Name", u"new", file_.c_str()));
  const plat::DiskChanges after = plat::diskChanges();
  EXPECT_EQ(after.placements - before.placements, 1u);
  EXPECT_EQ(after.flushes - before.flushes, 2u);
  EXPECT_EQ(entriesOf(folder()), std::vector{path_});
}

TEST_F(ProfileWriteScope, AScopeEndingWithoutACommitLeavesTheFileAsItWas) {
  writeBytes(path_, kSettings);
  {
    plat::ProfileWriteScope save;
    writeTheSave(file_);
  }
  EXPECT_EQ(readBytes(path_), kSettings);
  EXPECT_EQ(read(file_, u"Main", u"Name"), u"old");
  // Nor is a missing file made.
  const auto missing = folder() / "missing.ini";
  {
    plat::ProfileWriteScope save;
    writeTheSave(wide(missing));
    save.startFrom(wide(folder() / "started.ini"), "[S]\r\n");
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(std::filesystem::exists(folder() / "started.ini"));
}

// A save that starts the file afresh: the given text, whatever the file held, with the scope's
// writes in it; nothing reaches the disk before the commit.
TEST_F(ProfileWriteScope, AFileStartedFromTextHoldsThatTextWithTheWrites) {
  const std::string skeleton = "; head\r\n[A]\r\nfirst=\r\nsecond=\r\n\r\n[B]\r\nthird=\r\n";
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "over a file" : "a new file");
    test_support::restoreFile(path_, existed ? std::optional(kSettings) : std::nullopt);
    plat::ProfileWriteScope save;
    save.startFrom(file_, skeleton);
    EXPECT_EQ(read(file_, u"Main", u"Name"), u"-");
    EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"second", u"2", file_.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(u"B", u"third", u"3", file_.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"extra", u"4", file_.c_str()));
    EXPECT_EQ(readBytes(path_), existed ? std::optional(kSettings) : std::nullopt);
    EXPECT_EQ(save.commit(), plat::ReplaceResult::kReplaced);
    EXPECT_EQ(readBytes(path_), "; head\r\n[A]\r\nfirst=\r\nsecond=2\r\nextra=4\r\n\r\n[B]\r\nthird=3\r\n");
  }
}

// A scope opened inside another shares its edits; one commit replaces the files of both, and
// after it the scopes' reads come from the files again.
TEST_F(ProfileWriteScope, ScopesOfOneThreadShareTheirEdits) {
  writeBytes(path_, kSettings);
  const auto second = folder() / "second.ini";
  plat::ProfileWriteScope outer;
  EXPECT_TRUE(WritePrivateProfileStringW(u"Main", u"Name", u"outer", file_.c_str()));
  {
    plat::ProfileWriteScope inner;
    EXPECT_EQ(read(file_, u"Main", u"Name"), u"outer");
    EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"inner", wide(second).c_str()));
  }
  EXPECT_EQ(read(wide(second), u"S", u"k"), u"inner");
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_EQ(outer.commit(), plat::ReplaceResult::kReplaced);
  EXPECT_EQ(readBytes(second), "[S]\r\nk=inner\r\n");
  EXPECT_NE(readBytes(path_)->find("Name=outer\r\n"), std::string::npos);
  writeBytes(path_, "[Main]\r\nName=by hand\r\n");
  EXPECT_EQ(read(file_, u"Main", u"Name"), u"by hand");
}

// Deleting what is not there changes no file: none is replaced, a missing one is not made.
TEST_F(ProfileWriteScope, ACommitReplacesOnlyTheFilesItsWritesChanged) {
  writeBytes(path_, kSettings);
  const auto missing = folder() / "missing.ini";
  const plat::DiskChanges before = plat::diskChanges();
  plat::ProfileWriteScope save;
  EXPECT_TRUE(WritePrivateProfileStringW(u"Main", u"Absent", nullptr, file_.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(u"Absent", nullptr, nullptr, wide(missing).c_str()));
  EXPECT_EQ(save.commit(), plat::ReplaceResult::kReplaced);
  EXPECT_EQ(plat::diskChanges().all, before.all);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A commit that cannot replace the file (a missing or read-only folder, a full disk, a read-only
// file) leaves it byte for byte, says at which step and why, and leaves nothing beside it.
TEST_F(ProfileWriteScope, ACommitThatCannotReplaceLeavesTheFileAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::filesystem::path file;
    plat::ReplaceResult result;
    DWORD error;
  };
  const Case cases[] = {
      {"read-only folder", [&] { plat::setReadOnlyFolder(folder()); }, path_,
       plat::ReplaceResult::kNotCreated, ERROR_ACCESS_DENIED},
      {"missing folder", [] {}, folder() / "missing" / "Halvex.ini", plat::ReplaceResult::kNotCreated,
       ERROR_PATH_NOT_FOUND},
      {"full disk", [] { plat::setFreeDiskSpace(40); }, path_, plat::ReplaceResult::kNotWritten,
       ERROR_DISK_FULL},
      {"read-only file", [&] { std::filesystem::permissions(path_, std::filesystem::perms::owner_read); },
       path_, plat::ReplaceResult::kNotWritten, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path_, kSettings);
    c.fault();
    {
      plat::ProfileWriteScope save;
      writeTheSave(wide(c.file));
      SetLastError(ERROR_SUCCESS);
      EXPECT_EQ(save.commit(), c.result);
      EXPECT_EQ(GetLastError(), c.error);
    }
    plat::setFreeDiskSpace(std::nullopt);
    plat::setReadOnlyFolder(std::nullopt);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(readBytes(path_), kSettings);
    EXPECT_EQ(entriesOf(folder()), std::vector{path_});
  }
}

// Killed after any number of the disk changes of a save, the file is the old one or the new one.
TEST_F(ProfileWriteScope, SaveKilledAtAnyStepLeavesTheOldFileOrTheNew) {
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "over a file" : "a new file");
    const std::string saved = test_support::expectKilledSavesLeaveOldOrNew(
        path_, existed ? std::optional(kSettings) : std::nullopt, [&] {
          plat::ProfileWriteScope save;
          writeTheSave(file_);
          return save.commit() == plat::ReplaceResult::kReplaced;
        });
    EXPECT_EQ(saved, existed ? kSaved : "[Main]\r\nName=new\r\nAdded=2\r\n[Other]\r\nk=v\r\n");
  }
}

}  // namespace
