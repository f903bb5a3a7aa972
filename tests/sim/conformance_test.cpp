// The simulated sensor through the platform's SetupAPI, HID and WinUSB functions, the way the
// device layer reaches a real sensor.
#include <cstdlib>

#include "sim/attach.h"
#include "support/fake_usb_device.h"
#include "win/time.h"
#include "win/winusb.h"

namespace {

using devices_test::hidGuid;
using devices_test::listInterfaces;
using devices_test::openInterface;

// A fixture that attaches simulated sensors to the virtual bus and opens their interfaces. Every
// sensor attached and every handle opened is recorded, and TearDown closes the handles, then
// detaches the sensors, then runs the base teardown.
class Conformance : public devices_test::VirtualBusTest {
 protected:
  void TearDown() override {
    for (HANDLE h : handles) plat::closeHandle(h);
    for (const auto& s : sensors) sim::detachSensor(*s);
    VirtualBusTest::TearDown();
  }
  // The release set here is what the HID attributes and the USB device descriptor must both report
  // back as version 0x0214.
  std::shared_ptr<sim::Sensor> attach(int model, std::u16string serial = u"SN0042") {
    sim::SensorConfig cfg;
    cfg.model = model;
    cfg.serial = std::move(serial);
    cfg.release = 0x0214;
    auto sensor = sim::attachSensor(cfg);
    sensors.push_back(sensor);
    return sensor;
  }
  HANDLE open(const std::u16string& path) {
    HANDLE h = openInterface(path);
    // The handle is recorded for TearDown to close, so tests never close it themselves.
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    handles.push_back(h);
    return h;
  }
  // at(0) throws when no HID interface is listed, instead of indexing an empty list.
  HANDLE openHid() { return open(listInterfaces(hidGuid()).at(0)); }
  static bool sendPacket(HANDLE hid, std::array<std::uint8_t, 8> packet) {
    // Each packet first moves the simulated clock forward 14 ms, so consecutive packets are 14 ms
    // apart on the test clock.
    plat::clock().advance(plat::millis(14));
    // A feature report is 9 bytes: byte 0 is the report ID, left at zero, and the 8-byte packet
    // follows it.
    std::array<std::uint8_t, 9> report{};
    std::copy(packet.begin(), packet.end(), report.begin() + 1);
    return HidD_SetFeature(hid, report.data(), 9);
  }
  static std::optional<std::array<std::uint8_t, 8>> queryPacket(HANDLE hid, std::uint8_t code,
                                                                std::uint8_t address = 0) {
    // A query sends a packet made of 1, the command code and the address, then fetches the answer
    // as a feature report.
    if (!sendPacket(hid, {1, code, address})) return std::nullopt;
    plat::clock().advance(plat::millis(14));
    std::array<std::uint8_t, 9> report{};
    // If either step fails the result is nullopt, which is how an unanswered query shows up in the
    // tests.
    if (!HidD_GetFeature(hid, report.data(), 9)) return std::nullopt;
    std::array<std::uint8_t, 8> answer{};
    std::copy(report.begin() + 1, report.end(), answer.begin());
    return answer;
  }
  // Decodes little-endian UTF-16 from raw bytes, stopping at the first zero character or when
  // fewer than two bytes remain.
  static std::u16string wide(const std::uint8_t* bytes, std::size_t maxBytes) {
    std::u16string s;
    for (std::size_t i = 0; i + 1 < maxBytes; i += 2) {
      const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
      if (c == 0) break;
      s.push_back(c);
    }
    return s;
  }

  std::vector<std::shared_ptr<sim::Sensor>> sensors;
  std::vector<HANDLE> handles;
};

TEST_F(Conformance, EveryModelEnumeratesWithItsHidIdentityAndAnswersQueries) {
  // Expectations for each model: the USB vendor and product IDs, and the gain that byte 2 of the
  // 'E' answer carries for camera address 1.
  const struct {
    int model;
    std::uint16_t vid, pid;
    std::uint16_t gain;
  } rows[] = {{1, 0x1477, 0x100D, 40}, {2, 0x1477, 0x1009, 16}, {3, 0x1477, 0x100C, 50},
              {4, 0x1477, 0x1023, 21}, {5, 0x04DA, 0x104F, 21}, {6, 0x1477, 0x1021, 21},
              {7, 0x1477, 0x1022, 21}, {8, 0x1477, 0x1024, 21}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.model);
    auto sensor = attach(row.model);
    const auto paths = listInterfaces(hidGuid());
    // Only one sensor is attached at a time, so exactly one HID interface must be listed.
    ASSERT_EQ(paths.size(), 1u);
    HANDLE hid = open(paths[0]);
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    ASSERT_TRUE(HidD_GetAttributes(hid, &attributes));
    EXPECT_EQ(attributes.VendorID, row.vid);
    EXPECT_EQ(attributes.ProductID, row.pid);
    EXPECT_EQ(attributes.VersionNumber, 0x0214);
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    ASSERT_TRUE(HidD_GetPreparsedData(hid, &preparsed));
    HIDP_CAPS caps{};
    EXPECT_EQ(HidP_GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(caps.UsagePage, 0xFF00);
    EXPECT_EQ(caps.Usage, 1);
    // Nine bytes matches the report ID plus the eight-byte packet that sendPacket and queryPacket
    // build.
    EXPECT_EQ(caps.FeatureReportByteLength, 9);
    HidD_FreePreparsedData(preparsed);
    std::uint8_t text[256] = {};
    ASSERT_TRUE(HidD_GetSerialNumberString(hid, text, sizeof text));
    EXPECT_EQ(wide(text, sizeof text), u"SN0042");
    ASSERT_TRUE(HidD_GetProductString(hid, text, sizeof text));
    EXPECT_EQ(wide(text, sizeof text), sensor->identity().product);

    const auto answer = queryPacket(hid, 'E', 1);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)[0], 'E');
    EXPECT_EQ((*answer)[2], row.gain);
    // The sensor is detached and the list cleared here so that TearDown does not detach it again
    // and the next model starts on an empty bus.
    sim::detachSensor(*sensor);
    sensors.clear();
    EXPECT_TRUE(listInterfaces(hidGuid()).empty());
  }
}

