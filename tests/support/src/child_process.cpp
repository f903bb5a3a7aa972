/*
 * Starts a program in a forked child and then watches, signals and reaps it. The child's output is
 * appended to a file, stdin comes from /dev/null, and one optional descriptor stays open across
 * exec. The constructor builds every argv and envp pointer before fork, so the child makes only
 * async-signal-safe calls. A close-on-exec pipe brings back the child's errno if chdir, dup2 or
 * exec fails, and reads end-of-file when exec succeeds. reap stores the exit code in exitCode_,
 * which running, signal, waitForExit and stop all check first; the destructor stops the child with
 * a three-second grace.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace test_support {
namespace {

// The pointers point into the strings' own buffers and end with the nullptr that exec expects;
// they stay valid only while `strings` lives and is not resized.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// Between fork and exec only async-signal-safe calls: everything is prepared before the fork.
[[noreturn]] void runChild(char* const* argv, char* const* envp, const char* folder, int outputFd,
                           int inheritedFd, int errorFd, pid_t parent) {
  // Dies with the test; the check closes the race with a parent that ended before prctl.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  // Holds the errno of the first failing step; once it is set, the later steps are skipped.
  int error = 0;
  if (folder && chdir(folder) != 0) error = errno;
  if (!error && (dup2(outputFd, STDOUT_FILENO) < 0 || dup2(outputFd, STDERR_FILENO) < 0)) error = errno;
  // The open is attempted even after an earlier failure, but its result is checked only when no
  // error came before.
  const int input = open("/dev/null", O_RDONLY);
  if (!error && (input < 0 || dup2(input, STDIN_FILENO) < 0)) error = errno;
  // Clearing the descriptor flags removes close-on-exec, so this one descriptor survives exec.
  if (!error && inheritedFd >= 0 && fcntl(inheritedFd, F_SETFD, 0) != 0) error = errno;
  if (!error) {
    // execvpe searches PATH for argv[0] and returns only on failure.
    execvpe(argv[0], argv, envp);
    error = errno;
  }
  // The parent reads why the start failed through the close-on-exec pipe.
  [[maybe_unused]] const ssize_t written = write(errorFd, &error, sizeof error);
  // _exit skips the atexit handlers and stdio flushing inherited from the parent.
  _exit(127);
}

}  // namespace

// The arguments and environment are copied so pointers() can take mutable char* into them; the
// copies live in this frame across the fork.
ChildProcess::ChildProcess(const ChildStart& start) {
  if (start.arguments.empty()) throw std::invalid_argument("ChildProcess: no program given");
  std::vector<std::string> arguments = start.arguments;
  std::vector<std::string> environment = start.environment;
  const std::vector<char*> argv = pointers(arguments);
  const std::vector<char*> envp = pointers(environment);
  const std::string folder = start.workingFolder.string();
  // When no output file is given, the output goes to /dev/null.
  const std::string output = start.outputFile.empty() ? "/dev/null" : start.outputFile.string();

  // O_CLOEXEC keeps this descriptor out of the exec'd program, which receives its own copy as
  // stdout and stderr through dup2.
  const int outputFd = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (outputFd < 0)
    throw std::runtime_error("ChildProcess: cannot open " + output + ": " + std::strerror(errno));
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) {
    close(outputFd);
    throw std::runtime_error(std::string("ChildProcess: pipe: ") + std::strerror(errno));
  }
  // Read before fork so the child can detect a parent that has already died, because getppid then
  // returns a different pid.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0)
    runChild(argv.data(), envp.data(), folder.empty() ? nullptr : folder.c_str(), outputFd, start.inheritedFd,
             errorPipe[1], parent);
  // Saved now because the close calls below may overwrite errno.
  const int forkError = errno;
  close(outputFd);
  // The parent must close its write end, or the read below would never see end-of-file after a
  // successful exec.
  close(errorPipe[1]);
  if (pid_ < 0) {
    close(errorPipe[0]);
    throw std::runtime_error(std::string("ChildProcess: fork: ") + std::strerror(forkError));
  }
  // A successful exec closes the child's write end, so read returns 0. For a missing program,
  // execvpe fails with ENOENT and the child writes those 4 bytes, so read returns sizeof error;
  // the child is then reaped and the constructor throws.
  int error = 0;
  ssize_t got;
  do {
    got = read(errorPipe[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(errorPipe[0]);
  if (got == static_cast<ssize_t>(sizeof error)) {
    reap(true);
    throw std::runtime_error("ChildProcess: cannot start " + start.arguments[0] + ": " +
                             std::strerror(error));
  }
}

ChildProcess::~ChildProcess() {
  stop(std::chrono::seconds(3));
}

// Returns true once the exit code is known, and a non-blocking call returns false while the child
// still runs. A death by signal is stored as 128 plus the signal number, so SIGKILL gives 137.
bool ChildProcess::reap(bool block) {
  if (exitCode_) return true;
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  // A waitpid error (-1) also lands here and leaves exitCode_ empty.
  if (done != pid_) return false;
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

bool ChildProcess::running() {
  return !reap(false);
}

// Skipped once the child has been reaped, because its pid may by then belong to another process.
void ChildProcess::signal(int number) {
  if (!exitCode_) ::kill(pid_, number);
}

// Polls every 10 ms instead of blocking, so the deadline holds; even a zero timeout checks the
// child once.
std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reap(false)) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return exitCode_;
}

// Sends SIGTERM first and waits out the grace period; then sends SIGKILL, which cannot be caught,
// and does a blocking reap so no zombie remains.
void ChildProcess::stop(std::chrono::milliseconds grace) {
  if (exitCode_) return;
  signal(SIGTERM);
  if (waitForExit(grace)) return;
  signal(SIGKILL);
  reap(true);
}

// Copies the process environment without the entries whose name exactly matches one of `names`; an
// entry that has no '=' is treated as a name in full.
std::vector<std::string> environmentWithout(const std::vector<std::string>& names) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string pair = *entry;
    const std::string name = pair.substr(0, pair.find('='));
    bool dropped = false;
    for (const std::string& n : names) dropped = dropped || n == name;
    if (!dropped) result.push_back(pair);
  }
  return result;
}

}  // namespace test_support
