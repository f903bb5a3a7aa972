// Copying, renaming and deleting files: what a save that writes beside the old file relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/temp_folder.h"
#include "win/errors.h"
#include "win/files.h"

namespace {

using test_support::readBytes;
using test_support::TempFolder;
using test_support::wide;
using test_support::writeBytes;

TEST(FileMoves, ARenameReplacesTheTargetOnlyWhenAsked) {
  TempFolder folder;
  const auto oldFile = folder.path() / "a.prm";
  const auto newFile = folder.path() / "a.prm.new";
  writeBytes(oldFile, "old");
  writeBytes(newFile, "new");
  // With no flags the rename refuses an existing target, sets ERROR_ALREADY_EXISTS and leaves both
  // files as they were.
  EXPECT_FALSE(MoveFileExW(wide(newFile).c_str(), wide(oldFile).c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(readBytes(oldFile), "old");

  // MOVEFILE_REPLACE_EXISTING lets the new file take the old name, and the source name is gone
  // afterward.
  EXPECT_TRUE(MoveFileExW(wide(newFile).c_str(), wide(oldFile).c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(readBytes(oldFile), "new");
  EXPECT_FALSE(std::filesystem::exists(newFile));
}

TEST(FileMoves, ACopyKeepsTheSourceAndOverwritesOnlyWhenAllowed) {
  TempFolder folder;
  const auto source = folder.path() / "s.txt";
  const auto target = folder.path() / "t.txt";
  writeBytes(source, "line\r\n");
  // TRUE as the third argument refuses an existing target; this first copy succeeds because t.txt
  // does not exist yet.
  EXPECT_TRUE(CopyFileW(wide(source).c_str(), wide(target).c_str(), TRUE));
  EXPECT_EQ(readBytes(target), "line\r\n");
  writeBytes(target, "other");
  EXPECT_FALSE(CopyFileW(wide(source).c_str(), wide(target).c_str(), TRUE));
  // A refused copy reports ERROR_FILE_EXISTS, not the ERROR_ALREADY_EXISTS of a refused rename.
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(readBytes(target), "other");
  // FALSE allows the overwrite, and the source keeps its bytes.
  EXPECT_TRUE(CopyFileW(wide(source).c_str(), wide(target).c_str(), FALSE));
  EXPECT_EQ(readBytes(target), "line\r\n");
  EXPECT_EQ(readBytes(source), "line\r\n");
}

TEST(FileMoves, MissingFilesAndFoldersFailWithTheirCodes) {
  TempFolder folder;
  const auto file = folder.path() / "f.txt";
  const auto missing = folder.path() / "none.txt";
  const auto inMissingFolder = folder.path() / "no" / "f.txt";
  const auto sub = folder.path() / "sub";
  writeBytes(file, "x");
  std::filesystem::create_directory(sub);
  const std::u16string f = wide(file), m = wide(missing), nf = wide(inMissingFolder), d = wide(sub);
  struct Case {
    const char* name;
    std::function<BOOL()> call;
    DWORD error;
  };
  // Each lambda captures the path strings by reference, so the strings must outlive the loop that
  // calls them.
  const Case cases[] = {
      {"copy of a missing file", [&] { return CopyFileW(m.c_str(), f.c_str(), FALSE); },
       ERROR_FILE_NOT_FOUND},
      {"copy into a missing folder", [&] { return CopyFileW(f.c_str(), nf.c_str(), FALSE); },
       ERROR_PATH_NOT_FOUND},
      {"copy over a folder", [&] { return CopyFileW(f.c_str(), d.c_str(), FALSE); }, ERROR_ACCESS_DENIED},
      {"rename of a missing file",
       [&] { return MoveFileExW(m.c_str(), f.c_str(), MOVEFILE_REPLACE_EXISTING); }, ERROR_FILE_NOT_FOUND},
      {"rename over a folder", [&] { return MoveFileExW(f.c_str(), d.c_str(), MOVEFILE_REPLACE_EXISTING); },
       ERROR_ACCESS_DENIED},
      {"delete of a missing file", [&] { return DeleteFileW(m.c_str()); }, ERROR_FILE_NOT_FOUND},
      {"delete of a folder", [&] { return DeleteFileW(d.c_str()); }, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GetLastError is read right after each failing call, before anything else can set it.
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), c.error);
  }
  // None of the failed calls changed the folder or the file.
  EXPECT_TRUE(std::filesystem::is_directory(sub));
  EXPECT_EQ(readBytes(file), "x");

  // A plain delete of an existing file succeeds and removes it.
  EXPECT_TRUE(DeleteFileW(wide(file).c_str()));
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
