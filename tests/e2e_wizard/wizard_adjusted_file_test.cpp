// The flash step's adjusted file wherever its name leads: through a link left where the file goes,
// pointing where no file is, and over a file in UTF-16 without a byte order mark, which is no text
// the step may write into.
#include <filesystem>
#include <fstream>
#include <string>

#include "wizard_calibration_road.h"

namespace {

using e2e::WizardCalibrationRoad;
namespace wiz = res::tuning_wiz;

constexpr const char16_t* kFlashWritten = u"Parameters are written to the flash.";

// ExpertMode opens every step at once, so the flash step can follow the signal level alone.
class WizardAdjustedFile : public WizardCalibrationRoad {
 protected:
  void SetUp() override { writeSettings("[MANAGE]\r\nExpertMode=1\r\n"); }
  // A new sensor connected and its signal level adjusted, so that the flash has a page to write.
  void ready() {
    startAgain();
    press(wiz::kAdjustSignalLevel);
  }
  // What the message box says when the flash was written and the file was not.
  std::u16string fileFailed() const {
    return std::u16string(kFlashWritten) + u"\r\nFAILED to save the adjusted parameter file:\r\n" +
           windowsForm(adjustedFile());
  }
};

// A link where the adjusted file goes names the file the step writes, beside it or in a folder of
// its own; the link stays. Where that file cannot be made (its folder missing, or the link a loop)
// the step fails and says so, and nothing is made.
TEST_F(WizardAdjustedFile, ADanglingLinkAsTheAdjustedFileNamesTheFileTheStepWrites) {
  struct Case {
    const char* name;
    std::string link;  // what the link holds: a name relative to the dated folder
    bool made;         // whether its folder is there and the file is made
  };
  const Case cases[] = {
      {"a name beside it", "absent.prm", true},
      {"a name in a folder of its own", "kept/absent.prm", true},
      {"a name in a missing folder", "missing/absent.prm", false},
      {"a loop", "SIM000000001_adjusted.prm", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ready();
    const std::filesystem::path named = datedFolder() / c.link;
    std::filesystem::create_directories(c.made ? named.parent_path() : datedFolder());
    std::filesystem::create_symlink(c.link, adjustedFile());
    press(wiz::kWriteToFlash);
    EXPECT_EQ(text(wiz::kMessageBox), c.made ? kFlashWritten : fileFailed());
    EXPECT_EQ(visible(wiz::kCheckMarkFlash), c.made);
    EXPECT_TRUE(std::filesystem::is_symlink(adjustedFile()));
    std::error_code ignored;
    EXPECT_EQ(std::filesystem::read_symlink(adjustedFile(), ignored), c.link);
    if (c.made) {
      ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(named)));
      const e2e::IniFile ini = e2e::ReadIni(named);
      EXPECT_EQ(ini.at("APP_DEVICE_INFO").at("savedAt").substr(0, 11), "12/30, 2031");
      EXPECT_TRUE(ini.at("PARAMETERS").count("lgain"));
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(named.parent_path()), {}),
                named.parent_path() == datedFolder() ? 2 : 1);
    } else {
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(datedFolder()), {}), 1);
    }
    EXPECT_FALSE(wizard()->IsBusy());
    EXPECT_TRUE(IsWindowEnabled(window()));
  }
}

// An adjusted file that a Windows tool saved again in UTF-16 without a mark, in either byte order,
// fails the next flash step, which says so, and keeps every byte of it.
TEST_F(WizardAdjustedFile, AnAdjustedFileInUtf16WithoutMarkFailsTheStepAndKeepsItsBytes) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    ready();
    press(wiz::kWriteToFlash);
    ASSERT_TRUE(visible(wiz::kCheckMarkFlash));
    // The day's file is ASCII: each byte is one UTF-16 unit.
    std::string utf16;
    for (const char c : e2e::ReadText(adjustedFile())) {
      utf16 += bigEndian ? '\0' : c;
      utf16 += bigEndian ? c : '\0';
    }
    std::ofstream(adjustedFile(), std::ios::binary | std::ios::trunc) << utf16;
    press(wiz::kWriteToFlash);
    EXPECT_EQ(text(wiz::kMessageBox), fileFailed());
    EXPECT_FALSE(visible(wiz::kCheckMarkFlash));
    EXPECT_EQ(e2e::ReadText(adjustedFile()), utf16);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(datedFolder()), {}), 1);
    EXPECT_FALSE(wizard()->IsBusy());
    EXPECT_TRUE(IsWindowEnabled(window()));
  }
}

}  // namespace
