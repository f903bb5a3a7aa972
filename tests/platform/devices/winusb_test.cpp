/*
 * Tests the WinUSB functions over one attached device with winUsb enabled. SetUp lists the single
 * stream-class path, opens it and initialises a WinUSB handle from that file; TearDown frees the
 * WinUSB handle before closing the file it came from. The tests cover descriptors, the pipe query,
 * pipe policies, reads that return one queued frame per call or time out on the plat clock,
 * flushing, and what a closed file or a HID file does to initialisation.
 */
#include "win/winusb.h"

#include "support/fake_usb_device.h"

namespace {

using devices_test::kStreamGuid;
using devices_test::listInterfaces;
using devices_test::openInterface;

class WinUsb : public devices_test::VirtualBusTest {
 protected:
  void SetUp() override {
    VirtualBusTest::SetUp();
    device = attach();
    // The flag is set before the listing so that the stream class holds exactly one path.
    device->winUsb = true;
    const auto paths = listInterfaces(kStreamGuid);
    ASSERT_EQ(paths.size(), 1u);
    file = openInterface(paths[0]);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WinUsb_Initialize(file, &usb));
  }
  void TearDown() override {
    WinUsb_Free(usb);
    plat::closeHandle(file);
    VirtualBusTest::TearDown();
  }

  std::shared_ptr<devices_test::FakeUsbDevice> device;
  HANDLE file = nullptr;
  WINUSB_INTERFACE_HANDLE usb = nullptr;
};

TEST_F(WinUsb, DescriptorsAndPipe) {
  UCHAR bytes[256] = {};
  ULONG length = 0;
  ASSERT_TRUE(WinUsb_GetDescriptor(usb, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, bytes, 18, &length));
  EXPECT_EQ(length, 18u);
  // In the standard device descriptor, idVendor is at offset 8 and bcdDevice at offset 12, each
  // stored little-endian, low byte first.
  EXPECT_EQ(bytes[8] | bytes[9] << 8, 0x1477);
  EXPECT_EQ(bytes[12] | bytes[13] << 8, 0x0213);
  // A buffer shorter than the descriptor gets its beginning.
  ASSERT_TRUE(WinUsb_GetDescriptor(usb, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, bytes, 8, &length));
  EXPECT_EQ(length, 8u);

  ASSERT_TRUE(WinUsb_GetDescriptor(usb, USB_STRING_DESCRIPTOR_TYPE, 3, 0, bytes, sizeof bytes, &length));
  EXPECT_EQ(length, 14u);  // "SN1234": 2 + 2 x 6
  // Byte 0 is bLength and byte 1 is the string descriptor type, 3.
  EXPECT_EQ(bytes[0], 14);
  EXPECT_EQ(bytes[1], 3);
  // String index 9 does not exist: the call fails and length is set to 0.
  EXPECT_FALSE(WinUsb_GetDescriptor(usb, USB_STRING_DESCRIPTOR_TYPE, 9, 0, bytes, sizeof bytes, &length));
  EXPECT_EQ(length, 0u);

  WINUSB_PIPE_INFORMATION pipe{};
  ASSERT_TRUE(WinUsb_QueryPipe(usb, 0, 0, &pipe));
  EXPECT_EQ(pipe.PipeType, UsbdPipeTypeBulk);
  // 0x81 is endpoint 1 with the IN direction bit 7 set.
  EXPECT_EQ(pipe.PipeId, 0x81);
  EXPECT_EQ(pipe.MaximumPacketSize, 512);
  // The interface has only pipe index 0, so index 1 fails with ERROR_NO_MORE_ITEMS.
  EXPECT_FALSE(WinUsb_QueryPipe(usb, 0, 1, &pipe));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
}

