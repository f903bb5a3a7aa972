/*
 * Tests CLogFileWriter with a virtual clock and a temporary folder set as the program folder. It
 * covers dated names taken when the first line is written, the optional time stamp on each line,
 * rollover after kLinesPerFile lines, and waiting for a free name when two writers would collide.
 * It also covers fixed names that replace the earlier file, retry after a failed open, and the
 * first write error kept when the disk is full or the folder is read-only. SetUp fixes the virtual
 * local time so every name is predictable. TearDown lifts every file fault before the clock is
 * reset.
 */
#include "device/log_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plat/file_faults.h"
#include "plat/program_folder.h"
#include "support/temp_folder.h"
#include "virtual_clock.h"
#include "win/errors.h"
#include "win/time.h"

namespace {

using test_support::readBytes;
using test_support::TempFolder;
using test_support::wide;

class LogFileWriterTest : public device_test::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    plat::setProgramFolder(folder_.path());
    // The fields are year, month, day of week, day, hour, minute, second and milliseconds. Names
    // are built from them as a two-digit year, month and day, then hour, minute and second.
    plat::setVirtualLocalTimeBase(SYSTEMTIME{2012, 3, 0, 4, 5, 6, 7, 0});
  }
  void TearDown() override {
    plat::setFreeDiskSpace(std::nullopt);
    plat::setReadOnlyFolder(std::nullopt);
    plat::setProgramFolder({});
    VirtualClockTest::TearDown();
  }

  // A missing file reads as "<missing>", so comparing it with expected text fails visibly.
  std::string read(const char* name) const { return readBytes(folder_.path() / name).value_or("<missing>"); }

  TempFolder folder_;
};

TEST_F(LogFileWriterTest, DatedNameInTheProgramFolderFromTheFirstLine) {
  CLogFileWriter writer(u"RES_", u"dat");
  CString path;
  writer.GetPath(path);
  // The file, and with it the path, comes into being only with the first line.
  EXPECT_TRUE(path.IsEmpty());

  // After 2 s the seconds in the name read 09 instead of 07.
  plat::clock().advance(plat::millis(2000));  // the name carries the time of the first line
  writer.Write(0, u"first");
  // A null line writes nothing, not even a line break.
  writer.Write(0, nullptr);
  writer.Write(0, u"second \u00b5");
  writer.Close();

  writer.GetPath(path);
  EXPECT_EQ(path, CString(wide(folder_.path() / "RES_120304_050609.dat")));
  // The micro sign is written as its UTF-8 bytes 0xC2 0xB5, and each line ends with CR LF.
  EXPECT_EQ(read("RES_120304_050609.dat"), "first\r\nsecond \xc2\xb5\r\n");
}

TEST_F(LogFileWriterTest, DefaultsArePrefixAppAndExtensionLog) {
  CLogFileWriter writer;
  writer.Write(0, u"x");
  writer.Close();
  EXPECT_EQ(read("App_120304_050607.log"), "x\r\n");
}

TEST_F(LogFileWriterTest, StampHasTwoDigitYearAndMilliseconds) {
  plat::setVirtualLocalTimeBase(SYSTEMTIME{2012, 3, 0, 4, 9, 8, 7, 6});
  CLogFileWriter writer(u"S_", u"log", wide(folder_.path()).c_str());
  // A first argument of 1 puts the time stamp and a space before the text, and 0 writes the text
  // alone. The name omits the milliseconds, but the stamp shows them as .006.
  writer.Write(1, u"value");
  writer.Write(0, u"plain");
  writer.Close();
  EXPECT_EQ(read("S_120304_090807.log"), "12/03/04 09:08:07.006 value\r\nplain\r\n");
}

TEST_F(LogFileWriterTest, TheLineAfterTheLimitGoesToANewFileOnceTheNameIsFree) {
  CLogFileWriter writer(u"RES_", u"dat");
  for (int i = 0; i < CLogFileWriter::kLinesPerFile; ++i) writer.Write(0, u"a");
  // Filling a file to its limit takes no clock time.
  EXPECT_EQ(timeGetTime(), 0u);

  // The same second would give the same name: the writer waits in 50 ms steps for the next one.
  writer.Write(0, u"b");
  // Waiting from 0 ms to the next second takes twenty 50 ms steps.
  EXPECT_EQ(timeGetTime(), 1000u);
  writer.Close();

  std::string full;
  for (int i = 0; i < CLogFileWriter::kLinesPerFile; ++i) full += "a\r\n";
  EXPECT_EQ(read("RES_120304_050607.dat"), full);
  EXPECT_EQ(read("RES_120304_050608.dat"), "b\r\n");
}

