#pragma once

// The sensor's HID interface: found by vendor, product and usage, opened, and used for feature
// report 0 transfers. Every transfer (string reads too) starts at least 14 ms after the previous
// one ended, which the sensor needs between packets.
#include "device/packets.h"
#include "device/stop_watch.h"
#include "win/collections.h"
#include "win/cstring.h"
#include "win/hid.h"
#include "win/types.h"

class CHidLink {
 public:
  static constexpr int kOpened = 0;
  static constexpr int kNotOpened = 11;
  static constexpr DWORD kPacingMs = 14;
  static constexpr int kStringChars = 128;
  // The sensor's serial is listed within this many characters (32 bytes).
  static constexpr int kListedSerialChars = 16;

  CHidLink();
  ~CHidLink();
  CHidLink(const CHidLink&) = delete;
  CHidLink& operator=(const CHidLink&) = delete;

  // Lists the present HID interfaces that match (0 matches anything) with their serial strings
  // (empty when an interface has none); returns how many paths it listed.
  static int EnumHidDevices(WORD vendorId, WORD productId, WORD usagePage, WORD usage, CStringArray& paths,
                            CStringArray& serials);
  // kOpened, with the first match's listed serial in serial; kNotOpened otherwise.
  int Open(WORD vendorId, WORD productId, WORD usagePage, WORD usage, CString& serial);
  void Close();
  bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

  // One paced transfer each; false at once on a closed link.
  bool GetFeature(BYTE* buffer, DWORD length);
  bool SetFeature(BYTE* buffer, DWORD length);
  // Feature report 0 carrying the packet.
  bool SendPacket(const BYTE* packet);
  // The query rule: send {1, code, address, 0...}, read report 0, and accept the answer only when
  // it echoes the code. out (8 bytes) is all zero unless the answer is accepted.
  bool Query(BYTE* out, BYTE code, int page, int camera, int sub);

  // Each string ends within its buffer: one that fills it loses its last character.
  bool GetManufacturerString(WCHAR* buffer, DWORD byteLength);
  bool GetProductString(WCHAR* buffer, DWORD byteLength);
  bool GetSerialString(WCHAR* buffer, DWORD byteLength);

  // Since the last successful feature transfer, or since construction when there was none.
  DWORD GetMsSinceLastSuccess() const { return m_lastSuccess.Elapsed(); }

  WORD GetVendorId() const { return m_attributes.VendorID; }
  WORD GetProductId() const { return m_attributes.ProductID; }
  WORD GetVersion() const { return m_attributes.VersionNumber; }
  const HIDD_ATTRIBUTES& GetAttributes() const { return m_attributes; }
  const HIDP_CAPS& GetCaps() const { return m_caps; }
  // The strings read when the link opened.
  LPCWSTR GetManufacturer() const { return m_manufacturer; }
  LPCWSTR GetProduct() const { return m_product; }
  LPCWSTR GetSerial() const { return m_serial; }

 private:
  template <typename Transfer>
  bool Paced(Transfer transfer, bool isFeatureTransfer);
  template <typename StringRead>
  bool ReadString(StringRead read, WCHAR* buffer, DWORD byteLength);

  WCHAR m_manufacturer[kStringChars];
  WCHAR m_product[kStringChars];
  WCHAR m_serial[kStringChars];
  HIDD_ATTRIBUTES m_attributes;
  HANDLE m_handle = INVALID_HANDLE_VALUE;
  PHIDP_PREPARSED_DATA m_preparsed = nullptr;
  HIDP_CAPS m_caps;
  CStopWatch m_pacing;
  CStopWatch m_lastSuccess;
};
