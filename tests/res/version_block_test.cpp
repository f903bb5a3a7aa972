/*
 * Checks the version resource that the platform layer installs for the running module, reading it
 * back only through the Win32 version functions. copyBlock fetches the whole block with
 * GetFileVersionInfoSizeW and GetFileVersionInfoW, and translationWords and VerQueryValueW then
 * pick values out of that copy. Each test gets a fresh temporary folder, and TearDown removes
 * whatever block the test installed, so one test's block never reaches the next. A block must be
 * installed before the module is queried; without one, the module answers like any file that has
 * no version resource.
 */
#include "plat/version_block.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plat/paths.h"
#include "plat/program_folder.h"
#include "res/resources.h"
#include "win/errors.h"
#include "win/module.h"
#include "win/version.h"

namespace {

std::u16string modulePath() {
  // A null module handle asks for the path of the running executable, which is the file the
  // installed block is attached to.
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

std::vector<BYTE> copyBlock(const std::u16string& path) {
  // Starts the handle at a nonzero value so the check below proves the size call writes zero into
  // it rather than leaving it untouched.
  DWORD handle = 123;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> block(size);
  // Returns an empty vector when the size is zero or the copy fails, so a missing block shows up
  // as empty rather than as a zero-filled buffer.
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), handle, size, block.data())) return {};
  return block;
}

// The translation table as {language, code page, language, code page, ...}.
std::vector<WORD> translationWords(const std::vector<BYTE>& block) {
  LPVOID data = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &data, &length)) return {};
  // The length of a non-string value is in bytes, so each translation entry of 4 bytes becomes two
  // words: {language, code page}.
  std::vector<WORD> words(length / sizeof(WORD));
  std::memcpy(words.data(), data, words.size() * sizeof(WORD));
  return words;
}

class VersionBlockTest : public ::testing::Test {
 protected:
  // Each test works in a folder of its own, so suites running side by side never share files.
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is a mutable string
    // whose own buffer is passed.
    std::string pattern = (std::filesystem::temp_directory_path() / "version-block-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // Removes the installed block so that later tests do not find one on the module.
    plat::removeModuleVersionResource();
    std::error_code ignored;
    // Cleanup errors are ignored so that a leftover file cannot fail a test that has already run.
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path folder_;
};

void expectProgramBlock(res::Program program, const std::u16string& name) {
  // The names passed here are ASCII, so narrowing each character keeps the trace readable.
  SCOPED_TRACE(std::string(name.begin(), name.end()));
  res::InstallVersionBlock(program);
  const auto block = copyBlock(modulePath());
  ASSERT_FALSE(block.empty());

  // Exactly one translation is expected, and its language and code page, each written as four hex
  // digits, form the 041103a4 sub-block name used below.
  EXPECT_EQ(translationWords(block), (std::vector<WORD>{0x0411, 0x03A4}));
  LPVOID data = nullptr;
  UINT length = 0;

  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {u"FileDescription", name},   {u"InternalName", name},
      {u"ProductName", name},       {u"OriginalFilename", name + u".exe"},
      {u"FileVersion", u"1.0.0.0"}, {u"ProductVersion", u"1.0.0.0"},
      {u"CompanyName", u"Lumetra"}, {u"LegalCopyright", u"Copyright (C) 2026 Lumetra"},
  };
  // Every listed key must resolve under that one string table, and its value must be a terminated
  // UTF-16 string.
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(std::string(key.begin(), key.end()));
    const std::u16string subBlock = u"\\StringFileInfo\\041103a4\\" + key;
    ASSERT_TRUE(VerQueryValueW(block.data(), subBlock.c_str(), &data, &length));
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(data)), value);
    // Characters including the terminator, as Win32 counts them.
    EXPECT_EQ(length, value.size() + 1);
    // The value lives in the caller's copy, not in the layer's own storage.
    EXPECT_GE(static_cast<const BYTE*>(data), block.data());
    EXPECT_LT(static_cast<const BYTE*>(data), block.data() + block.size());
  }
  // Optional keys that the block leaves out must be reported as missing, not as empty strings.
  for (const char16_t* absent : {u"Comments", u"LegalTrademarks", u"PrivateBuild", u"SpecialBuild"}) {
    // Clears the error first so the check below sees the code set by this failing query, not one
    // left over from an earlier call.
    SetLastError(ERROR_SUCCESS);
    const std::u16string subBlock = std::u16string(u"\\StringFileInfo\\041103a4\\") + absent;
    EXPECT_FALSE(VerQueryValueW(block.data(), subBlock.c_str(), &data, &length));
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  }
}

TEST_F(VersionBlockTest, EachProgramCarriesItsOwnNameUnderTheOneTranslation) {
  // The second install replaces the first, since both blocks are read back from the same module.
  expectProgramBlock(res::Program::Tovanel, u"Tovanel");
  expectProgramBlock(res::Program::Halvex, u"Halvex");
}

