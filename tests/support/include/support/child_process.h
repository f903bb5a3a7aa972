#pragma once

// A process a test starts (a display server, a window manager, one of our programs) and that must
// not outlive it: it dies with the test process even when the test crashes or is killed.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct ChildStart {
  std::vector<std::string> arguments;    // the program (looked up on PATH) and its arguments
  std::vector<std::string> environment;  // the whole environment, "NAME=value"
  std::filesystem::path workingFolder;   // empty: the test's own
  std::filesystem::path outputFile;      // stdout and stderr go here; empty: /dev/null
  int inheritedFd = -1;                  // a descriptor the child keeps open (Xvfb's -displayfd)
};

class ChildProcess {
 public:
  // Throws std::runtime_error when the program cannot be started (not installed, not executable).
  explicit ChildProcess(const ChildStart& start);
  ~ChildProcess();  // stop(3 s)
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  int pid() const { return pid_; }
  bool running();
  void signal(int number);
  // The exit code, or 128 + the signal's number when a signal ended it; nullopt on time-out.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  // SIGTERM, then SIGKILL when it has not ended within `grace`; reaps it either way.
  void stop(std::chrono::milliseconds grace);

 private:
  bool reap(bool block);

  int pid_ = -1;
  std::optional<int> exitCode_;
};

// This process's environment without the named variables, as "NAME=value" strings.
std::vector<std::string> environmentWithout(const std::vector<std::string>& names);

}  // namespace test_support
