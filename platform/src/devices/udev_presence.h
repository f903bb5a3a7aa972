#pragma once

// Whether a udev daemon runs, which the real bus needs to hear sensors come and go: in a
// container, or under WSL with a sensor attached through usbip, none does, and a sensor plugged
// in or out is never announced.
#include <filesystem>
#include <ostream>

namespace plat {

// The socket a running udev daemon listens on (libudev asks for it too).
inline const std::filesystem::path kUdevControlSocket = "/run/udev/control";

// When no udev daemon has its control socket at the path, says on out in a few plain lines that
// plugging is not noticed and what to do instead. True when it said so.
bool sayWhenUdevIsMissing(const std::filesystem::path& controlSocket, std::ostream& out);

}  // namespace plat
