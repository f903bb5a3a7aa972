#pragma once

// Interface paths in the form Windows gives them ("\\?\hid#vid_1477&pid_1024#<instance>#{guid}"),
// where the instance part tells the backend which device it is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "win/types.h"

namespace plat {

// The HID interface class as HidD_GetHidGuid gives it.
extern const GUID kHidInterfaceGuid;

enum class InterfaceKind { Hid, Usb };

struct InterfacePath {
  InterfaceKind kind = InterfaceKind::Hid;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::string instance;  // the backend's own locator; contains no '#'
  GUID interfaceClass{};
};

std::u16string formatInterfacePath(const InterfacePath& path);
std::optional<InterfacePath> parseInterfacePath(std::u16string_view text);

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", lower case.
std::string guidToString(const GUID& guid);
std::optional<GUID> guidFromString(std::string_view text);

}  // namespace plat
