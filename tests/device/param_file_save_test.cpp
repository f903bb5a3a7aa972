// Parameter-file saves as changes of the file: each replaces it once, whole, so that a failed
// save, a killed program or a lost power leaves the earlier file or the new one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/dev_record.h"
#include "plat/file_faults.h"
#include "support/killed_saves.h"
#include "support/sim_device_fixture.h"
#include "support/temp_folder.h"
#include "win/errors.h"

namespace {

using test_support::entriesOf;
using test_support::inodeOf;
using test_support::readBytes;
using test_support::SimDeviceTest;
using test_support::TempFolder;
using test_support::wide;
using test_support::writeBytes;

class ParamFileSave : public SimDeviceTest {
 protected:
  void SetUp() override {
    SimDeviceTest::SetUp();
    openModel(8);
  }
  // The file the device saves with its camera R's gain at `gain`.
  std::string savedWithGain(WORD gain) {
    setGain(gain);
    EXPECT_EQ(device_->SaveParamFile(wide(file_).c_str()), 1);
    return readBytes(file_).value_or("");
  }
  void setGain(WORD gain) { DevRecord<DevRecordTable::kCameraCapture0>(*device_, 0).gain = gain; }
  // Nothing but the file in its folder: no new file was left beside it.
  void expectNothingBeside() const { EXPECT_EQ(entriesOf(folder_.path()), std::vector{file_}); }

