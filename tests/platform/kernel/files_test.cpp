/*
 * Tests that the file calls the program makes behave as on Windows: CreateFileW error codes and
 * its refusal of folders, FIFOs and devices, byte-exact CREATE_ALWAYS writes, device-interface
 * paths routed to the opener set with plat::setDevicePathOpener, MakeSureDirectoryPathExists, and
 * GetModuleFileNameW inside the folder set with plat::setProgramFolder. Each test works in its own
 * TempFolder, and the two tests that install a global hook clear it as their last step.
 */
#include "win/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plat/handles.h"
#include "plat/program_folder.h"
#include "support/odd_files.h"
#include "support/temp_folder.h"
#include "win/errors.h"
#include "win/module.h"

namespace {

using test_support::readBytes;
using test_support::TempFolder;
using test_support::wide;
using test_support::writeBytes;

// Shares read and write so an open succeeds while another handle holds the file; the default of
// read-only access is what makes the WriteFile below fail.
HANDLE openExisting(const std::u16string& path, DWORD access = GENERIC_READ) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE createAlways(const std::u16string& path) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Files, OpenExistingTellsMissingFileFromMissingFolder) {
  TempFolder folder;
  EXPECT_EQ(openExisting(wide(folder.path() / "Tovanel.ini")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The folder "no" does not exist, so the failure lies in the path rather than the file, giving
  // ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(openExisting(wide(folder.path() / "no" / "Tovanel.ini")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(openExisting(wide(folder.path())), INVALID_HANDLE_VALUE);  // a folder is no file
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  writeBytes(folder.path() / "Tovanel.ini", "[A]\r\n");
  const HANDLE file = openExisting(wide(folder.path() / "Tovanel.ini"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Preset to a nonzero count so the check below proves the refused write sets it to 0 rather than
  // leaving it as it was.
  DWORD written = 7;
  EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));  // opened for reading only
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(readBytes(folder.path() / "Tovanel.ini"), "[A]\r\n");
}

// Only regular files open: a FIFO is refused at once (its open would wait for a writer), and so
// is a device behind a link, for reading and for writing.
TEST(Files, OnlyRegularFilesOpen) {
  TempFolder folder;
  const auto fifo = folder.path() / "fifo";
  test_support::makeFifo(fifo);
  test_support::linkToDevZero(folder.path() / "zero");
  // Each disposition is paired with the access it is used with: reading to open an existing
  // object, writing to create one.
  for (const DWORD disposition : {DWORD{OPEN_EXISTING}, DWORD{CREATE_ALWAYS}}) {
    const DWORD access = disposition == OPEN_EXISTING ? GENERIC_READ : GENERIC_WRITE;
    for (const auto& path : {fifo, folder.path() / "zero"}) {
      SCOPED_TRACE(path.filename().string() + " " + std::to_string(disposition));
      HANDLE handle = nullptr;
      DWORD error = 0;
      // The call runs inside returnsWithoutWaiting so the test checks it comes back at once, for
      // the FIFO and for the device alike.
      EXPECT_TRUE(test_support::returnsWithoutWaiting(fifo, [&] {
        handle = CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ, nullptr, disposition, 0, nullptr);
        error = GetLastError();
      }));
      EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
      EXPECT_EQ(error, ERROR_ACCESS_DENIED);
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(Files, CreateAlwaysReplacesAndWritesBytesAsGiven) {
  TempFolder folder;
  writeBytes(folder.path() / "RES_120304_050607.dat", "old text that is longer");
  // A doubled backslash, as program folder + "\name" builds it, is harmless.
  const auto path = wide(folder.path()) + u"\\\\RES_120304_050607.dat";
  const HANDLE file = createAlways(path);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Bytes above 0x7F and a CR LF end, so the read-back shows nothing is translated or re-encoded
  // on the way to the file.
  const std::string line = "05:06:07 \xE6\xB8\xAC\xE5\xAE\x9A\r\n";
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr));
  EXPECT_EQ(written, line.size());
  EXPECT_TRUE(CloseHandle(file));
  // Equality with the new line alone shows the longer old text was truncated, not overwritten in
  // part.
  EXPECT_EQ(readBytes(folder.path() / "RES_120304_050607.dat"), line);

  // The handle is already closed; reusing it must fail with ERROR_INVALID_HANDLE instead of
  // writing.
  EXPECT_FALSE(WriteFile(file, line.data(), 1, &written, nullptr));  // closed
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// A kernel object whose lifetime shows in a caller's bool, true from construction and false after
// destruction, so the test can see CloseHandle destroy what the opener returned.
class DeviceStub : public plat::KernelObject {
 public:
  explicit DeviceStub(bool& alive) : alive_(alive) { alive_ = true; }
  ~DeviceStub() override { alive_ = false; }

 private:
  bool& alive_;
};

TEST(Files, DeviceInterfacePathsGoToTheDeviceOpener) {
  std::u16string asked;
  bool alive = false;
  // The opener records the path it was given and hands back a stub; both captured locals live
  // until the handle is closed below.
  plat::setDevicePathOpener([&](std::u16string_view path) -> std::unique_ptr<plat::KernelObject> {
    asked = path;
    return std::make_unique<DeviceStub>(alive);
  });
  const std::u16string path =
      u"\\\\?\\usb#vid_1234&pid_5678#7&1a2b&0&0000#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
  const HANDLE device =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  EXPECT_EQ(asked, path);  // untouched: no separator translation
  EXPECT_TRUE(alive);
  EXPECT_TRUE(CloseHandle(device));
  EXPECT_FALSE(alive);
  plat::setDevicePathOpener({});
}

TEST(Files, MakeSureDirectoryPathExistsMakesFoldersUpToTheLastSeparator) {
  TempFolder folder;
  const std::string base = folder.path().string();
  // With a trailing separator every folder on the path is made, intermediate ones included.
  EXPECT_TRUE(MakeSureDirectoryPathExists((base + "\\result\\20120304\\").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "result" / "20120304"));
  EXPECT_TRUE(MakeSureDirectoryPathExists((base + "\\result\\20120304\\").c_str()));  // already there

  // Only what comes before the last separator is a folder; the last name is made neither as a
  // folder nor as a file.
  EXPECT_TRUE(MakeSureDirectoryPathExists((base + "\\a\\b\\name.prm").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "a" / "b"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "a" / "b" / "name.prm"));

  writeBytes(folder.path() / "file", "");
  // A regular file where a folder is needed makes the call fail.
  EXPECT_FALSE(MakeSureDirectoryPathExists((base + "\\file\\sub\\").c_str()));
}

TEST(Module, FileNameIsInTheProgramFolderInWindowsForm) {
  TempFolder folder;
  plat::setProgramFolder(folder.path());
  const std::u16string expected = wide(folder.path() / plat::programFile().filename());
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, MAX_PATH), expected.size());
  EXPECT_TRUE(std::u16string(buffer) == expected);

  // Too small: size - 1 characters and a terminator, the result is the size.
  const auto size = static_cast<DWORD>(expected.size());
  // If the name were 40 characters, a buffer of 40 gets 39 of them and a terminator, and the call
  // returns 40.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, size), size);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_TRUE(std::u16string(buffer) == expected.substr(0, size - 1));
  plat::setProgramFolder({});
}

}  // namespace
