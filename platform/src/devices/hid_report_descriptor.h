#pragma once

// The one figure of a HID report descriptor that hidapi does not give: the feature report length.
#include <cstdint>
#include <span>

namespace plat {

// The longest feature report in bytes, with its report id byte (as HIDP_CAPS counts it); 0 when
// the descriptor declares no feature report.
std::uint16_t featureReportLength(std::span<const std::uint8_t> descriptor);

}  // namespace plat
