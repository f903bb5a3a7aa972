/*
 * Runs one built program from a fresh temporary folder on a given X display. The test's files are
 * placed beside the program, and its output is captured to output.txt in that folder. The
 * constructor hard-links or copies the binary in, writes the files, and builds an environment from
 * the current process plus the display variables and the test's own pairs. It then hands all of
 * this to the ChildProcess held in process_, to which the other methods forward. The folder is
 * removed when construction throws, and in the destructor once the child has been stopped.
 */
#include "support/program_process.h"

#include <stdlib.h>

#include <stdexcept>

#include "support/temp_folder.h"

namespace test_support {
namespace {

// mkdtemp replaces the trailing XXXXXX in place and creates the folder with owner-only
// permissions.
std::filesystem::path freshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "program-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("ProgramProcess: cannot make a program folder");
  return pattern;
}

// The programs find their settings beside their own file (/proc/self/exe), so the binary itself
// must be in the folder: a hard link where the file system allows one, else a copy.
void placeProgram(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!std::filesystem::exists(from))
    throw std::runtime_error("ProgramProcess: " + from.string() + " is not built");
  std::error_code error;
  std::filesystem::create_hard_link(from, to, error);
  // A hard link fails across file systems, hence the copy; copy_file throws if the copy fails too.
  if (error) std::filesystem::copy_file(from, to);
}

}  // namespace

ProgramProcess::ProgramProcess(const XDisplay& display, const std::string& program,
                               std::vector<std::string> arguments,
                               std::vector<std::pair<std::string, std::string>> environment,
                               std::vector<std::pair<std::string, std::string>> files)
    : folder_(freshFolder()) {
  // freshFolder has already created folder_, so any failure below must remove the folder before
  // rethrowing.
  try {
    const auto binary = folder_ / program;
    placeProgram(std::filesystem::path(PROGRAM_FOLDER) / program, binary);
    for (const auto& [name, content] : files) {
      // A name may contain subfolders: "conf/a.ini" creates conf before the file is written.
      std::filesystem::create_directories((folder_ / name).parent_path());
      writeBytes(folder_ / name, content);
    }
    // ctest runs tests on Qt's offscreen platform; the program gets the real display. The test's
    // own pairs come last and win.
    environment.insert(environment.begin(), {{"DISPLAY", display.name()},
                                             {"QT_QPA_PLATFORM", "xcb"},
                                             {"XDG_RUNTIME_DIR", display.runtimeFolder().string()}});
    // Each name set here is first removed from the inherited environment, so the program never
    // sees it twice; WAYLAND_DISPLAY is dropped and not set again.
    std::vector<std::string> names = {"WAYLAND_DISPLAY"};
    for (const auto& pair : environment) names.push_back(pair.first);
    std::vector<std::string> variables = environmentWithout(names);
    // When a name appears more than once, only its last pair is kept. If the display supplies
    // DISPLAY and the test also passes DISPLAY=:9, only :9 survives.
    for (std::size_t k = 0; k < environment.size(); ++k) {
      bool overridden = false;
      for (std::size_t later = k + 1; later < environment.size(); ++later)
        overridden = overridden || environment[later].first == environment[k].first;
      if (!overridden) variables.push_back(environment[k].first + "=" + environment[k].second);
    }
    // argv[0] is the full path of the placed binary, and because it contains a slash execvpe uses
    // it without searching PATH.
    arguments.insert(arguments.begin(), binary.string());
    process_.emplace(ChildStart{arguments, variables, folder_, folder_ / "output.txt"});
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw;
  }
}

ProgramProcess::~ProgramProcess() {
  // Stops the child, with a three-second grace, before its binary, files and output are removed.
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

int ProgramProcess::pid() const {
  return process_->pid();
}

const std::filesystem::path& ProgramProcess::folder() const {
  return folder_;
}

bool ProgramProcess::running() {
  return process_->running();
}

void ProgramProcess::signal(int number) {
  process_->signal(number);
}

std::optional<int> ProgramProcess::waitForExit(std::chrono::milliseconds timeout) {
  return process_->waitForExit(timeout);
}

std::string ProgramProcess::output() const {
  return readBytes(folder_ / "output.txt").value_or("");
}

}  // namespace test_support
