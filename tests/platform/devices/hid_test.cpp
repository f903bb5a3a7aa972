/*
 * Exercises the HID calls against a fake sensor on a virtual bus. Each test attaches the device,
 * opens the one HID interface listed, reads or writes through it, and closes the handle with
 * plat::closeHandle. The checks cover attributes and capabilities, string reads into buffers sized
 * in bytes, and feature reports that must be the device's full length.
 */
#include "win/hid.h"

#include <cstring>

#include "support/fake_usb_device.h"

namespace {

using devices_test::hidGuid;
using devices_test::listInterfaces;
using devices_test::openInterface;

class Hid : public devices_test::VirtualBusTest {
 protected:
  // Expects exactly one HID interface. Returns INVALID_HANDLE_VALUE when none is listed, so a test
  // fails on its assertion instead of indexing an empty list.
  HANDLE openFirst() {
    const auto paths = listInterfaces(hidGuid());
    EXPECT_EQ(paths.size(), 1u);
    return paths.empty() ? INVALID_HANDLE_VALUE : openInterface(paths[0]);
  }
};

TEST_F(Hid, AttributesAndCapabilitiesOfAnOpenInterface) {
  attach();
  HANDLE handle = openFirst();
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);

  HIDD_ATTRIBUTES attributes{};
  // The caller fills in Size with the structure's byte count before the call.
  attributes.Size = sizeof attributes;
  ASSERT_TRUE(HidD_GetAttributes(handle, &attributes));
  EXPECT_EQ(attributes.VendorID, 0x1477);
  EXPECT_EQ(attributes.ProductID, 0x1024);
  EXPECT_EQ(attributes.VersionNumber, 0x0213);

  PHIDP_PREPARSED_DATA preparsed = nullptr;
  ASSERT_TRUE(HidD_GetPreparsedData(handle, &preparsed));
  EXPECT_TRUE(plat::closeHandle(handle));
  // The preparsed data outlives the handle until it is freed.
  HIDP_CAPS caps{};
  ASSERT_EQ(HidP_GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
  EXPECT_EQ(caps.UsagePage, 0xFF00);
  EXPECT_EQ(caps.Usage, 1);
  EXPECT_EQ(caps.FeatureReportByteLength, 9);
  EXPECT_TRUE(HidD_FreePreparsedData(preparsed));
  // Once freed, the same pointer is rejected by later calls, and a second free fails.
  EXPECT_EQ(HidP_GetCaps(preparsed, &caps), HIDP_STATUS_INVALID_PREPARSED_DATA);
  EXPECT_FALSE(HidD_FreePreparsedData(preparsed));

  // The handle was closed before the capabilities were read, so this call fails with
  // ERROR_INVALID_HANDLE.
  EXPECT_FALSE(HidD_GetAttributes(handle, &attributes));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Hid, StringsGoIntoTheCallersByteBuffer) {
  attach()->id.serial = u"ABC";
  HANDLE handle = openFirst();

  struct Case {
    BOOLEAN (*read)(HANDLE, PVOID, ULONG);
    ULONG bufferBytes;
    std::u16string expected;
    bool terminated;
  };
  // Sizes are bytes, two per char16_t: 8 bytes fit "ABC" and its terminator, 6 fit only the
  // letters, and 5 fit two letters with one byte unused.
  const Case cases[] = {
      {HidD_GetManufacturerString, 256, u"Maker", true},
      {HidD_GetProductString, 256, u"HID-Quad", true},
      {HidD_GetSerialNumberString, 32, u"ABC", true},
      {HidD_GetSerialNumberString, 8, u"ABC", true},   // exactly the string and its terminator
      {HidD_GetSerialNumberString, 6, u"ABC", false},  // no room for the terminator
      {HidD_GetSerialNumberString, 5, u"AB", false},   // only whole characters
      {HidD_GetProductString, 4, u"HI", false},
  };
  for (const Case& c : cases) {
    // The '#' fill shows where writing stopped: the character after the text is the terminator or
    // still '#'.
    std::vector<char16_t> buffer(64, u'#');
    ASSERT_TRUE(c.read(handle, buffer.data(), c.bufferBytes)) << c.bufferBytes;
    EXPECT_EQ(std::u16string(buffer.data(), c.expected.size()), c.expected);
    EXPECT_EQ(buffer[c.expected.size()], c.terminated ? u'\0' : u'#') << c.bufferBytes;
  }
  plat::closeHandle(handle);
}

TEST_F(Hid, ADeviceWithoutASerialHasNoSerialString) {
  attach()->id.serial.clear();
  HANDLE handle = openFirst();
  char16_t buffer[16] = {u'#'};
  EXPECT_FALSE(HidD_GetSerialNumberString(handle, buffer, sizeof buffer));
  // A failed read leaves the buffer untouched.
  EXPECT_EQ(buffer[0], u'#');
  plat::closeHandle(handle);
}

TEST_F(Hid, FeatureReportRoundTrip) {
  auto device = attach();
  HANDLE handle = openFirst();
  // Nine bytes is the feature report length the capabilities give; the leading zero fills the
  // report id byte.
  BYTE query[9] = {0, 1, '@', 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(HidD_SetFeature(handle, query, sizeof query));
  EXPECT_EQ(device->lastSet, std::vector<std::uint8_t>(query, query + 9));
  BYTE answer[9] = {};
  // The fake device answers with the last report it was sent, so the answer equals the query.
  ASSERT_TRUE(HidD_GetFeature(handle, answer, sizeof answer));
  EXPECT_EQ(std::memcmp(answer, query, 9), 0);

  // A report shorter than the device's feature report does not travel.
  EXPECT_FALSE(HidD_SetFeature(handle, query, 8));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(HidD_GetFeature(handle, nullptr, 9));
  plat::closeHandle(handle);
}

}  // namespace