TEST_F(Conformance, StreamingSwitchReEnumeratesWithAMatchingWinUsbInterface) {
  auto sensor = attach(8);
  const GUID stream = sensor->winUsbInterfaceGuid();
  // The WinUSB interface is not listed until the sensor is switched to streaming.
  EXPECT_TRUE(listInterfaces(stream).empty());
  HANDLE before = openHid();
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  ASSERT_TRUE(HidD_GetAttributes(before, &attributes));
  const int changesBefore = changes;

  // The '@' packet with 1 switches the sensor to streaming; the HID interface disappears at once,
  // which counts as one device change.
  ASSERT_TRUE(sendPacket(before, {'@', 0, 1}));
  EXPECT_EQ(changes, changesBefore + 1);  // HID gone
  EXPECT_TRUE(listInterfaces(hidGuid()).empty());
  // Waits for the re-enumeration, after which both interfaces are listed again and a second change
  // has been counted.
  Sleep(3000);
  EXPECT_EQ(listInterfaces(hidGuid()).size(), 1u);
  EXPECT_EQ(changes, changesBefore + 2);  // HID and WinUSB back
  // Handles from before the re-enumeration are dead.
  std::array<std::uint8_t, 9> report{};
  EXPECT_FALSE(HidD_SetFeature(before, report.data(), 9));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  HANDLE hid = openHid();
  // On the new handle, byte 2 of the '@' answer reports the switch as 1.
  EXPECT_EQ(queryPacket(hid, '@')->at(2), 1);

  const auto paths = listInterfaces(stream);
  ASSERT_EQ(paths.size(), 1u);
  HANDLE file = open(paths[0]);
  WINUSB_INTERFACE_HANDLE usb = nullptr;
  ASSERT_TRUE(WinUsb_Initialize(file, &usb));
  UCHAR device[18] = {};
  ULONG got = 0;
  // In the 18-byte USB device descriptor, the vendor ID is at bytes 8-9, the product ID at 10-11
  // and the release at 12-13, all little-endian, and byte 16 is the serial string index.
  ASSERT_TRUE(WinUsb_GetDescriptor(usb, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, device, sizeof device, &got));
  ASSERT_EQ(got, 18u);
  EXPECT_EQ(device[8] | (device[9] << 8), attributes.VendorID);
  EXPECT_EQ(device[10] | (device[11] << 8), attributes.ProductID);
  EXPECT_EQ(device[12] | (device[13] << 8), attributes.VersionNumber);
  UCHAR serial[256] = {};
  ASSERT_TRUE(
      WinUsb_GetDescriptor(usb, USB_STRING_DESCRIPTOR_TYPE, device[16], 0, serial, sizeof serial, &got));
  // A string descriptor is 2 header bytes plus 2 per character, so the six characters of SN0042
  // give 14; byte 0 repeats that length and byte 1 is descriptor type 3.
  EXPECT_EQ(got, 2u * 6 + 2);
  EXPECT_EQ(serial[0], got);
  EXPECT_EQ(serial[1], 3);
  EXPECT_EQ(wide(serial + 2, got - 2), u"SN0042");
  WINUSB_PIPE_INFORMATION pipe{};
  ASSERT_TRUE(WinUsb_QueryPipe(usb, 0, 0, &pipe));
  EXPECT_EQ(pipe.PipeType, UsbdPipeTypeBulk);
  EXPECT_EQ(pipe.PipeId, 0x81);
  ULONG timeout = 1000;
  // The 1000 ms transfer timeout set here is what the read in capture mode 0 waits before failing.
  ASSERT_TRUE(WinUsb_SetPipePolicy(usb, pipe.PipeId, PIPE_TRANSFER_TIMEOUT, sizeof timeout, &timeout));

  // Capture mode 0: the read times out after the policy's time.
  std::vector<UCHAR> frame(sensor->model().receiveBytes);
  // Reads are timed on the simulated clock, so the elapsed times checked below are exact.
  auto start = plat::clock().now();
  EXPECT_FALSE(
      WinUsb_ReadPipe(usb, pipe.PipeId, frame.data(), static_cast<ULONG>(frame.size()), &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
  EXPECT_EQ(plat::clock().now() - start, plat::millis(1000));

  // Capture mode 3: one line frame per read, 10 ms apart.
  ASSERT_TRUE(sendPacket(hid, {2, 3}));
  start = plat::clock().now();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(
        WinUsb_ReadPipe(usb, pipe.PipeId, frame.data(), static_cast<ULONG>(frame.size()), &got, nullptr));
    // Each line frame is 6472 bytes, with 0xABCD as a little-endian 16-bit value at offset 30.
    EXPECT_EQ(got, 6472u);
    EXPECT_EQ(frame[30] | (frame[31] << 8), 0xABCD);
  }
  // Three frames at 10 ms each make exactly 30 ms on the clock.
  EXPECT_EQ(plat::clock().now() - start, plat::millis(30));

  // Faults reach the caller as the documented errors.
  sensor->faults().pipeError = true;
  // A pipe error fails the read with ERROR_GEN_FAILURE; the noFrames fault below instead fails it
  // with the timeout error.
  EXPECT_FALSE(
      WinUsb_ReadPipe(usb, pipe.PipeId, frame.data(), static_cast<ULONG>(frame.size()), &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  sensor->faults().pipeError = false;
  sensor->faults().noFrames = true;
  EXPECT_FALSE(
      WinUsb_ReadPipe(usb, pipe.PipeId, frame.data(), static_cast<ULONG>(frame.size()), &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
  sensor->faults().noFrames = false;
  WinUsb_Free(usb);
}

TEST_F(Conformance, QueryFaultsAndUnplugReachTheHidCaller) {
  auto sensor = attach(4);
  HANDLE hid = openHid();
  // With 'G' unanswered, the get step fails and queryPacket returns nullopt.
  sensor->faults().unanswered.insert('G');
  EXPECT_FALSE(queryPacket(hid, 'G', 1));
  sensor->faults().wrongEcho.insert('H');
  // A wrong echo still produces an answer, but its byte 0 differs from the command that was sent.
  EXPECT_NE(queryPacket(hid, 'H', 1)->at(0), 'H');
  // Once unplugged, the next feature report fails with ERROR_DEVICE_NOT_CONNECTED and the HID
  // interface is no longer listed.
  sensor->faults().unplugged = true;
  std::array<std::uint8_t, 9> report{};
  EXPECT_FALSE(HidD_SetFeature(hid, report.data(), 9));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_TRUE(listInterfaces(hidGuid()).empty());
}

TEST_F(Conformance, AnAbsentSensorIsNotListed) {
  auto sensor = attach(8);
  // An absent sensor stays attached but is left out of the listing; clearing the flag lists it
  // again.
  sensor->faults().absent = true;
  EXPECT_TRUE(listInterfaces(hidGuid()).empty());
  sensor->faults().absent = false;
  EXPECT_EQ(listInterfaces(hidGuid()).size(), 1u);
}

TEST_F(Conformance, AMismatchedSerialIsVisibleInTheStringDescriptor) {
  auto sensor = attach(1, u"ABC");
  // With this fault, the string descriptor at index 3 must not have the 8 bytes (2 + 2 * 3) that
  // the three-character serial ABC would give.
  sensor->faults().serialMismatch = true;
  HANDLE hid = openHid();
  // Switches to streaming so that the WinUSB interface is listed after the wait.
  ASSERT_TRUE(sendPacket(hid, {'@', 0, 1}));
  Sleep(3000);
  HANDLE file = open(listInterfaces(sensor->winUsbInterfaceGuid()).at(0));
  WINUSB_INTERFACE_HANDLE usb = nullptr;
  ASSERT_TRUE(WinUsb_Initialize(file, &usb));
  UCHAR serial[256] = {};
  ULONG got = 0;
  ASSERT_TRUE(WinUsb_GetDescriptor(usb, USB_STRING_DESCRIPTOR_TYPE, 3, 0, serial, sizeof serial, &got));
  EXPECT_NE(got, 2u * 3 + 2);
  WinUsb_Free(usb);
}

TEST_F(Conformance, SensorSimAttachesOneSensorOfTheNamedModel) {
  ::setenv("SENSOR_SIM", "3", 1);
  auto sensor = sim::attachSensorFromEnvironment();
  ASSERT_TRUE(sensor);
  // Recorded so that TearDown detaches it.
  sensors.push_back(sensor);
  EXPECT_EQ(sensor->model().id, 3);
  EXPECT_EQ(listInterfaces(hidGuid()).size(), 1u);
  ::setenv("SENSOR_SIM", "x", 1);
  EXPECT_FALSE(sim::attachSensorFromEnvironment());
  ::unsetenv("SENSOR_SIM");
  // Selects the virtual bus again on the device bus before TearDown runs.
  plat::deviceBus().useVirtual();
}

}  // namespace
