/*
 * Checks that CFileVersionInfo reads text values from a version block attached to the running
 * module, which the fixture installs for one program before each test and removes afterwards. A
 * default-built object reads the module's own block. Objects built from any other path give empty
 * texts. The static calls take a narrower route: list the block's translations, load the block,
 * query one value under a translation, then free the block, and each reports its failure as an
 * HRESULT.
 */
#include "app/file_version_info.h"

#include <gtest/gtest.h>

#include "plat/version_block.h"
#include "res/resources.h"
#include "win/errors.h"
#include "win/module.h"

namespace {

// GetModuleFileNameW with a null module handle returns the path of the running executable, the
// file the installed block is attached to.
CString modulePath() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

class FileVersionInfoTest : public ::testing::Test {
 protected:
  // Each test starts with the Halvex block; TearDown removes it so no test sees a block left by
  // another.
  void SetUp() override { res::InstallVersionBlock(res::Program::Halvex); }
  void TearDown() override { plat::removeModuleVersionResource(); }
};

TEST_F(FileVersionInfoTest, ReadsTheProgramsOwnTextsAndLeavesTheAbsentOnesEmpty) {
  const CFileVersionInfo info;
  EXPECT_EQ(info.GetFileDescription(), u"Halvex");
  EXPECT_EQ(info.GetFileVersion(), u"1.0.0.0");
  // Neither program's block has these; their absence must not disturb the texts read after them.
  EXPECT_EQ(info.GetPrivateBuild(), u"");
  EXPECT_EQ(info.GetComments(), u"");

  // A fresh object built after installing the other program's block reads the new texts.
  res::InstallVersionBlock(res::Program::Tovanel);
  EXPECT_EQ(CFileVersionInfo().GetFileDescription(), u"Tovanel");
}

TEST_F(FileVersionInfoTest, WaveformTitleEndsWithNameBlankVersion) {
  // As the waveform window builds it: caption, two blanks, description, one blank, version.
  const CFileVersionInfo info;
  const CString title =
      CString(u"Sensor Wave View") + u"  " + info.GetFileDescription() + u" " + info.GetFileVersion();
  EXPECT_EQ(title, u"Sensor Wave View  Halvex 1.0.0.0");
}

TEST_F(FileVersionInfoTest, APathThatIsNotTheModuleLeavesEveryTextEmpty) {
  // Appending a suffix gives a path other than the module, and the loop also tries an empty path;
  // both must read nothing.
  const CString other = modulePath() + u".other";
  for (const CString& path : {other, CString()}) {
    const CFileVersionInfo info(path);
    EXPECT_EQ(info.GetFileDescription(), u"");
    EXPECT_EQ(info.GetFileVersion(), u"");
    EXPECT_EQ(info.GetPrivateBuild(), u"");
    EXPECT_EQ(info.GetComments(), u"");
  }
  std::vector<VersionTranslation> list{{1, 2}};
  EXPECT_EQ(CFileVersionInfo::GetVersionTranslations(other, list), E_FAIL);
  EXPECT_EQ(CFileVersionInfo::LoadVersionBlock(other), nullptr);
  CFileVersionInfo info(other);
  EXPECT_EQ(info.Load(other), E_FAIL);
  // The failure code depends on the path: a non-empty foreign path gives E_OUTOFMEMORY, while an
  // empty one gives E_FAIL.
  EXPECT_EQ(info.ReadStrings(other, {0x0411, 0x03A4}), E_OUTOFMEMORY);
  EXPECT_EQ(info.ReadStrings(u"", {0x0411, 0x03A4}), E_FAIL);
}

TEST_F(FileVersionInfoTest, TheModuleWithoutAVersionResourceGivesEmptyTexts) {
  plat::removeModuleVersionResource();
  const CFileVersionInfo info;
  EXPECT_EQ(info.GetFileDescription(), u"");
  EXPECT_EQ(info.GetFileVersion(), u"");
}

TEST_F(FileVersionInfoTest, BlockQueriesReportTheSystemError) {
  const CString path = modulePath();
  std::vector<VersionTranslation> translations{{1, 2}, {3, 4}};
  // The list starts with two entries and ends with one, so the call replaces the list's contents
  // rather than appending.
  ASSERT_EQ(CFileVersionInfo::GetVersionTranslations(path, translations), S_OK);
  ASSERT_EQ(translations.size(), 1u);
  EXPECT_EQ(translations[0].language, 0x0411);
  EXPECT_EQ(translations[0].codePage, 0x03A4);

  const LPVOID block = CFileVersionInfo::LoadVersionBlock(path);
  ASSERT_NE(block, nullptr);
  // The value starts non-empty so the check proves the query overwrites it.
  CString value(u"stale");
  EXPECT_EQ(CFileVersionInfo::QueryVersionString(block, translations[0], u"ProductName", value), S_OK);
  EXPECT_EQ(value, u"Halvex");
  // Reset to non-empty again so the next check proves that a failed query clears the value.
  value = u"stale";
  EXPECT_EQ(CFileVersionInfo::QueryVersionString(block, translations[0], u"PrivateBuild", value),
            HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_EQ(value, u"");
  // A translation the block does not declare reads nothing.
  EXPECT_EQ(CFileVersionInfo::QueryVersionString(block, {0x0409, 0x04B0}, u"ProductName", value),
            HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_EQ(value, u"");
  // A block from LoadVersionBlock is released with FreeVersionBlock once the queries are done.
  CFileVersionInfo::FreeVersionBlock(block);
}

TEST_F(FileVersionInfoTest, ATranslationTableWithoutEntriesReadsNoStrings) {
  plat::VersionResource resource;
  // The string table exists but no translation is declared, so its FileVersion is never reached
  // and the text stays empty.
  resource.stringTables = {{0x0411, 0x03A4, {{u"FileVersion", u"9.9"}}}};
  plat::installModuleVersionResource(resource);
  const CFileVersionInfo info;
  EXPECT_EQ(info.GetFileVersion(), u"");
}

}  // namespace
