/*
 * Lists the present interfaces of a device class and opens each one for reading and writing. Each
 * path and handle goes to the visitor, and the handle is closed once the visitor returns. The
 * visitor stops the walk by returning false.
 */
#include "device/interface_walk.h"

#include <memory>
#include <new>

#include "win/files.h"
#include "win/handle.h"
#include "win/setupapi.h"

HANDLE OpenInterfacePath(LPCWSTR path) {
  return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

void ForEachOpenInterface(const GUID& interfaceClass,
                          const std::function<bool(LPCWSTR path, HANDLE handle)>& visit) {
  HDEVINFO set =
      SetupDiGetClassDevsW(&interfaceClass, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return;
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof(data);
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &interfaceClass, index, &data); ++index) {
    DWORD required = 0;
    // This first call only learns the detail size it needs.
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr);
    // A detail smaller than its fixed part would be read past its end.
    if (required < kDeviceInterfaceDetailFixedSize32) continue;
    std::unique_ptr<BYTE[]> storage(new (std::nothrow) BYTE[required]);
    // A failed allocation ends the walk; the device list is still destroyed.
    if (!storage) break;
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(storage.get());
    // cbSize is the fixed part's size, not the size of the whole allocation.
    detail->cbSize = kDeviceInterfaceDetailFixedSize32;
    if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, nullptr)) continue;
    HANDLE handle = OpenInterfacePath(detail->DevicePath);
    // Interfaces whose detail cannot be read or that cannot be opened are skipped without reaching
    // the visitor.
    if (handle == INVALID_HANDLE_VALUE) continue;
    const bool more = visit(detail->DevicePath, handle);
    CloseHandle(handle);
    if (!more) break;
  }
  SetupDiDestroyDeviceInfoList(set);
}
