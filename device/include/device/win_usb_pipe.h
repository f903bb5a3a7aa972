#pragma once

// The bulk-in pipe on which a streaming sensor sends its frames: found among the present WinUSB
// interfaces of the model's interface class, matched to the sensor of the open HID link, and read
// one frame per call.
#include "win/collections.h"
#include "win/hid.h"
#include "win/types.h"
#include "win/winusb.h"

class CWinUsbPipe {
 public:
  static constexpr int kOpened = 0;
  static constexpr int kNotOpened = 999;
  static constexpr ULONG kTransferTimeoutMs = 1000;
  static constexpr ULONG kResetTimeoutMs = 20;

  explicit CWinUsbPipe(const GUID& guid);
  ~CWinUsbPipe();
  CWinUsbPipe(const CWinUsbPipe&) = delete;
  CWinUsbPipe& operator=(const CWinUsbPipe&) = delete;

  // The interface of the same sensor as an open HID link: same vendor, product, release and serial.
  int OpenMatching(const HIDD_ATTRIBUTES& hidAttributes, LPCWSTR hidSerial);
  // The first listed interface, for a device without a HID link.
  int OpenFirst();
  // One bulk read of at most length bytes; on success length holds the bytes received.
  bool Read(BYTE* buffer, DWORD& length);
  void ResetPipe();
  void SetDefaultPolicies();
  void Close();
  bool IsOpen() const { return m_file != nullptr; }
  UCHAR GetPipeId() const { return m_pipeId; }

  // The paths of the present interfaces of the class that can be opened.
  static int EnumWinUsbDevicePaths(const GUID& guid, CStringArray& paths);

 private:
  // Opens and initialises the path; false leaves nothing open.
  bool OpenInterface(LPCWSTR path);
  // Pipe 0 of alternate setting 0 is bulk IN.
  bool FindBulkInPipe();
  bool DescriptorMatches(const HIDD_ATTRIBUTES& hidAttributes, LPCWSTR hidSerial);
  void FreeInterface();

  HANDLE m_file = nullptr;
  WINUSB_INTERFACE_HANDLE m_interface = nullptr;
  UCHAR m_pipeId = 0;
  GUID m_guid;
};