TEST_F(LogFileWriterTest, SecondWriterWithTheSamePrefixWaitsForTheNextSecond) {
  CLogFileWriter first(u"RES_", u"dat");
  CLogFileWriter second(u"RES_", u"dat");
  plat::clock().advance(plat::millis(300));
  first.Write(0, u"1");
  second.Write(0, u"2");
  EXPECT_EQ(timeGetTime(), 1000u);  // 300 ms plus fourteen 50 ms steps
  first.Close();
  second.Close();
  EXPECT_EQ(read("RES_120304_050607.dat"), "1\r\n");
  EXPECT_EQ(read("RES_120304_050608.dat"), "2\r\n");
}

TEST_F(LogFileWriterTest, FixedNameIsReplacedByTheNextWriter) {
  {
    CLogFileWriter writer(u"RES", u"dat");
    writer.SetFixedName();
    writer.Write(0, u"old");
  }
  CLogFileWriter writer(u"RES", u"dat");
  writer.SetFixedName();
  writer.Write(0, u"new");
  writer.Close();
  // The fixed name is the prefix, a dot and the extension, with no date. The old content is
  // replaced, not appended to.
  EXPECT_EQ(read("RES.dat"), "new\r\n");
}

TEST_F(LogFileWriterTest, FixedNameKeepsItsLinesPastTheLimit) {
  CLogFileWriter writer(u"RES", u"dat");
  writer.SetFixedName();
  // A fixed name never rolls over, so every line stays in one file.
  for (int i = 0; i < CLogFileWriter::kLinesPerFile + 2; ++i) writer.Write(0, u"a");
  writer.Close();
  std::string full;
  for (int i = 0; i < CLogFileWriter::kLinesPerFile + 2; ++i) full += "a\r\n";
  EXPECT_EQ(read("RES.dat"), full);
}

TEST_F(LogFileWriterTest, ALineThatCannotBeOpenedIsDroppedAndTheNextOneRetries) {
  const std::u16string missing = wide(folder_.path() / "missing");
  CLogFileWriter writer(u"L_", u"log", missing.c_str());
  writer.Write(0, u"lost");
  CString path;
  writer.GetPath(path);
  // Opening in a folder that does not exist fails, so the line is lost and no path is recorded.
  EXPECT_TRUE(path.IsEmpty());

  std::filesystem::create_directory(folder_.path() / "missing");
  writer.Write(0, u"kept");
  writer.Close();
  EXPECT_EQ(readBytes(folder_.path() / "missing" / "L_120304_050607.log").value_or(""), "kept\r\n");
}

// Lines that cannot be written (a full disk) or a file that cannot be made (a read-only folder)
// are kept as the writer's first failure; a fixed name's earlier file stays whole, and a discarded
// dated file is gone.
TEST_F(LogFileWriterTest, FailuresAreKeptAndLeaveTheEarlierFixedFileWhole) {
  {
    CLogFileWriter earlier(u"RES", u"dat");
    earlier.SetFixedName();
    earlier.Write(0, u"earlier");
  }
  struct Case {
    const char* name;
    bool readOnlyFolder;
    std::uint64_t freeBytes;
    DWORD error;
  };
  for (const Case& c : {Case{"full disk", false, 10, ERROR_DISK_FULL},
                        Case{"read-only folder", true, 0, ERROR_ACCESS_DENIED}}) {
    SCOPED_TRACE(c.name);
    if (c.readOnlyFolder)
      plat::setReadOnlyFolder(folder_.path());
    else
      plat::setFreeDiskSpace(c.freeBytes);
    CLogFileWriter fixed(u"RES", u"dat");
    fixed.SetFixedName();
    CLogFileWriter dated(u"RES_", u"dat");
    for (CLogFileWriter* writer : {&fixed, &dated}) {
      writer->Write(0, u"a line longer than the disk has room for");
      writer->Write(0, u"and another");
      // The second line's failure does not replace the first one's error.
      EXPECT_EQ(writer->GetWriteError(), c.error);
    }
    fixed.Close();
    // Discard removes the dated writer's partial file.
    dated.Discard();
    EXPECT_EQ(fixed.GetWriteError(), c.error);
    EXPECT_EQ(read("RES.dat"), "earlier\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
      EXPECT_EQ(entry.path().filename(), "RES.dat");  // nothing half-written is left
    plat::setFreeDiskSpace(std::nullopt);
    plat::setReadOnlyFolder(std::nullopt);
  }
  CLogFileWriter later(u"RES", u"dat");
  later.SetFixedName();
  later.Write(0, u"later");
  later.Close();
  // Once the faults are lifted, a new fixed writer replaces the file and reports no error.
  EXPECT_EQ(later.GetWriteError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(read("RES.dat"), "later\r\n");
}

}  // namespace
