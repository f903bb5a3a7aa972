/*
 * Finds a WinUSB interface of one device class, opens it, binds it to its first endpoint when that
 * endpoint is bulk IN, and reads frames from that endpoint. OpenMatching tries each enumerated
 * interface path in turn and keeps the first whose USB device descriptor and serial string equal
 * the HID attributes and serial it is given. OpenFirst takes the first path without these checks.
 * Both fail when the pipe is already open. Every successful open, and every reset, leaves the
 * transfer time-out and the automatic stall clearing set. Destruction frees both the WinUSB handle
 * and the file handle.
 */
#include "device/win_usb_pipe.h"

#include <cstring>

#include "device/interface_walk.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/handle.h"
#include "win/setupapi.h"

namespace {

constexpr int kDeviceDescriptorLength = 18;
constexpr int kStringDescriptorBuffer = 256;
constexpr UCHAR kDirectionIn = 0x80;

// Offsets in the USB device descriptor.
constexpr int kIdVendor = 8;
constexpr int kIdProduct = 10;
constexpr int kBcdDevice = 12;
constexpr int kSerialIndex = 16;

WORD word(const UCHAR* bytes, int offset) {
  // Little-endian: bytes 0x34, 0x12 give 0x1234.
  return static_cast<WORD>(bytes[offset] | bytes[offset + 1] << 8);
}

}  // namespace

CWinUsbPipe::CWinUsbPipe(const GUID& guid) : m_guid(guid) {}

CWinUsbPipe::~CWinUsbPipe() {
  Close();
}

int CWinUsbPipe::EnumWinUsbDevicePaths(const GUID& guid, CStringArray& paths) {
  paths.RemoveAll();
  // Only the path is collected; the handle passed to the callback is not kept.
  ForEachOpenInterface(guid, [&](LPCWSTR path, HANDLE) {
    paths.Add(CString(path));
    return true;
  });
  return static_cast<int>(paths.GetSize());
}

bool CWinUsbPipe::OpenInterface(LPCWSTR path) {
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  WINUSB_INTERFACE_HANDLE handle = nullptr;
  // If WinUSB cannot take the file, the file is closed here; the members are set only when both
  // steps succeed.
  if (!WinUsb_Initialize(file, &handle)) {
    CloseHandle(file);
    return false;
  }
  m_file = file;
  m_interface = handle;
  return true;
}

void CWinUsbPipe::FreeInterface() {
  if (m_interface) WinUsb_Free(m_interface);
  if (m_file) CloseHandle(m_file);
  m_interface = nullptr;
  m_file = nullptr;
}

bool CWinUsbPipe::FindBulkInPipe() {
  WINUSB_PIPE_INFORMATION pipe{};
  // Only endpoint 0 of alternate setting 0 is considered.
  if (!WinUsb_QueryPipe(m_interface, 0, 0, &pipe)) return false;
  // The high bit of the pipe ID marks the IN direction.
  if (pipe.PipeType != UsbdPipeTypeBulk || (pipe.PipeId & kDirectionIn) == 0) return false;
  m_pipeId = pipe.PipeId;
  return true;
}

bool CWinUsbPipe::DescriptorMatches(const HIDD_ATTRIBUTES& hid, LPCWSTR hidSerial) {
  UCHAR device[kDeviceDescriptorLength] = {};
  ULONG received = 0;
  if (!WinUsb_GetDescriptor(m_interface, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, device, sizeof(device),
                            &received) ||
      received != kDeviceDescriptorLength) {
    return false;
  }
  if (word(device, kIdVendor) != hid.VendorID || word(device, kIdProduct) != hid.ProductID ||
      word(device, kBcdDevice) != hid.VersionNumber) {
    return false;
  }
  const std::size_t serialChars = hidSerial ? std::char_traits<WCHAR>::length(hidSerial) : 0;
  const UCHAR serialIndex = device[kSerialIndex];
  // A serial index of 0 means the device has no serial string, which matches only a null or empty
  // HID serial.
  if (serialIndex == 0) return serialChars == 0;
  UCHAR text[kStringDescriptorBuffer] = {};
  received = 0;
  if (!WinUsb_GetDescriptor(m_interface, USB_STRING_DESCRIPTOR_TYPE, serialIndex, 0, text, sizeof(text),
                            &received)) {
    return false;
  }
  // Byte 0 of a string descriptor is its total length and must equal the bytes received; byte 1 is
  // its type.
  if (received < 2 || text[0] != received || text[1] != USB_STRING_DESCRIPTOR_TYPE) return false;
  // An empty HID serial matches only a descriptor of length 2, which carries no characters.
  if (serialChars == 0) return text[0] < 3;
  // Two header bytes plus two per UTF-16 character: a four-character serial needs a length of 10.
  if (text[0] != 2 * serialChars + 2) return false;
  for (std::size_t i = 0; i < serialChars; ++i) {
    if (word(text, 2 + 2 * static_cast<int>(i)) != hidSerial[i]) return false;
  }
  return true;
}

int CWinUsbPipe::OpenMatching(const HIDD_ATTRIBUTES& hidAttributes, LPCWSTR hidSerial) {
  if (IsOpen()) return kNotOpened;
  CStringArray paths;
  EnumWinUsbDevicePaths(m_guid, paths);
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    // Paths that cannot be opened are skipped; an interface that does not match is freed before
    // the next path is tried.
    if (!OpenInterface(paths[i])) continue;
    if (DescriptorMatches(hidAttributes, hidSerial) && FindBulkInPipe()) {
      SetDefaultPolicies();
      return kOpened;
    }
    FreeInterface();
  }
  return kNotOpened;
}

int CWinUsbPipe::OpenFirst() {
  if (IsOpen()) return kNotOpened;
  CStringArray paths;
  if (EnumWinUsbDevicePaths(m_guid, paths) == 0 || !OpenInterface(paths[0])) return kNotOpened;
  if (!FindBulkInPipe()) {
    FreeInterface();
    return kNotOpened;
  }
  SetDefaultPolicies();
  return kOpened;
}

bool CWinUsbPipe::Read(BYTE* buffer, DWORD& length) {
  if (!IsOpen()) return false;
  ULONG received = 0;
  if (WinUsb_ReadPipe(m_interface, m_pipeId, buffer, length, &received, nullptr)) {
    length = received;
    return true;
  }
  // A time-out only means that the sensor sent nothing; anything else may leave the pipe stalled.
  if (GetLastError() != ERROR_SEM_TIMEOUT) {
    ResetPipe();
    SetDefaultPolicies();
  }
  return false;
}

void CWinUsbPipe::ResetPipe() {
  if (!IsOpen()) return;
  // A short time-out applies only to the flush; the default policies are restored right after it.
  ULONG timeout = kResetTimeoutMs;
  WinUsb_SetPipePolicy(m_interface, m_pipeId, PIPE_TRANSFER_TIMEOUT, sizeof(timeout), &timeout);
  WinUsb_FlushPipe(m_interface, m_pipeId);
  SetDefaultPolicies();
}

void CWinUsbPipe::SetDefaultPolicies() {
  if (!IsOpen()) return;
  ULONG timeout = kTransferTimeoutMs;
  UCHAR autoClear = TRUE;
  WinUsb_SetPipePolicy(m_interface, m_pipeId, PIPE_TRANSFER_TIMEOUT, sizeof(timeout), &timeout);
  WinUsb_SetPipePolicy(m_interface, m_pipeId, AUTO_CLEAR_STALL, sizeof(autoClear), &autoClear);
}

void CWinUsbPipe::Close() {
  FreeInterface();
}
