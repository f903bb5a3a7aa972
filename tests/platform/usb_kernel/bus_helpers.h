/*
 * Lists the present device interfaces of an interface class through SetupAPI, and opens one by its
 * path for reading and writing with shared access. listInterfaces yields the paths that
 * openInterface takes, so a test can find and open a plugged device.
 */
#pragma once

// The Win32 calls a test makes on the bus: interface listing and opening, as the device layer's
// interface walk does them.
#include <string>
#include <vector>

#include "win/files.h"
#include "win/hid.h"
#include "win/setupapi.h"

namespace usb_kernel_test {

inline const GUID kStreamGuid{0x7625B1A0, 0x75ED, 0x4B01, {0xBC, 0x9A, 0x72, 0x18, 0xDA, 0x8B, 0x1B, 0xAD}};

inline GUID hidGuid() {
  GUID guid{};
  HidD_GetHidGuid(&guid);
  return guid;
}

inline std::vector<std::u16string> listInterfaces(const GUID& guid) {
  std::vector<std::u16string> paths;
  HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return paths;
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  // The loop ends when SetupDiEnumDeviceInterfaces fails past the last index; an interface whose
  // detail cannot be read is skipped.
  for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &guid, i, &data); ++i) {
    DWORD size = 0;
    // This first call passes no buffer and only asks for the size the detail needs.
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
    std::vector<BYTE> buffer(size);
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(buffer.data());
    // cbSize is the fixed struct's size, not the buffer's, because SetupAPI checks it against the
    // struct it expects.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr))
      paths.push_back(detail->DevicePath);
  }
  SetupDiDestroyDeviceInfoList(set);
  return paths;
}

inline HANDLE openInterface(const std::u16string& path) {
  return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

}  // namespace usb_kernel_test
