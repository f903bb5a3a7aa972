/*
 * Tests the SetupAPI device-interface functions against devices attached to the virtual bus. Paths
 * come from the class GUID: HID interfaces use the HID GUID and WinUSB interfaces use the stream
 * GUID. Callers must follow the order GetClassDevs, then EnumDeviceInterfaces by index, then
 * GetDeviceInterfaceDetail (first asking for the size), then DestroyDeviceInfoList. A set is a
 * snapshot that outlives a detach, but paths taken from it stop opening.
 */
#include "win/setupapi.h"

#include "support/fake_usb_device.h"
#include "win/hid.h"

namespace {

using devices_test::hidGuid;
using devices_test::kStreamGuid;
using devices_test::listInterfaces;

class SetupApi : public devices_test::VirtualBusTest {};

// Only the first device gets winUsb, so the HID class lists two paths and the stream class lists
// one. Entries come in attach order with lower-case hex ids, so productId 0x100D appears as
// pid_100d.
TEST_F(SetupApi, ListsHidInterfacesByHidGuidAndWinUsbInterfacesByTheirGuid) {
  auto streaming = attach();
  streaming->winUsb = true;
  auto hidOnly = attach();
  hidOnly->id.productId = 0x100D;

  const auto hid = listInterfaces(hidGuid());
  ASSERT_EQ(hid.size(), 2u);
  EXPECT_TRUE(hid[0].starts_with(u"\\\\?\\hid#vid_1477&pid_1024#"));
  EXPECT_TRUE(hid[1].starts_with(u"\\\\?\\hid#vid_1477&pid_100d#"));
  EXPECT_TRUE(hid[0].ends_with(u"#{4d1e55b2-f16f-11cf-88cb-001111000030}"));

  const auto usb = listInterfaces(kStreamGuid);
  ASSERT_EQ(usb.size(), 1u);
  EXPECT_TRUE(usb[0].starts_with(u"\\\\?\\usb#vid_1477&pid_1024#"));
  EXPECT_TRUE(usb[0].ends_with(u"#{7625b1a0-75ed-4b01-bc9a-7218da8b1bad}"));

  // A class GUID used by no attached interface lists nothing.
  const GUID other{0x2849AD47, 0x4581, 0x4982, {0xAE, 0x94, 0x80, 0xD1, 0x66, 0xFA, 0x73, 0xBF}};
  EXPECT_TRUE(listInterfaces(other).empty());
  EXPECT_EQ(changes, 2);  // one per attach
}

TEST_F(SetupApi, DetailRecordProtocol) {
  attach();
  const GUID guid = hidGuid();
  HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));
  EXPECT_TRUE(data.InterfaceClassGuid == guid);

  DWORD required = 0;
  // A null record of size 0 is the size query: it fails with ERROR_INSUFFICIENT_BUFFER and sets
  // required.
  EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The 16 spare bytes are filled with 0xEE so that any write outside the record can be seen.
  std::vector<std::uint8_t> storage(required + 16, 0xEE);
  auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(storage.data());

  // A record one byte short is refused with the same size again, and nothing is written.
  detail->cbSize = 6;
  DWORD again = 0;
  // The length required - 1 is refused; again is set back to required, and storage[4], the first
  // byte of DevicePath just after the 4-byte cbSize, keeps its fill.
  EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required - 1, &again, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(again, required);
  EXPECT_EQ(storage[4], 0xEE);

  // The fixed part must be sized as the 32-bit program sizes it, or as the record is here.
  detail->cbSize = 5;
  EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  EXPECT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, nullptr));
  // The terminated path fills exactly the size asked for.
  const std::u16string path(detail->DevicePath);
  // DevicePath starts at offset 4 and holds 2-byte characters plus a terminator; for a
  // 60-character path that is 4 + 2 × 61 = 126 bytes, and storage[required] is the first byte past
  // it.
  EXPECT_EQ(4 + 2 * (path.size() + 1), required);
  EXPECT_EQ(storage[required], 0xEE);

  // The set holds one interface, so index 1 is past its end.
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 1, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  // Enumerating the set by another class finds nothing.
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &kStreamGuid, 0, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);

  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  // After the first destroy the handle is no longer valid, so a second destroy fails.
  EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SetupApi, RefusesSetsWithoutAnInterfaceClass) {
  const GUID guid = hidGuid();
  // Both a missing class GUID and flags without DIGCF_DEVICEINTERFACE give INVALID_HANDLE_VALUE;
  // the error code is checked only after the second call.
  EXPECT_EQ(SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SetupApi, ASetKeepsItsInterfacesButADetachedDevicesPathNoLongerOpens) {
  auto device = attach();
  const GUID guid = hidGuid();
  HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  const auto paths = listInterfaces(guid);
  plat::deviceBus().detach(*device);
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  // The set taken before the detach still enumerates index 0, yet the path listed before the
  // detach no longer opens and a fresh listing is empty.
  EXPECT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &guid, 0, &data));
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  EXPECT_EQ(devices_test::openInterface(paths.at(0)), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(listInterfaces(guid).empty());
}

}  // namespace
