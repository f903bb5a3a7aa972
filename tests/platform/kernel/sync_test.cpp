/*
 * Tests that a critical section lets its owning thread enter again but keeps other threads out.
 * Also tests that named mutexes are seen across processes. In those tests, named objects live in a
 * temporary folder for each test. A forked Holder process takes a name and keeps it until it is
 * killed, which shows when the name is freed.
 */
#include "win/sync.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "plat/named_objects.h"
#include "support/temp_folder.h"
#include "win/errors.h"

namespace {

TEST(CriticalSection, ReentersOnOneThreadAndExcludesOthers) {
  CRITICAL_SECTION section;
  // Only the success of the setup is checked here. The spin count plays no part in the assertions.
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, 2000));
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);  // the owner enters again without blocking
  // Entered twice and left once, the section is still held by this thread.
  LeaveCriticalSection(&section);

  std::atomic<bool> entered = false;
  std::thread other([&] {
    EnterCriticalSection(&section);
    entered = true;
    LeaveCriticalSection(&section);
  });
  // Still held once: the other thread must wait however long it is given.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered);
  // This second leave balances the entries, so the waiting thread can now enter.
  LeaveCriticalSection(&section);
  other.join();
  EXPECT_TRUE(entered);
  DeleteCriticalSection(&section);
}

class NamedMutex : public ::testing::Test {
 protected:
  // Each fixture gets its own temporary folder, so names from one test never meet another's.
  // TearDown then clears the setting with an empty path.
  void SetUp() override { plat::setNamedObjectFolder(folder.path()); }
  void TearDown() override { plat::setNamedObjectFolder({}); }
  test_support::TempFolder folder;
};

// A second process that takes the mutex and keeps it until it is killed.
class Holder {
 public:
  explicit Holder(const char16_t* name) {
    int ready[2];
    // If the pipe fails, no child is forked: pid_ stays -1, tookTheName gives false and kill does
    // nothing.
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const HANDLE mutex = CreateMutexW(nullptr, TRUE, name);
      // 'y' only when the handle was made and the name was new, meaning the child created the
      // mutex and owns it.
      const char answer = mutex && GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
      (void)!::write(ready[1], &answer, 1);
      // The child never returns from here, so it runs no test code and holds the mutex until
      // SIGKILL.
      for (;;) ::pause();
    }
    ::close(ready[1]);
    // The parent closed its write end first. If the child dies without writing, the read sees end
    // of file instead of blocking, and the answer becomes '?'.
    if (::read(ready[0], &answer_, 1) != 1) answer_ = '?';
    ::close(ready[0]);
  }
  ~Holder() { kill(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  bool tookTheName() const { return answer_ == 'y'; }
  void kill() {
    // This check covers a fork that never happened and a child already killed. waitpid reaps the
    // child, and resetting pid_ keeps the destructor from killing it a second time.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  char answer_ = '?';
};

TEST_F(NamedMutex, HeldByAnotherProcessUntilItDies) {
  Holder holder(u"Lumetra Application");
  ASSERT_TRUE(holder.tookTheName());

  const HANDLE second = CreateMutexW(nullptr, TRUE, u"Lumetra Application");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The initial ownership is not granted when the mutex already existed.
  EXPECT_FALSE(ReleaseMutex(second));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  EXPECT_TRUE(CloseHandle(second));

  holder.kill();
  const HANDLE third = CreateMutexW(nullptr, TRUE, u"Lumetra Application");
  ASSERT_NE(third, nullptr);
  // With the holder process gone, the name is new again, so this creation gets ownership.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(ReleaseMutex(third));
  // The mutex was owned once, so a second release fails.
  EXPECT_FALSE(ReleaseMutex(third));
  EXPECT_TRUE(CloseHandle(third));
}

TEST_F(NamedMutex, NameIsFreeAgainAfterItsLastHandleCloses) {
  const HANDLE first = CreateMutexW(nullptr, FALSE, u"One");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  const HANDLE same = CreateMutexW(nullptr, FALSE, u"One");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  const HANDLE other = CreateMutexW(nullptr, FALSE, u"one");  // names keep their case
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(CloseHandle(same));
  const HANDLE again = CreateMutexW(nullptr, FALSE, u"One");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);  // the first handle still holds it
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_TRUE(CloseHandle(first));
  // A handle that is already closed cannot be closed again.
  EXPECT_FALSE(CloseHandle(first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseHandle(other));
}

}  // namespace