TEST_F(VersionBlockTest, NamesAndHexDigitsCompareWithoutCaseButOtherTranslationsMiss) {
  res::InstallVersionBlock(res::Program::Halvex);
  const auto block = copyBlock(modulePath());
  ASSERT_FALSE(block.empty());
  LPVOID data = nullptr;
  UINT length = 0;
  // Key names and hex digits match regardless of case, so these lowercase and mixed-case spellings
  // still find their values.
  EXPECT_TRUE(VerQueryValueW(block.data(), u"\\stringfileinfo\\041103A4\\fileversion", &data, &length));
  EXPECT_TRUE(VerQueryValueW(block.data(), u"\\varfileinfo\\translation", &data, &length));
  // The misses are a different translation, a table name one digit short, a path that stops at the
  // table, and a path that goes below a string value.
  for (const char16_t* miss :
       {u"\\StringFileInfo\\040904b0\\FileVersion", u"\\StringFileInfo\\041103a\\FileVersion",
        u"\\StringFileInfo\\041103a4", u"\\StringFileInfo\\041103a4\\FileVersion\\x"}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(VerQueryValueW(block.data(), miss, &data, &length));
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  }
}

TEST_F(VersionBlockTest, OnlyTheModuleItselfHasAVersionResource) {
  res::InstallVersionBlock(res::Program::Halvex);
  const auto& folder = folder_;
  const auto other = folder / "other.exe";
  // A text file with an .exe name, so the size call fails because of the file's content rather
  // than because the file is absent.
  std::ofstream(other) << "not a program";

  struct Case {
    std::u16string path;
    DWORD error;
  };
  // Each path is paired with the error the size query must set: a file without a version resource,
  // a file that does not exist, and an empty path.
  const Case cases[] = {
      {plat::windowsPath(other), ERROR_RESOURCE_TYPE_NOT_FOUND},
      {plat::windowsPath(folder / "missing.exe"), ERROR_FILE_NOT_FOUND},
      {u"", ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    DWORD handle = 0;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetFileVersionInfoSizeW(c.path.c_str(), &handle), 0u);
    EXPECT_EQ(GetLastError(), c.error);
    BYTE buffer[4096];
    // The copy call must also fail for each of these paths.
    EXPECT_FALSE(GetFileVersionInfoW(c.path.c_str(), 0, sizeof(buffer), buffer));
  }

  // Without an installed block the module is a file like any other.
  plat::removeModuleVersionResource();
  DWORD handle = 0;
  // The module path now fails the same way other.exe did, which shows the block came only from the
  // installed resource.
  EXPECT_EQ(GetFileVersionInfoSizeW(modulePath().c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST_F(VersionBlockTest, TheModuleIsFoundInTheProgramFolderTestsMoveItTo) {
  res::InstallVersionBlock(res::Program::Tovanel);
  const auto sandbox = folder_ / "sandbox";
  // Moves the program folder into the test's temporary folder; the module path must then resolve
  // inside it, and the block must still be found there.
  plat::setProgramFolder(sandbox);
  EXPECT_FALSE(copyBlock(modulePath()).empty());
  EXPECT_EQ(plat::nativePath(modulePath()).parent_path(), sandbox);
  // Clears the setting so the moved folder does not carry over into later tests.
  plat::setProgramFolder({});
}

TEST_F(VersionBlockTest, ABufferSmallerThanTheBlockIsRefused) {
  res::InstallVersionBlock(res::Program::Halvex);
  const std::u16string path = modulePath();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  // A buffer one byte short of the reported size must be refused with ERROR_INSUFFICIENT_BUFFER
  // rather than filled with a truncated block.
  EXPECT_FALSE(GetFileVersionInfoW(path.c_str(), handle, size - 1, block.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(VersionBlockTest, EveryDeclaredTranslationAndTableIsAnswered) {
  // A hand-built resource with two string tables and two translations, installed directly instead
  // of a program's block.
  plat::VersionResource resource;
  resource.stringTables = {{0x0409, 0x04B0, {{u"FileVersion", u"2.0"}}},
                           {0x0411, 0x03A4, {{u"FileVersion", u"3.0"}}}};
  resource.translations = {{0x0409, 0x04B0}, {0x0411, 0x03A4}};
  plat::installModuleVersionResource(resource);
  const auto block = copyBlock(modulePath());
  // Translations come back in the order they were declared, two words each.
  EXPECT_EQ(translationWords(block), (std::vector<WORD>{0x0409, 0x04B0, 0x0411, 0x03A4}));
  LPVOID data = nullptr;
  UINT length = 0;
  // Each table answers under its own language and code page, so the same key gives 2.0 in one
  // table and 3.0 in the other.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\FileVersion", &data, &length));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(data)), u"2.0");
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\041103a4\\FileVersion", &data, &length));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(data)), u"3.0");
}

}  // namespace
