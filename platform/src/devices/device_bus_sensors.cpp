/*
 * Maps each sensor WinUSB interface class to the USB id pairs of the devices that use it. The
 * mapping is one static table, built on first use, and both lookups scan its four entries.
 */
#include "plat/device_bus_sensors.h"

#include <algorithm>
#include <array>

namespace plat {
namespace {

struct SensorInterface {
  GUID winUsbInterface;
  std::vector<UsbId> ids;
};

const std::array<SensorInterface, 4>& sensorInterfaces() {
  static const std::array<SensorInterface, 4> table{{
      {{0x2849AD47, 0x4581, 0x4982, {0xAE, 0x94, 0x80, 0xD1, 0x66, 0xFA, 0x73, 0xBF}}, {{0x1477, 0x100D}}},
      {{0x32A754CB, 0x7CD5, 0x47DB, {0xB7, 0xDE, 0x76, 0x4E, 0xE3, 0x88, 0xB9, 0x25}}, {{0x1477, 0x1009}}},
      {{0x8CE808D3, 0x0957, 0x43CC, {0xA9, 0x6D, 0x32, 0xB3, 0x09, 0x10, 0xB3, 0x9E}}, {{0x1477, 0x100C}}},
      // One interface class serves the later models (4, 5, 6, 7 and 8).
      {{0x7625B1A0, 0x75ED, 0x4B01, {0xBC, 0x9A, 0x72, 0x18, 0xDA, 0x8B, 0x1B, 0xAD}},
       {{0x1477, 0x1023},
        {0x1477, 0x1223},
        {0x1477, 0x1021},
        {0x04DA, 0x104F},
        {0x1477, 0x1022},
        {0x1477, 0x1024}}},
  }};
  return table;
}

}  // namespace

// Returns a copy of the id list, or an empty list for an interface class that is not in the table.
std::vector<UsbId> sensorUsbIds(const GUID& winUsbInterface) {
  for (const auto& entry : sensorInterfaces())
    if (entry.winUsbInterface == winUsbInterface) return entry.ids;
  return {};
}

// True when any entry lists the id; an id listed in two entries still counts once.
bool isSensorUsbId(UsbId id) {
  return std::ranges::any_of(sensorInterfaces(), [&](const SensorInterface& entry) {
    return std::ranges::count(entry.ids, id) > 0;
  });
}

}  // namespace plat
