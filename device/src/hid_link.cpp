/*
 * Opens one HID device chosen by vendor, product and usage, and exchanges fixed-size packets with
 * it through feature reports. EnumHidDevices walks the present HID interfaces and keeps those that
 * match. Open takes the first match, reads its attributes, preparsed data and caps, then caches
 * its strings. Every transfer passes through Paced, which spaces calls apart using m_pacing. Query
 * sends a packet and accepts the report it reads back only if it echoes the command code.
 */
#include "device/hid_link.h"

#include <algorithm>
#include <cstring>

#include "device/interface_walk.h"
#include "win/files.h"
#include "win/handle.h"
#include "win/setupapi.h"
#include "win/time.h"

namespace {

const GUID& hidGuid() {
  // The class GUID is fetched once and reused. The constructor calls this so the GUID is ready
  // before any enumeration.
  static const GUID guid = [] {
    GUID g{};
    HidD_GetHidGuid(&g);
    return g;
  }();
  return guid;
}

bool matches(HANDLE handle, WORD vendorId, WORD productId, WORD usagePage, WORD usage) {
  // A zero criterion means any value is accepted. Attributes are read only when vendor or product
  // is given, and caps only when page or usage is given.
  if (vendorId || productId) {
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof(attributes);
    if (!HidD_GetAttributes(handle, &attributes)) return false;
    if (vendorId && attributes.VendorID != vendorId) return false;
    if (productId && attributes.ProductID != productId) return false;
  }
  if (usagePage || usage) {
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!HidD_GetPreparsedData(handle, &preparsed)) return false;
    HIDP_CAPS caps{};
    const bool read = HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS;
    // The preparsed data is freed before the caps result is looked at, so a failed read does not
    // keep it.
    HidD_FreePreparsedData(preparsed);
    if (!read) return false;
    if (usagePage && caps.UsagePage != usagePage) return false;
    if (usage && caps.Usage != usage) return false;
  }
  return true;
}

// The listing reads serials into 32 bytes. A serial that fills them arrives without its
// terminator, so the text is taken no further than the buffer.
CString listedSerial(HANDLE handle) {
  constexpr int kChars = CHidLink::kListedSerialChars;
  WCHAR buffer[kChars] = {};
  if (!HidD_GetSerialNumberString(handle, buffer, sizeof(buffer))) return CString();
  const int length = static_cast<int>(std::find(buffer, buffer + kChars, u'\0') - buffer);
  CString serial;
  serial.Format(u"%ws", CString(buffer, length).GetString());
  return serial.Left(32);
}

}  // namespace

CHidLink::CHidLink() {
  std::memset(m_manufacturer, 0, sizeof(m_manufacturer));
  std::memset(m_product, 0, sizeof(m_product));
  std::memset(m_serial, 0, sizeof(m_serial));
  std::memset(&m_attributes, 0, sizeof(m_attributes));
  std::memset(&m_caps, 0, sizeof(m_caps));
  hidGuid();
}

CHidLink::~CHidLink() {
  Close();
}

// Both lists are cleared first and then filled in step, so a path and its serial share one index.
// The visitor always returns true, so every interface is walked.
int CHidLink::EnumHidDevices(WORD vendorId, WORD productId, WORD usagePage, WORD usage, CStringArray& paths,
                             CStringArray& serials) {
  paths.RemoveAll();
  serials.RemoveAll();
  ForEachOpenInterface(hidGuid(), [&](LPCWSTR path, HANDLE handle) {
    if (matches(handle, vendorId, productId, usagePage, usage)) {
      paths.Add(CString(path));
      serials.Add(listedSerial(handle));
    }
    return true;
  });
  return static_cast<int>(paths.GetSize());
}