TEST_F(WinUsb, PipePoliciesStartAtTheirDefaultsAndReadBack) {
  // The 99 values make sure each read really writes the default (0 timeout, FALSE auto-clear).
  ULONG timeout = 99, length = sizeof timeout;
  UCHAR clear = 99;
  ASSERT_TRUE(WinUsb_GetPipePolicy(usb, 0x81, PIPE_TRANSFER_TIMEOUT, &length, &timeout));
  EXPECT_EQ(timeout, 0u);
  length = sizeof clear;
  ASSERT_TRUE(WinUsb_GetPipePolicy(usb, 0x81, AUTO_CLEAR_STALL, &length, &clear));
  EXPECT_EQ(clear, FALSE);

  timeout = 1000;
  clear = TRUE;
  ASSERT_TRUE(WinUsb_SetPipePolicy(usb, 0x81, PIPE_TRANSFER_TIMEOUT, sizeof timeout, &timeout));
  ASSERT_TRUE(WinUsb_SetPipePolicy(usb, 0x81, AUTO_CLEAR_STALL, sizeof clear, &clear));
  // A value of the wrong size is refused and changes nothing.
  EXPECT_FALSE(WinUsb_SetPipePolicy(usb, 0x81, PIPE_TRANSFER_TIMEOUT, 1, &clear));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // The locals are cleared so that the values read back can only come from the stored policies.
  timeout = 0;
  clear = 0;
  length = sizeof timeout;
  ASSERT_TRUE(WinUsb_GetPipePolicy(usb, 0x81, PIPE_TRANSFER_TIMEOUT, &length, &timeout));
  EXPECT_EQ(timeout, 1000u);
  length = sizeof clear;
  ASSERT_TRUE(WinUsb_GetPipePolicy(usb, 0x81, AUTO_CLEAR_STALL, &length, &clear));
  EXPECT_EQ(clear, TRUE);
}

TEST_F(WinUsb, ReadsOneFramePerCallAndTimesOutOnTheClock) {
  // Each frame fits the 5272-byte buffer, yet each read returns exactly one frame, 3272 bytes and
  // then 64, and does not merge them.
  device->frames = {std::vector<std::uint8_t>(3272, 0xAB), std::vector<std::uint8_t>(64, 0x02)};
  ULONG timeout = 1000;
  ASSERT_TRUE(WinUsb_SetPipePolicy(usb, 0x81, PIPE_TRANSFER_TIMEOUT, sizeof timeout, &timeout));
  std::vector<UCHAR> buffer(5272);
  ULONG received = 0;
  ASSERT_TRUE(WinUsb_ReadPipe(usb, 0x81, buffer.data(), buffer.size(), &received, nullptr));
  EXPECT_EQ(received, 3272u);
  ASSERT_TRUE(WinUsb_ReadPipe(usb, 0x81, buffer.data(), buffer.size(), &received, nullptr));
  EXPECT_EQ(received, 64u);

  const auto before = plat::clock().now();
  // received is preset to 7 to show that the time-out writes 0 to it.
  received = 7;
  EXPECT_FALSE(WinUsb_ReadPipe(usb, 0x81, buffer.data(), buffer.size(), &received, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
  EXPECT_EQ(received, 0u);
  // With no frame queued, the read passes the 1000 ms policy to the device and the virtual clock
  // moves on by exactly that amount.
  EXPECT_EQ(device->lastTimeoutMs, 1000u);
  EXPECT_EQ(plat::clock().now() - before, plat::millis(1000));

  // A frame larger than the buffer is an error, not a time-out.
  device->frames = {std::vector<std::uint8_t>(100)};
  // A 100-byte frame does not fit a 64-byte buffer, which gives ERROR_GEN_FAILURE and not
  // ERROR_SEM_TIMEOUT.
  EXPECT_FALSE(WinUsb_ReadPipe(usb, 0x81, buffer.data(), 64, &received, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);

  ASSERT_TRUE(WinUsb_FlushPipe(usb, 0x81));
  EXPECT_EQ(device->flushes, 1);
}

TEST_F(WinUsb, OnlyAWinUsbFileInitialisesAndAClosedFileEndsTheInterface) {
  HANDLE hid = openInterface(listInterfaces(devices_test::hidGuid()).at(0));
  WINUSB_INTERFACE_HANDLE other = nullptr;
  // A file opened on the HID path cannot be initialised for WinUSB.
  EXPECT_FALSE(WinUsb_Initialize(hid, &other));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  plat::closeHandle(hid);

  plat::closeHandle(file);
  // file is cleared so that TearDown does not close it a second time.
  file = nullptr;
  UCHAR bytes[18];
  ULONG length = 0;
  // Once its file is closed, the WinUSB handle fails with ERROR_INVALID_HANDLE but can still be
  // freed once.
  EXPECT_FALSE(WinUsb_GetDescriptor(usb, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, bytes, 18, &length));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(WinUsb_Free(usb));
  EXPECT_FALSE(WinUsb_Free(usb));
  // Cleared so that TearDown's WinUsb_Free receives nullptr, not the handle just freed.
  usb = nullptr;
}

}  // namespace
