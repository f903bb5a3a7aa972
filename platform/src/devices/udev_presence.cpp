#include "udev_presence.h"

#include <system_error>

namespace plat {

bool sayWhenUdevIsMissing(const std::filesystem::path& controlSocket, std::ostream& out) {
  std::error_code error;
  if (std::filesystem::is_socket(controlSocket, error)) return false;
  out << "udev is not running (no " << controlSocket.string()
      << "): a sensor plugged in or out is not noticed.\n"
         "Plug the sensor in before the program starts, or press the monitor's Connect button.\n";
  return true;
}

}  // namespace plat
