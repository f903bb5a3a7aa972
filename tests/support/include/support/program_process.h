#pragma once

// One of our programs (Tovanel, Halvex) started on an XDisplay as a person would start it: the
// binary sits in a fresh program folder of its own, beside the settings files the test gives, and
// runs on the real X platform of Qt. It ends with the test.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/x_display.h"

namespace test_support {

class ProgramProcess {
 public:
  // Throws std::runtime_error when the program is not built or cannot start.
  ProgramProcess(
      const XDisplay& display, const std::string& program /* "Tovanel" or "Halvex" */,
      std::vector<std::string> arguments = {},
      std::vector<std::pair<std::string, std::string>> environment = {},  // e.g. {"SENSOR_SIM", "8"}
      std::vector<std::pair<std::string, std::string>> files = {});       // name, content in its folder
  ~ProgramProcess();  // SIGTERM, then SIGKILL after 3 s; the folder is removed
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  int pid() const;
  const std::filesystem::path& folder() const;
  bool running();
  void signal(int number);
  // The exit code (128 + the signal's number when a signal ended it); nullopt on time-out.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  std::string output() const;  // what it wrote to stdout and stderr so far

 private:
  std::filesystem::path folder_;
  std::optional<ChildProcess> process_;
};

}  // namespace test_support