  TempFolder folder_;
  std::filesystem::path file_ = folder_.path() / "SIM000000001_adjusted.prm";
};

struct Save {
  const char* name;
  std::function<bool(CTouchDevBase&, LPCWSTR)> run;
  bool needsTheFile;  // 0 where no file is
};

const Save kSaves[] = {
    {"SaveParamFile", [](CTouchDevBase& d, LPCWSTR p) { return d.SaveParamFile(p) == 1; }, false},
    {"the save dialog's fresh start",
     [](CTouchDevBase& d, LPCWSTR p) { return d.SaveParamFileBeside(p, false) == 0; }, false},
    {"WriteParamValues", [](CTouchDevBase& d, LPCWSTR p) { return d.WriteParamValues(p) == 1; }, true},
    {"WriteDeviceInfo", [](CTouchDevBase& d, LPCWSTR p) { return d.WriteDeviceInfo(p) == 1; }, true},
    {"WriteCalibration", [](CTouchDevBase& d, LPCWSTR p) { return d.WriteCalibration(p) == 1; }, true},
};

// Killed after any number of its disk changes, a save over the device's earlier file (or where
// there was none) leaves that file or the whole new one.
TEST_F(ParamFileSave, SaveKilledAtAnyStepLeavesTheOldFileOrTheNew) {
  const std::string earlier = savedWithGain(30);
  for (const Save& save : kSaves) {
    SCOPED_TRACE(save.name);
    // Every writer has something new to write: the time, a gain, an angle correction.
    Sleep(1000);
    setGain(31);
    DevRecord<DevRecordTable::kCalibrationData>(*device_).angle.dDeltaL += 1;
    test_support::expectKilledSavesLeaveOldOrNew(file_, earlier,
                                                 [&] { return save.run(*device_, wide(file_).c_str()); });
  }
  SCOPED_TRACE("a new file");
  test_support::expectKilledSavesLeaveOldOrNew(
      file_, std::nullopt, [&] { return device_->SaveParamFile(wide(file_).c_str()) == 1; });
}

// Killed after any of its changes, the adjusted file's save (over the day's earlier file or where
// none is) leaves in the dated folder the file alone, at the latest once the next save ran: the
// new file is named only when whole where the file system allows, and what a killed program left
// under a name is removed by the next save once that program is gone.
TEST_F(ParamFileSave, SaveKilledAtAnyStepLeavesNothingBesideTheAdjustedFile) {
  const std::string earlier = savedWithGain(30);
  const struct {
    const char* name;
    bool unnamedFiles;
    test_support::Leftovers leftovers;
  } fileSystems[] = {{"unnamed files", true, test_support::Leftovers::kOnlyWhole},
                     {"named files only", false, test_support::Leftovers::kAnyPart}};
  for (const auto& fileSystem : fileSystems) {
    plat::setUnnamedFilesRefused(!fileSystem.unnamedFiles);
    for (const bool existed : {true, false}) {
      SCOPED_TRACE(testing::Message() << fileSystem.name << (existed ? ", over a file" : ", a new file"));
      setGain(existed ? 31 : 32);
      test_support::expectKilledSavesLeaveNothingBeside(
          file_, existed ? std::optional(earlier) : std::nullopt,
          [&] { return device_->SaveParamFile(wide(file_).c_str()) == 1; }, fileSystem.leftovers);
    }
  }
  plat::setUnnamedFilesRefused(false);
}

// The wizard's adjusted file saved again on the same day: the operator's lines stay where they
// were, and the file is the old one or the new one whenever the save is killed.
TEST_F(ParamFileSave, AdjustedFileSaveKilledAtAnyStepKeepsTheOperatorsLinesOrTheOldFile) {
  std::string earlier = savedWithGain(30);
  const std::string top = "; bench 4, checked by the line operator\r\n";
  const std::string inParameters = "[PARAMETERS]\r\n; gain raised for the bezel\r\n";
  earlier.insert(0, top);
  earlier.replace(earlier.find("[PARAMETERS]\r\n"), 14, inParameters);
  setGain(31);
  const std::string saved = test_support::expectKilledSavesLeaveOldOrNew(
      file_, earlier, [&] { return device_->SaveParamFile(wide(file_).c_str()) == 1; });
  // The same day's same second: only the gain's line is new.
  std::string expected = earlier;
  expected.replace(expected.find("\r\nrgain=30\r\n"), 12, "\r\nrgain=31\r\n");
  EXPECT_EQ(saved, expected);
}

// Every save, of a new file or over an earlier one, puts one new file in place, flushed to the
// disk before and its folder after, and leaves nothing beside it.
TEST_F(ParamFileSave, EachSaveReplacesTheFileOnce) {
  const std::string earlier = savedWithGain(30);
  for (const Save& save : kSaves) {
    SCOPED_TRACE(save.name);
    writeBytes(file_, earlier);
    const ino_t inode = inodeOf(file_);
    const plat::DiskChanges before = plat::diskChanges();
    EXPECT_TRUE(save.run(*device_, wide(file_).c_str()));
    const plat::DiskChanges after = plat::diskChanges();
    EXPECT_EQ(after.placements - before.placements, 1u);
    EXPECT_EQ(after.flushes - before.flushes, 2u);
    EXPECT_NE(inodeOf(file_), inode);
    expectNothingBeside();
  }
  std::filesystem::remove(file_);
  const plat::DiskChanges before = plat::diskChanges();
  EXPECT_EQ(device_->SaveParamFile(wide(file_).c_str()), 1);
  EXPECT_EQ(plat::diskChanges().placements - before.placements, 1u);
  expectNothingBeside();
}

// A save that cannot be completed leaves the earlier file byte for byte and nothing beside it,
// and says so with the reason; the writers of an existing file make none where none is.
TEST_F(ParamFileSave, AFailedSaveLeavesTheEarlierFileAndSaysWhy) {
  const std::string earlier = savedWithGain(30);
  setGain(31);
  struct Fault {
    const char* name;
    std::function<void()> make;
    DWORD error;
  };
  const Fault faults[] = {
      {"read-only folder", [&] { plat::setReadOnlyFolder(folder_.path()); }, ERROR_ACCESS_DENIED},
      {"full disk", [] { plat::setFreeDiskSpace(100); }, ERROR_DISK_FULL},
  };
  for (const Save& save : kSaves) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(testing::Message() << save.name << ", " << fault.name);
      writeBytes(file_, earlier);
      fault.make();
      SetLastError(ERROR_SUCCESS);
      EXPECT_FALSE(save.run(*device_, wide(file_).c_str()));
      EXPECT_EQ(GetLastError(), fault.error);
      plat::setReadOnlyFolder(std::nullopt);
      plat::setFreeDiskSpace(std::nullopt);
      EXPECT_EQ(readBytes(file_), earlier);
      expectNothingBeside();
    }
  }
  std::filesystem::remove(file_);
  for (const Save& save : kSaves) {
    if (!save.needsTheFile) continue;
    SCOPED_TRACE(save.name);
    EXPECT_FALSE(save.run(*device_, wide(file_).c_str()));
    EXPECT_FALSE(std::filesystem::exists(file_));
  }
}

}  // namespace
