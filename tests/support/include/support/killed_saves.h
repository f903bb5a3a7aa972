#pragma once

// Saves killed at every step: the disk stops taking changes after n of them (plat/file_faults.h),
// which leaves on it what a program killed at that moment leaves, and the saved file must then
// hold its old bytes or those of a whole save, never a mix.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "plat/file_faults.h"
#include "support/temp_folder.h"

namespace test_support {

// The file as it was before each save: these bytes, or no file.
inline void restoreFile(const std::filesystem::path& file, const std::optional<std::string>& bytes) {
  if (bytes)
    writeBytes(file, *bytes);
  else
    std::filesystem::remove(file);
}

// Runs `save` (which says whether it succeeded) whole from `before` to learn the bytes it leaves
// and the changes it makes, then again from `before` killed after every number of changes from 0
// to all of them, and expects the file to hold `before` or the whole save's bytes each time, the
// latter once every change reached the disk. Gives the whole save's bytes.
inline std::string expectKilledSavesLeaveOldOrNew(const std::filesystem::path& file,
                                                  const std::optional<std::string>& before,
                                                  const std::function<bool()>& save) {
  restoreFile(file, before);
  const std::uint64_t start = plat::diskChanges().all;
  EXPECT_TRUE(save());
  const std::uint64_t changes = plat::diskChanges().all - start;
  const std::optional<std::string> whole = readBytes(file);
  EXPECT_TRUE(whole);
  EXPECT_NE(whole, before) << "the save changes nothing: no oracle";
  for (std::uint64_t n = 0; n <= changes; ++n) {
    SCOPED_TRACE(testing::Message() << "killed after " << n << " of " << changes << " changes");
    restoreFile(file, before);
    plat::setDiskChangesLeft(n);
    save();
    plat::setDiskChangesLeft(std::nullopt);
    const std::optional<std::string> left = readBytes(file);
    if (n == changes)
      EXPECT_EQ(left, whole);
    else
      EXPECT_TRUE(left == before || left == whole) << "a mix of the old file and the new one";
  }
  return whole.value_or("");
}

}  // namespace test_support
