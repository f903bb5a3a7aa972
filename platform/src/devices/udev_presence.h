#pragma once

// Whether a udev daemon runs, and whether it is at work, for the real bus: udev announces the
// sensors that come and go, applies the rule that opens them to the user and keeps the database
// that says which nodes it has handled (udev_database.h). In a container, or under WSL with a
// sensor attached through usbip, none runs: a sensor plugged in or out is never announced, and no
// node waits for udev to handle it.
#include <filesystem>
#include <ostream>

namespace plat {

// Where udev keeps its state: /run/udev. The mocked kernel of the tests keeps its own.
std::filesystem::path udevRunDirectory();
void setUdevRunDirectory(std::filesystem::path path);

// udev runs when its control socket and its database folder are in the run directory. A
// container may make an empty file in place of the socket (libudev's monitors ask for the path)
// and keep no database: no udev runs there.
bool udevRuns(const std::filesystem::path& runDirectory);
// udev is at work: events it has not finished are queued (its queue file is there until the
// queue is empty), so a node may not have the access its rules give yet.
bool udevIsAtWork(const std::filesystem::path& runDirectory);

// When no udev runs, says on out in a few plain lines that plugging is not noticed and what to do
// instead. True when it said so.
bool sayWhenUdevIsMissing(const std::filesystem::path& runDirectory, std::ostream& out);

}  // namespace plat
