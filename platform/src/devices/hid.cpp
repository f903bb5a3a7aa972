/*
 * Implements the Win32 HID functions over device files opened through the device backend: each
 * handle is resolved to a HidDeviceFile, the arguments are checked, and identity, capabilities or
 * feature reports come from the file. Preparsed data is a heap block holding a copy of the
 * capabilities, registered in a process-wide store under its own address. HidP_GetCaps and
 * HidD_FreePreparsedData accept only addresses found there, so the order is get, use, then free
 * once.
 */
#include "win/hid.h"

#include <cstring>
#include <map>
#include <mutex>

#include "device_backend.h"
#include "interface_path.h"
#include "win/errors.h"

struct HIDP_PREPARSED_DATA_ {
  plat::HidCaps caps;
};

namespace {

// Returns null, with ERROR_INVALID_HANDLE, when the lookup finds no HidDeviceFile behind the
// handle.
plat::HidDeviceFile* hidFileOf(HANDLE device) {
  auto* file = plat::lookupHandleAs<plat::HidDeviceFile>(device);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

// Preparsed data outlives the handle it came from, so it is kept here until it is freed.
struct PreparsedStore {
  std::mutex mutex;
  std::map<PHIDP_PREPARSED_DATA, std::unique_ptr<HIDP_PREPARSED_DATA_>> blocks;
};

PreparsedStore& preparsedStore() {
  static PreparsedStore store;
  return store;
}

// The span of the caller's report that travels: the device's feature report length when it
// declares one, else what the caller gives.
std::optional<std::size_t> featureSpan(plat::HidDeviceFile& file, PVOID report, ULONG reportLength) {
  // Example: a device that declares 9 bytes with a 64-byte caller buffer sends 9 bytes; a 5-byte
  // buffer fails; a device that declares 0 sends all 64.
  if (!report || reportLength == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  const auto caps = file.caps();
  // The file has already set the last error.
  if (!caps) return std::nullopt;
  if (caps->featureReportLength == 0) return reportLength;
  if (reportLength < caps->featureReportLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  return caps->featureReportLength;
}

// field selects which identity string to copy, so the three string getters share this body.
BOOLEAN copyString(HANDLE device, std::u16string plat::UsbDeviceIdentity::*field, PVOID buffer,
                   ULONG bufferLength) {
  auto* file = hidFileOf(device);
  if (!file) return FALSE;
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto identity = file->identity();
  if (!identity) return FALSE;
  const std::u16string& text = (*identity).*field;
  if (text.empty()) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  // bufferLength is in bytes, so 10 bytes hold 5 characters. A 7-character text copies 5 with no
  // terminator; a 3-character text copies 3 and then a 0. An odd trailing byte is left untouched.
  const std::size_t room = bufferLength / sizeof(WCHAR);
  const std::size_t count = std::min(text.size(), room);
  std::memcpy(buffer, text.data(), count * sizeof(WCHAR));
  const WCHAR terminator = 0;
  if (count < room) std::memcpy(static_cast<WCHAR*>(buffer) + count, &terminator, sizeof terminator);
  return TRUE;
}

}  // namespace

void HidD_GetHidGuid(LPGUID hidGuid) {
  if (hidGuid) *hidGuid = plat::kHidInterfaceGuid;
}

BOOLEAN HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes) {
  auto* file = hidFileOf(device);
  if (!file) return FALSE;
  if (!attributes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto identity = file->identity();
  if (!identity) return FALSE;
  *attributes =
      HIDD_ATTRIBUTES{sizeof(HIDD_ATTRIBUTES), identity->vendorId, identity->productId, identity->release};
  return TRUE;
}

BOOLEAN HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* preparsedData) {
  auto* file = hidFileOf(device);
  if (!file) return FALSE;
  if (!preparsedData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto caps = file->caps();
  if (!caps) return FALSE;
  // Each call makes a new block, so each successful call needs its own HidD_FreePreparsedData.
  auto block = std::make_unique<HIDP_PREPARSED_DATA_>(HIDP_PREPARSED_DATA_{*caps});
  *preparsedData = block.get();
  // The address is handed out before the block moves into the map; moving the unique_ptr keeps the
  // same object, so that address is the key.
  auto& store = preparsedStore();
  std::lock_guard lock(store.mutex);
  store.blocks.emplace(block.get(), std::move(block));
  return TRUE;
}

BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData) {
  auto& store = preparsedStore();
  std::lock_guard lock(store.mutex);
  // An unknown or already freed address erases nothing, so a second free fails with
  // ERROR_INVALID_PARAMETER without touching memory.
  if (store.blocks.erase(preparsedData) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, PHIDP_CAPS capabilities) {
  auto& store = preparsedStore();
  std::lock_guard lock(store.mutex);
  // The address is looked up before the block is read, so a freed or foreign pointer is refused;
  // this path returns a status and leaves the last error as it was.
  if (!capabilities || store.blocks.count(preparsedData) == 0) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  const plat::HidCaps& caps = preparsedData->caps;
  *capabilities = HIDP_CAPS{};
  // Fields the layer does not model stay zero, and one link collection node is reported.
  capabilities->Usage = caps.usage;
  capabilities->UsagePage = caps.usagePage;
  capabilities->FeatureReportByteLength = caps.featureReportLength;
  capabilities->NumberLinkCollectionNodes = 1;
  return HIDP_STATUS_SUCCESS;
}

BOOLEAN HidD_SetFeature(HANDLE device, PVOID report, ULONG reportLength) {
  auto* file = hidFileOf(device);
  if (!file) return FALSE;
  const auto length = featureSpan(*file, report, reportLength);
  // The && stops before the file call when no span could be worked out.
  return length && file->setFeature({static_cast<const std::uint8_t*>(report), *length});
}

BOOLEAN HidD_GetFeature(HANDLE device, PVOID report, ULONG reportLength) {
  auto* file = hidFileOf(device);
  if (!file) return FALSE;
  const auto length = featureSpan(*file, report, reportLength);
  return length && file->getFeature({static_cast<std::uint8_t*>(report), *length});
}

BOOLEAN HidD_GetManufacturerString(HANDLE device, PVOID buffer, ULONG bufferLength) {
  return copyString(device, &plat::UsbDeviceIdentity::manufacturer, buffer, bufferLength);
}

BOOLEAN HidD_GetProductString(HANDLE device, PVOID buffer, ULONG bufferLength) {
  return copyString(device, &plat::UsbDeviceIdentity::product, buffer, bufferLength);
}

BOOLEAN HidD_GetSerialNumberString(HANDLE device, PVOID buffer, ULONG bufferLength) {
  return copyString(device, &plat::UsbDeviceIdentity::serial, buffer, bufferLength);
}