int CHidLink::Open(WORD vendorId, WORD productId, WORD usagePage, WORD usage, CString& serial) {
  CStringArray paths, serials;
  if (EnumHidDevices(vendorId, productId, usagePage, usage, paths, serials) == 0) return kNotOpened;
  // Only the first matching path is opened. The caller's serial is written only after the
  // attributes, preparsed data and caps have all been read.
  m_handle = OpenInterfacePath(paths[0]);
  if (m_handle == INVALID_HANDLE_VALUE) return kNotOpened;
  m_attributes.Size = sizeof(m_attributes);
  if (!HidD_GetAttributes(m_handle, &m_attributes) || !HidD_GetPreparsedData(m_handle, &m_preparsed) ||
      HidP_GetCaps(m_preparsed, &m_caps) != HIDP_STATUS_SUCCESS) {
    // Close also frees any preparsed data obtained before the failure.
    Close();
    return kNotOpened;
  }
  serial = serials[0];
  GetManufacturerString(m_manufacturer, sizeof(m_manufacturer));
  GetProductString(m_product, sizeof(m_product));
  GetSerialString(m_serial, sizeof(m_serial));
  return kOpened;
}

void CHidLink::Close() {
  if (m_handle != INVALID_HANDLE_VALUE) {
    CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
  }
  if (m_preparsed) {
    HidD_FreePreparsedData(m_preparsed);
    m_preparsed = nullptr;
  }
}

template <typename Transfer>
bool CHidLink::Paced(Transfer transfer, bool isFeatureTransfer) {
  if (!IsOpen()) return false;
  DWORD remaining = 0;
  if (!m_pacing.HasElapsed(kPacingMs, &remaining)) Sleep(remaining);
  const bool ok = transfer();
  m_pacing.Restart();
  if (ok && isFeatureTransfer) m_lastSuccess.Restart();
  return ok;
}

bool CHidLink::GetFeature(BYTE* buffer, DWORD length) {
  return Paced([&] { return HidD_GetFeature(m_handle, buffer, length) != 0; }, true);
}

bool CHidLink::SetFeature(BYTE* buffer, DWORD length) {
  return Paced([&] { return HidD_SetFeature(m_handle, buffer, length) != 0; }, true);
}

bool CHidLink::SendPacket(const BYTE* packet) {
  BYTE report[kFeatureReportSize] = {};
  // Byte 0 is left zero as the report ID, and the packet follows from byte 1.
  std::memcpy(report + 1, packet, kPacketSize);
  return SetFeature(report, sizeof(report));
}

bool CHidLink::Query(BYTE* out, BYTE code, int page, int camera, int sub) {
  DeviceQuery query;
  query.Init(code, page, camera, sub);
  if (!SendPacket(query.data())) return false;
  BYTE report[kFeatureReportSize] = {};
  if (!GetFeature(report, sizeof(report))) return false;
  // out is cleared only once a reply has arrived. It is then filled only when byte 1 echoes the
  // code, so a failed send or read leaves it untouched.
  std::memset(out, 0, kPacketSize);
  if (report[1] != code) return false;
  std::memcpy(out, report + 1, kPacketSize);
  return true;
}

template <typename StringRead>
bool CHidLink::ReadString(StringRead read, WCHAR* buffer, DWORD byteLength) {
  const bool ok = Paced([&] { return read(m_handle, buffer, byteLength) != 0; }, false);
  // A string that fills the buffer arrives without its terminator: the last character gives way
  // to one, so the text never runs past the buffer.
  if (ok && byteLength >= sizeof(WCHAR)) buffer[byteLength / sizeof(WCHAR) - 1] = u'\0';
  return ok;
}

bool CHidLink::GetManufacturerString(WCHAR* buffer, DWORD byteLength) {
  return ReadString(HidD_GetManufacturerString, buffer, byteLength);
}

bool CHidLink::GetProductString(WCHAR* buffer, DWORD byteLength) {
  return ReadString(HidD_GetProductString, buffer, byteLength);
}

bool CHidLink::GetSerialString(WCHAR* buffer, DWORD byteLength) {
  return ReadString(HidD_GetSerialNumberString, buffer, byteLength);
}
