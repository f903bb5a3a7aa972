/*
 * Implements WinUSB calls on top of the platform's handle table. WinUsb_Initialize wraps an open
 * device file handle in a WinUsbInterface and registers it as a new handle. The calls that reach
 * the device look that handle up, resolve the stored file handle to a UsbDeviceFile and forward to
 * it; the policy calls need only the interface. Pipe policies live on the interface in a map keyed
 * by pipe id, and reads pass them to the device file. Failed lookups set ERROR_INVALID_HANDLE and
 * return FALSE, so a closed interface or file handle makes the next call fail.
 */
#include "win/winusb.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "device_backend.h"
#include "win/errors.h"

namespace {

// Per-pipe settings. A default-constructed value stands for a pipe whose policies were never set:
// no timeout and no automatic stall clearing.
struct PipePolicies {
  ULONG transferTimeoutMs = 0;  // 0: wait for ever, as WinUSB starts
  // SetPipePolicy stores only TRUE or FALSE here, whatever nonzero byte it was given.
  UCHAR autoClearStall = FALSE;
};

// The WinUSB handle refers to its file handle, so closing the file first makes the WinUSB
// calls fail instead of reaching a closed device.
struct WinUsbInterface final : plat::KernelObject {
  // The device file handle this interface was made from. It is resolved again on every device
  // call, so a closed file is noticed at the next lookup.
  HANDLE file = nullptr;
  // SetPipePolicy fills this through operator[], so even a rejected policy call leaves a default
  // entry for its pipe.
  std::map<UCHAR, PipePolicies> policies;
};

// Sets the error itself, so callers can return FALSE on null without setting anything.
WinUsbInterface* interfaceOf(WINUSB_INTERFACE_HANDLE handle) {
  auto* found = plat::lookupHandleAs<WinUsbInterface>(handle);
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}

plat::UsbDeviceFile* fileOf(WinUsbInterface& interface) {
  auto* file = plat::lookupHandleAs<plat::UsbDeviceFile>(interface.file);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

// Returns a copy and falls back to the defaults without inserting, so reading policies never grows
// the map.
PipePolicies policiesOf(const WinUsbInterface& interface, UCHAR pipeId) {
  const auto found = interface.policies.find(pipeId);
  return found == interface.policies.end() ? PipePolicies{} : found->second;
}

}  // namespace

BOOL WinUsb_Initialize(HANDLE deviceHandle, PWINUSB_INTERFACE_HANDLE interfaceHandle) {
  // The output pointer is checked before the handle, so a null output reports
  // ERROR_INVALID_PARAMETER even when the handle is also bad.
  if (!interfaceHandle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!plat::lookupHandleAs<plat::UsbDeviceFile>(deviceHandle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto interface = std::make_unique<WinUsbInterface>();
  interface->file = deviceHandle;
  *interfaceHandle = plat::registerHandle(std::move(interface));
  return TRUE;
}

BOOL WinUsb_Free(WINUSB_INTERFACE_HANDLE interfaceHandle) {
  // Checks that the handle really is a WinUsbInterface before closing it, so passing the device
  // file handle fails instead of closing the file.
  if (!interfaceOf(interfaceHandle)) return FALSE;
  plat::closeHandle(interfaceHandle);
  return TRUE;
}

BOOL WinUsb_GetDescriptor(WINUSB_INTERFACE_HANDLE interfaceHandle, UCHAR descriptorType, UCHAR index,
                          USHORT languageId, PUCHAR buffer, ULONG bufferLength, PULONG lengthTransferred) {
  auto* interface = interfaceOf(interfaceHandle);
  auto* file = interface ? fileOf(*interface) : nullptr;
  if (!file) return FALSE;
  if (!buffer || !lengthTransferred) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lengthTransferred = 0;
  // On failure lengthTransferred stays 0 and the error is whatever the device file set.
  const auto bytes = file->descriptor(descriptorType, index, languageId);
  if (!bytes) return FALSE;
  // Longer descriptors are cut to the buffer and still succeed: an 18-byte descriptor read into a
  // 9-byte buffer copies 9 bytes, reports 9 and returns TRUE.
  const auto count = std::min<std::size_t>(bytes->size(), bufferLength);
  std::memcpy(buffer, bytes->data(), count);
  *lengthTransferred = static_cast<ULONG>(count);
  return TRUE;
}

BOOL WinUsb_QueryPipe(WINUSB_INTERFACE_HANDLE interfaceHandle, UCHAR alternateInterfaceNumber,
                      UCHAR pipeIndex, PWINUSB_PIPE_INFORMATION pipeInformation) {
  auto* interface = interfaceOf(interfaceHandle);
  auto* file = interface ? fileOf(*interface) : nullptr;
  if (!file) return FALSE;
  if (!pipeInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto info = file->pipe(alternateInterfaceNumber, pipeIndex);
  if (!info) return FALSE;
  *pipeInformation = WINUSB_PIPE_INFORMATION{static_cast<USBD_PIPE_TYPE>(info->type), info->endpoint,
                                             info->maxPacketSize, info->interval};
  return TRUE;
}

BOOL WinUsb_SetPipePolicy(WINUSB_INTERFACE_HANDLE interfaceHandle, UCHAR pipeId, ULONG policyType,
                          ULONG valueLength, PVOID value) {
  auto* interface = interfaceOf(interfaceHandle);
  if (!interface) return FALSE;
  PipePolicies& policies = interface->policies[pipeId];
  // Only these two policy types are kept, and the length must match exactly: 4 bytes for the
  // timeout and 1 byte for the stall flag. Anything else fails with ERROR_INVALID_PARAMETER.
  if (value && policyType == PIPE_TRANSFER_TIMEOUT && valueLength == sizeof(ULONG)) {
    std::memcpy(&policies.transferTimeoutMs, value, sizeof(ULONG));
    return TRUE;
  }
  if (value && policyType == AUTO_CLEAR_STALL && valueLength == sizeof(UCHAR)) {
    policies.autoClearStall = *static_cast<const UCHAR*>(value) ? TRUE : FALSE;
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL WinUsb_GetPipePolicy(WINUSB_INTERFACE_HANDLE interfaceHandle, UCHAR pipeId, ULONG policyType,
                          PULONG valueLength, PVOID value) {
  auto* interface = interfaceOf(interfaceHandle);
  if (!interface) return FALSE;
  if (!valueLength || !value) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const PipePolicies policies = policiesOf(*interface, pipeId);
  ULONG size = 0;
  if (policyType == PIPE_TRANSFER_TIMEOUT)
    size = sizeof(ULONG);
  else if (policyType == AUTO_CLEAR_STALL)
    size = sizeof(UCHAR);
  // An unknown type fails before the size check. A known type with a short buffer, such as the
  // timeout with *valueLength 1, gives ERROR_INSUFFICIENT_BUFFER and leaves *valueLength
  // unchanged.
  if (size == 0 || *valueLength < size) {
    SetLastError(size == 0 ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (policyType == PIPE_TRANSFER_TIMEOUT)
    std::memcpy(value, &policies.transferTimeoutMs, size);
  else
    std::memcpy(value, &policies.autoClearStall, size);
  *valueLength = size;
  return TRUE;
}

BOOL WinUsb_ReadPipe(WINUSB_INTERFACE_HANDLE interfaceHandle, UCHAR pipeId, PUCHAR buffer, ULONG bufferLength,
                     PULONG lengthTransferred, LPOVERLAPPED overlapped) {
  auto* interface = interfaceOf(interfaceHandle);
  auto* file = interface ? fileOf(*interface) : nullptr;
  if (!file) return FALSE;
  // Only synchronous reads of IN pipes are served. Bit 0x80 of the pipe id marks the IN direction,
  // so 0x81 passes and 0x01 is rejected.
  if (!buffer || overlapped || !(pipeId & 0x80)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A timeout of 0 means the read waits with no limit.
  const PipePolicies policies = policiesOf(*interface, pipeId);
  std::uint32_t transferred = 0;
  const bool ok = file->readPipe(pipeId, {buffer, bufferLength}, policies.transferTimeoutMs,
                                 policies.autoClearStall != FALSE, transferred);
  // The count is written even when the read fails, so the caller still sees what readPipe counted.
  if (lengthTransferred) *lengthTransferred = transferred;
  return ok ? TRUE : FALSE;
}

BOOL WinUsb_FlushPipe(WINUSB_INTERFACE_HANDLE interfaceHandle, UCHAR pipeId) {
  auto* interface = interfaceOf(interfaceHandle);
  auto* file = interface ? fileOf(*interface) : nullptr;
  // Flushing uses no pipe policies and fails with the lookup's error when either handle is gone.
  return file && file->flushPipe(pipeId);
}
