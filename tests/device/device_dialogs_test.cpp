/*
 * Drives the device's confirmation boxes and parameter-file dialogs against a simulated sensor,
 * with the platform's message boxes and file dialogs answered from a script. Each box's text and
 * type are recorded, and answers come from a queue that gives IDOK once it runs out. Each file
 * dialog request is recorded and answered with chosen_, and an empty chosen_ stands for cancel.
 * The tests check what reaches the sensor's traffic and what the boxes say. For saves they also
 * check that faults injected through the platform (free disk space, read-only folders, file
 * permissions) leave the earlier file byte for byte.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "plat/file_faults.h"
#include "plat/program_folder.h"
#include "plat/string_table.h"
#include "res/resources.h"
#include "support/sim_device_fixture.h"
#include "support/temp_folder.h"
#include "win/dialog.h"
#include "win/file_dialog.h"
#include "win/message_box.h"

namespace {

using test_support::readBytes;
using test_support::SimDeviceTest;
using test_support::wide;
using Packet = std::array<std::uint8_t, 8>;

// One recorded message box: its text and the MB_ flags it was shown with.
struct Box {
  std::u16string text;
  UINT type;
};

// Message boxes and file dialogs answered from a script; every box is recorded.
class DeviceDialogs : public SimDeviceTest {
 protected:
  void SetUp() override {
    SimDeviceTest::SetUp();
    res::InstallStringTables();
    plat::setResourceLanguage(plat::ResourceLanguage::English);
    plat::setProgramFolder(folder_.path());
    // Records the box before taking the next scripted answer, so boxes_ also counts the boxes that
    // no answer was queued for.
    plat::setMessageBoxAnswerer([this](const plat::MessageBoxRequest& r) -> std::optional<int> {
      boxes_.push_back({r.text, r.type});
      if (answers_.empty()) return IDOK;
      const int answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
    // Returns chosen_ whatever the request asked, so a test sets chosen_ before the call that
    // opens the dialog.
    plat::setFileDialogAnswerer([this](const plat::FileDialogRequest& r) -> std::optional<std::u16string> {
      dialogs_.push_back(r);
      return chosen_;
    });
  }
  // Clears the injected disk-space and read-only faults and the answerers, so no later test
  // inherits a fault or a script bound to this fixture.
  void TearDown() override {
    plat::setFreeDiskSpace(std::nullopt);
    plat::setReadOnlyFolder(std::nullopt);
    plat::setMessageBoxAnswerer({});
    plat::setFileDialogAnswerer({});
    plat::setProgramFolder({});
    SimDeviceTest::TearDown();
  }
  // A missing string gives "?", which fails the text comparison instead of ending the test.
  static std::u16string text(UINT id) { return plat::loadString(id).value_or(u"?"); }
  // Every packet sent to the sensor since it was opened or since its traffic was last cleared.
  std::vector<Packet> sent() const { return sensor_->traffic().sentPackets(); }

  test_support::TempFolder folder_;
  std::deque<int> answers_;
  std::vector<Box> boxes_;
  std::vector<plat::FileDialogRequest> dialogs_;
  std::u16string chosen_;
};

TEST_F(DeviceDialogs, FlashWriteAsksFirstAndTellsTheOutcome) {
  auto device = openQuietly(1);
  answers_ = {IDNO};
  // Refusing the warning still returns kFlashDone, but nothing is sent and only the warning box is
  // shown.
  EXPECT_EQ(device->FlashWrite(0, 0), kFlashDone);
  EXPECT_TRUE(sent().empty());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, text(900));
  EXPECT_EQ(boxes_[0].type, MB_YESNO | MB_ICONWARNING);

  boxes_.clear();
  answers_ = {IDYES};
  EXPECT_EQ(device->FlashWrite(0, 0), kFlashDone);
  // After a yes, the first packet reaches the sensor, and a second box, an information one,
  // reports the outcome.
  EXPECT_EQ(sent()[0], (Packet{3, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].text, text(902));
  EXPECT_EQ(boxes_[1].type, MB_OK | MB_ICONINFORMATION);

  boxes_.clear();
  answers_ = {IDYES};
  // With the simulated flash stuck, FlashWrite no longer reports done, and the second box turns
  // into an error.
  sensor_->faults().flashStuck = true;
  EXPECT_NE(device->FlashWrite(1, 0), kFlashDone);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].text, text(903));
  EXPECT_EQ(boxes_[1].type, MB_OK | MB_ICONERROR);
}

TEST_F(DeviceDialogs, LoadAndClearOnlyAfterYes) {
  auto device = openQuietly(1);
  // Both confirmations are refused, so nothing is sent, and each call left its own box.
  answers_ = {IDNO, IDNO};
  device->LoadFlashPageConfirmed(5);
  device->ClearFlashPageConfirmed(9);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(boxes_[0].text, text(901));
  EXPECT_EQ(boxes_[1].text, text(905));

  answers_ = {IDYES, IDYES};
  device->ClearFlashPageConfirmed(10);
  // The page number shows up in the packet's second byte: 10 here and 6 in the next packet. Each
  // accepted call also broadcasts EBC_PARAMS_UPDATED, two in all.
  EXPECT_EQ(sent(), (std::vector<Packet>{{3, 10, 0, 0, 0, 0, 0, 0}}));
  device->LoadFlashPageConfirmed(6);
  EXPECT_EQ(sent()[1], (Packet{3, 6, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(recorder_.count(EBC_PARAMS_UPDATED), 2);
}

TEST_F(DeviceDialogs, SaveDialogStartsAChosenFileAfresh) {
  auto four = openQuietly(2);  // four light-line points: shift3 and peakseg2 keys
  const std::u16string file = wide(folder_.path() / "sensor.prm");
  ASSERT_EQ(four->SaveParamFile(file.c_str()), 1);
  four.reset();
  // The first sensor is detached before another one is opened with a different argument, whose
  // save must then replace the first one's file.
  sim::detachSensor(*sensors_.back());
  sensors_.pop_back();

  auto three = openQuietly(1);
  chosen_ = file;
  answers_ = {IDYES, IDOK};  // replace the file; then the result
  three->SaveParamFileDlg();
  ASSERT_EQ(dialogs_.size(), 1u);
  // open is false here, so this is a save dialog. The checks cover its suggested name, its
  // extension and flags, the program folder with a trailing backslash as the start folder, and two
  // filters ending in *.*.
  EXPECT_FALSE(dialogs_[0].open);
  EXPECT_EQ(dialogs_[0].fileName, u"PARAMETERS_Pyx.prm");
  EXPECT_EQ(dialogs_[0].defaultExt, u"prm");
  EXPECT_EQ(dialogs_[0].flags, OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NONETWORKBUTTON |
                                   OFN_NOTESTFILECREATE | OFN_LONGNAMES);
  EXPECT_EQ(dialogs_[0].initialFolder, wide(folder_.path()) + u"\\");
  ASSERT_EQ(dialogs_[0].filters.size(), 2u);
  EXPECT_EQ(dialogs_[0].filters[0].first, u"Parameter Files (*.prm)");
  EXPECT_EQ(dialogs_[0].filters[1].second, u"*.*");
  ASSERT_EQ(boxes_.size(), 2u);
  // After the replace confirmation, the second box reports success.
  EXPECT_EQ(boxes_[1].text, text(158));
  EXPECT_EQ(boxes_[1].type, MB_OK | MB_ICONINFORMATION);
  const std::string saved = readBytes(folder_.path() / "sensor.prm").value_or("");
  EXPECT_EQ(saved.find("shift3"), std::string::npos);  // nothing of the other model is left
  EXPECT_EQ(saved.find("peakseg2"), std::string::npos);
  EXPECT_NE(saved.find("rpeakseg="), std::string::npos);

  // A file that cannot be made.
  boxes_.clear();
  // The save fails in a folder that does not exist, and the single box appends the reason to the
  // failure text.
  chosen_ = wide(folder_.path() / "missing" / "x.prm");
  three->SaveParamFileDlg();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, text(156) + u"\r\nThe folder was not found.");

  // Cancel.
  boxes_.clear();
  // An empty answer is a cancel: no box is shown.
  chosen_.clear();
  three->SaveParamFileDlg();
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DeviceDialogs, LoadDialogAppliesTheFileAndSaysSo) {
  auto device = openQuietly(1);
  // The file sets gain to 20, which is read back below through GetParam.
  test_support::writeBytes(folder_.path() / "in.prm", "[PARAMETERS]\r\ngain=20\r\n");
  chosen_ = wide(folder_.path() / "in.prm");
  device->LoadParamFileDlg();
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_TRUE(dialogs_[0].open);
  EXPECT_EQ(dialogs_[0].flags, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_LONGNAMES);
  int gain = 0;
  device->GetParam(EPRM_GAIN, gain, 1);
  EXPECT_EQ(gain, 20);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, text(194));
  EXPECT_EQ(boxes_[0].type, MB_OK | MB_ICONINFORMATION);

  boxes_.clear();
  chosen_.clear();
  // The traffic is cleared first, so a cancelled load can be shown to send nothing at all.
  sensor_->traffic().clear();
  device->LoadParamFileDlg();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(sent().empty());
}

// A save that cannot be completed (a full disk at any point, a folder or a file that may not be
// written) says which step failed and why, and leaves the earlier file as it was, with nothing
// half-written beside it.
TEST_F(DeviceDialogs, AFailedSaveSaysWhyAndLeavesTheEarlierFileWhole) {
  auto device = openQuietly(1);
  const std::filesystem::path file = folder_.path() / "sensor.prm";
  ASSERT_EQ(device->SaveParamFile(wide(file).c_str()), 1);
  const std::string earlier = readBytes(file).value_or("");
  // Files smaller than this would pass the later byte-for-byte check even if only a skeleton had
  // been written.
  ASSERT_GT(earlier.size(), 2000u);  // the skeleton is smaller
  const std::u16string diskFull = u"\r\nThe disk is full.";
  const std::u16string denied = u"\r\nAccess to the file or folder was denied.";
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::u16string message;
  };
  const Case cases[] = {
      {"full disk from the start", [] { plat::setFreeDiskSpace(0); }, text(157) + diskFull},
      {"full disk during the skeleton", [] { plat::setFreeDiskSpace(1000); }, text(157) + diskFull},
      {"full disk at the last byte", [&] { plat::setFreeDiskSpace(earlier.size() - 1); },
       text(157) + diskFull},
      {"read-only folder", [&] { plat::setReadOnlyFolder(folder_.path()); }, text(156) + denied},
      {"read-only file",
       [&] {
         // Removes every write bit from the file itself; the folder stays writable.
         std::filesystem::permissions(file,
                                      std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_write |
                                          std::filesystem::perms::others_write,
                                      std::filesystem::perm_options::remove);
       },
       text(157) + denied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each fault is met twice: through the dialog, where the second box must give the reason, and
    // through SaveParamFile directly, which must return 0.
    for (const bool dialog : {true, false}) {
      c.fault();
      boxes_.clear();
      if (dialog) {
        chosen_ = wide(file);
        // The first box is the replace confirmation, so the error is the second box.
        answers_ = {IDYES};  // replace the file
        device->SaveParamFileDlg();
        ASSERT_EQ(boxes_.size(), 2u);
        EXPECT_EQ(boxes_[1].text, c.message);
        EXPECT_EQ(boxes_[1].type, MB_OK | MB_ICONERROR);
      } else {
        EXPECT_EQ(device->SaveParamFile(wide(file).c_str()), 0);
      }
      EXPECT_EQ(readBytes(file).value_or(""), earlier);
      // Every entry in the folder must be the file itself, which fails on any temporary or partial
      // file left behind.
      for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        EXPECT_EQ(entry.path(), file);  // nothing half-written beside it
      // The disk and folder faults are reset on every round, but the permission change stays until
      // after the loop.
      plat::setFreeDiskSpace(std::nullopt);
      plat::setReadOnlyFolder(std::nullopt);
    }
  }
  // Gives the owner write access again and shows that the same call now saves.
  std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(device->SaveParamFile(wide(file).c_str()), 1);
}

}  // namespace
