/*
 * Checks the byte layout of the eight-byte packets: the address byte made from page, camera and
 * sub, the fixed first byte of each command, and a query's leading 1 followed by its letter and
 * address. Each Init call must set every byte, which the tests show by filling the packet with
 * 0xEE first.
 */
#include "device/packets.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Bytes = std::array<BYTE, kPacketSize>;

TEST(Packets, AddressByteLayout) {
  // The rows agree with camera + 1 in the low three bits (255, -1 and 4 give 0), sub in the next
  // two and page in the top three: 5, 2, 1 gives 0xA0 + 0x08 + 0x03 = 0xAB.
  const struct {
    int page, camera, sub;
    BYTE expected;
  } table[] = {
      {0, 255, 0, 0x00}, {0, 0, 0, 0x01},  {0, 3, 0, 0x04}, {7, 4, 3, 0xF8},  // camera 4 is no camera
      {1, 1, 2, 0x32},   {0, -1, 0, 0x00}, {8, 2, 4, 0x03},  // page and sub keep their low bits
      {5, 2, 1, 0xAB},
  };
  for (const auto& row : table)
    EXPECT_EQ(MakeAddressByte(row.page, row.camera, row.sub), row.expected)
        << row.page << "," << row.camera << "," << row.sub;
}

TEST(Packets, CommandLayouts) {
  EXPECT_EQ(DeviceCommand().bytes, (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));  // the ping
  EXPECT_EQ(DeviceCommand::ModeCommand().bytes, (Bytes{2, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DeviceCommand::WindowCommand().bytes, (Bytes{6, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DeviceCommand::PeakSegmentCommand().bytes, (Bytes{'A', 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DeviceCommand::PeakPositionCommand().bytes, (Bytes{'B', 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DeviceCommand::PreciseCellCommand().bytes, (Bytes{'_', 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DeviceCommand::BasicCellCommand().bytes, (Bytes{'a', 0, 0, 0, 0, 0, 0, 0}));

  DeviceCommand command;
  command.bytes.fill(0xEE);
  command.Init(DeviceCommand::kUpdateMode, 1);
  EXPECT_EQ(command.bytes, (Bytes{7, 1, 0, 0, 0, 0, 0, 0}));
  command.bytes.fill(0xEE);
  command.InitAddressed('@', 0, 255, 0);
  EXPECT_EQ(command.bytes, (Bytes{'@', 0, 0, 0, 0, 0, 0, 0}));
  command.InitAddressed('D', 1, 1, 2);
  EXPECT_EQ(command.bytes, (Bytes{'D', 0x32, 0, 0, 0, 0, 0, 0}));
}

TEST(Packets, QueryLayout) {
  DeviceQuery query;
  EXPECT_EQ(query.bytes, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  query.bytes.fill(0xEE);
  query.Init('e', 0, 2, 0);
  EXPECT_EQ(query.bytes, (Bytes{1, 'e', 0x03, 0, 0, 0, 0, 0}));
}

}  // namespace
