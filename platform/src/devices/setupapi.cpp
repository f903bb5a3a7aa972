/*
 * Emulates the SetupAPI calls that list the device interfaces of one class and read their paths.
 * SetupDiGetClassDevsW copies the active backend's paths for the class into a set kept behind a
 * registered handle. SetupDiEnumDeviceInterfaces fills a record for the index asked, and
 * SetupDiGetDeviceInterfaceDetailW reads that index back out of the record to copy the path.
 * SetupDiDestroyDeviceInfoList closes the handle. Failures are reported through SetLastError.
 */
#include "win/setupapi.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "device_backend.h"
#include "win/errors.h"

namespace {

// The interfaces present when the set was made; a set does not follow later changes.
struct DeviceInterfaceSet final : plat::KernelObject {
  GUID interfaceClass{};
  std::vector<std::u16string> paths;
};

DeviceInterfaceSet* setOf(HDEVINFO set) {
  auto* found = plat::lookupHandleAs<DeviceInterfaceSet>(set);
  // Each caller fails at once when this is null, leaving ERROR_INVALID_HANDLE.
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}

// The byte offset of the path inside the detail record. Both the size asked for and the copy start
// here, whatever comes before the path.
constexpr std::size_t kPathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);

}  // namespace

HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, LPCWSTR, HWND, DWORD flags) {
  // Only interface lists of one given class are made. Requests for device lists or for all classes
  // are refused.
  if (!classGuid || !(flags & DIGCF_DEVICEINTERFACE) || (flags & DIGCF_ALLCLASSES)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto set = std::make_unique<DeviceInterfaceSet>();
  set->interfaceClass = *classGuid;
  set->paths = plat::activeDeviceBackend().interfacePaths(*classGuid);
  return plat::registerHandle(std::move(set));
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA, const GUID* interfaceClassGuid,
                                 DWORD memberIndex, PSP_DEVICE_INTERFACE_DATA interfaceData) {
  auto* interfaces = setOf(set);
  if (!interfaces) return FALSE;
  if (!interfaceClassGuid || !interfaceData || interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A class other than the set's, or an index past the end, ends the enumeration. With n paths,
  // indexes 0 to n-1 succeed and n gives ERROR_NO_MORE_ITEMS.
  if (!(*interfaceClassGuid == interfaces->interfaceClass) || memberIndex >= interfaces->paths.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  interfaceData->InterfaceClassGuid = interfaces->interfaceClass;
  interfaceData->Flags = SPINT_ACTIVE;
  interfaceData->Reserved = memberIndex + 1;  // 0 marks a record the set did not fill
  return TRUE;
}

BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA interfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                      PDWORD requiredSize, PSP_DEVINFO_DATA) {
  auto* interfaces = setOf(set);
  if (!interfaces) return FALSE;
  if (!interfaceData || interfaceData->Reserved == 0 || interfaceData->Reserved > interfaces->paths.size() ||
      (!detail && detailSize != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string& path = interfaces->paths[interfaceData->Reserved - 1];
  // Example: a 40-character path needs kPathOffset plus 41 two-byte characters, that is
  // kPathOffset + 82 bytes, terminator included.
  const std::size_t needed = kPathOffset + (path.size() + 1) * sizeof(WCHAR);
  if (requiredSize) *requiredSize = static_cast<DWORD>(needed);
  // requiredSize is set before this check, so a first call with no buffer and size 0 learns the
  // size it needs, and a second call with that size goes on.
  if (!detail || detailSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // cbSize must be either kDeviceInterfaceDetailFixedSize32 or this build's own record size. Any
  // other value is refused before anything is written.
  if (detail->cbSize != kDeviceInterfaceDetailFixedSize32 &&
      detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The path runs past the declared one-character array into the caller's allocation.
  const char16_t terminator = 0;
  auto* out = reinterpret_cast<unsigned char*>(detail) + kPathOffset;
  std::memcpy(out, path.data(), path.size() * sizeof(WCHAR));
  std::memcpy(out + path.size() * sizeof(WCHAR), &terminator, sizeof terminator);
  return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) {
  if (!setOf(set)) return FALSE;
  plat::closeHandle(set);
  return TRUE;
}
