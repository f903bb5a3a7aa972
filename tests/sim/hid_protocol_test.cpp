// The query rule, the echo, every lettered write read back, plain commands, faults and the
// traffic log, straight through the device interface.
#include <cmath>

#include "sim_support.h"

namespace {

using sim_test::address;
using sim_test::kCommon;
using sim_test::Packet;
using sim_test::query;
using sim_test::send;
using sim_test::SensorTest;
using sim_test::word;

class HidProtocol : public SensorTest {};

// Each case sets bytes 0 and 1 to the code and the address, sends it, then queries the same code
// and address. It checks the echo and bytes 2..7; byte 1 of the answer is not compared.
TEST_F(HidProtocol, EveryLetterReadsBackWhatWasWritten) {
  struct Case {
    std::uint8_t code;
    std::uint8_t address;
    Packet write;   // bytes 2..7 used
    Packet answer;  // expected answer bytes 2..7
  };
  // Splits the IEEE bit pattern of the float into four little-endian bytes.
  const auto f32 = [](float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                       static_cast<std::uint8_t>(bits >> 16),
                                       static_cast<std::uint8_t>(bits >> 24)};
  };
  // Floats go in bytes 2..5 with bytes 6..7 zero, and the answer must repeat them unchanged.
  const auto lensCase = [&](std::uint8_t code, int camera, float v) {
    const auto b = f32(v);
    return Case{
        code, address(camera), {0, 0, b[0], b[1], b[2], b[3], 0, 0}, {0, 0, b[0], b[1], b[2], b[3], 0, 0}};
  };
  // Multi-byte values are little-endian: 0x2C, 0x01 is 300 and 0x90, 0x01 is 400.
  const std::vector<Case> cases = {
      {'A', address(3), {0, 0, 20, 40}, {0, 0, 20, 40}},
      {'B', address(2), {0, 0, 200, 0xFE, 3, 0xFD, 1}, {0, 0, 200, 0xFE, 3, 0xFD, 1}},
      {'D', address(1), {0, 0, 1}, {0, 0, 1}},
      {'E', address(0), {0, 0, 33, 0}, {0, 0, 33, 0}},
      {'F', address(1), {0, 0, 0x38, 0xFF}, {0, 0, 0x38, 0xFF}},  // -200
      {'G', address(2), {0, 0, 0x2C, 0x01}, {0, 0, 0x2C, 0x01}},
      {'H', address(3), {0, 0, 7, 0}, {0, 0, 7, 0}},
      {'I', address(0), {0, 0, 0}, {0, 0, 0}},
      {'J', address(1), {0, 0, 1}, {0, 0, 1}},
      {'K', kCommon, {0, 0, 20, 0}, {0, 0, 20, 0}},
      {'L', kCommon, {0, 0, 200, 0}, {0, 0, 200, 0}},
      {'M', address(0), {0, 0, 50, 0}, {0, 0, 50, 0}},
      {'N', address(1), {0, 0, 0x30, 0x06}, {0, 0, 0x30, 0x06}},
      {'O', address(0), {0, 0, 120, 0}, {0, 0, 120, 0}},
      {'P', address(2), {0, 0, 0x90, 0x01}, {0, 0, 0x90, 0x01}},
      {'Q', address(3), {0, 0, 0x2C, 0x01}, {0, 0, 0x2C, 0x01}},
      lensCase('S', 0, 801.5f),
      lensCase('T', 1, -0.0011f),
      lensCase('R', 2, 0.79f),
      lensCase('U', 3, 0.01f),
      lensCase('V', 0, 0.99f),
      lensCase('[', 1, 0.17f),
      {'\\', kCommon, {0, 0, 1}, {0, 0, 1}},
      {']', kCommon, {0, 0, 0x10, 0x00, 0xF0, 0xFF, 0x05, 0x00}, {0, 0, 0x10, 0x00, 0xF0, 0xFF, 0x05, 0x00}},
      {'^', kCommon, {0, 0, 9, 3}, {0, 0, 9, 3}},
      {0x60, kCommon, {0, 0, 4, 2}, {0, 0, 4, 2}},
      {'b', kCommon, {0, 0, 0x30, 0xF8, 0x10, 0x00}, {0, 0, 0x30, 0xF8, 0x10, 0x00}},
      {'c', kCommon, {0, 0, 0xD0, 0x07, 0x20, 0x4E}, {0, 0, 0xD0, 0x07, 0x20, 0x4E}},
      {'f', kCommon, {0, 0, 2}, {0, 0, 2}},
      {'g', kCommon, {0, 0, 0x00, 0x80}, {0, 0, 0x00, 0x80}},
      {'h', kCommon, {0, 0, 0xFF, 0x7F}, {0, 0, 0xFF, 0x7F}},
      {'i', kCommon, {0, 0, 0x10, 0x00}, {0, 0, 0x10, 0x00}},
      {'j', kCommon, {0, 0, 0xFF, 0xFF}, {0, 0, 0xFF, 0xFF}},
      {'k', kCommon, {0, 0, 0x00, 0x00, 0x00, 0x00, 0x01, 0x23}, {0, 0, 0x00, 0x00, 0x00, 0x00, 0x01, 0x23}},
      {'m', kCommon, {0, 0, 42}, {0, 0, 42}},
      {'n', address(1), {0, 0, 2, 0, 0x50, 0, 0x70, 0}, {0, 0, 2, 0, 0x50, 0, 0x70, 0}},
      // 'p' answers the value in byte 2 and the type in byte 3.
      {'p', address(0), {0, 0, 5, 0, 0x2C, 0x01, 0x90, 0x01}, {0, 0, 5, 0, 0x2C, 0x01, 0x90, 0x01}},
      {'q', address(1), {0, 0, 2}, {0, 0, 2}},
      {'r', kCommon, {0, 0, 200, 0}, {0, 0, 200, 0}},
      {'s', kCommon, {0, 0, 0, 0, 0x20, 0x41}, {0, 0, 0, 0, 0x20, 0x41}},
      {'w', kCommon, {0, 0, 0, 0, 0x10, 0x3F}, {0, 0, 0, 0, 0x10, 0x3F}},
  };
  // Model 8 has four cameras, so address(0) through address(3) all answer.
  sim::Sensor sensor(config(8));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.code)));
    Packet packet = c.write;
    packet[0] = c.code;
    packet[1] = c.address;
    ASSERT_TRUE(send(sensor, packet));
    const auto answer = query(sensor, c.code, c.address);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)[0], c.code);  // the echo
    for (std::size_t i = 2; i < 8; ++i) EXPECT_EQ((*answer)[i], c.answer[i]) << "byte " << i;
  }
  // 'p' with type set by 'q': value in byte 2, type in byte 3.
  EXPECT_EQ(query(sensor, 'p', address(1))->at(3), 2);
  // Table cells are written by (column, row) and read by a cell query.
  ASSERT_TRUE(send(sensor, {'_', 0, 3, 2, 0xFB, 0xFF, 0xBC, 0x02}));
  const auto cell = *query(sensor, '_', 0, 3, 2);
  EXPECT_EQ(cell[0], '_');
  EXPECT_EQ(static_cast<std::int16_t>(word(cell, 4)), -5);
  EXPECT_EQ(word(cell, 6), 700);
  ASSERT_TRUE(send(sensor, {'a', 0, 4, 4, 0x34, 0x12, 0x78, 0x56}));
  EXPECT_EQ(word(*query(sensor, 'a', 0, 4, 4), 4), 0x1234);
  // 'x' is the light-line pattern of the whole sensor; the cameras' own switches ('D') stay.
  ASSERT_TRUE(send(sensor, {'D', address(1), 1}));
  // Pattern 0b0101 has bits 0 and 2 set, yet camera 2's 'D' still reads 0.
  ASSERT_TRUE(send(sensor, {'x', 0, 0b0101}));
  EXPECT_EQ(query(sensor, 'D', address(2))->at(2), 0);
  EXPECT_EQ(query(sensor, 'D', address(1))->at(2), 1);
  EXPECT_EQ(query(sensor, 'x')->at(2), 0b0101);
}

// Model 4 clamps gain 100 to 32 and offset 0xFF00 (-256) to -219. Model 6 keeps gain 60. Model 5
// keeps a first row of 0x0640 = 1600 at its edge and clamps hlvl 0x01F4 = 500 to 300.
TEST_F(HidProtocol, ValuesOutsideTheModelsLimitsAreKeptAtTheLimit) {
  sim::Sensor sensor(config(4));
  ASSERT_TRUE(send(sensor, {'E', address(0), 100, 0}));  // gain row 1..32
  EXPECT_EQ(word(*query(sensor, 'E', address(0)), 2), 32);
  ASSERT_TRUE(send(sensor, {'F', address(0), 0x00, 0xFF}));  // -256, row -219..36
  EXPECT_EQ(static_cast<std::int16_t>(word(*query(sensor, 'F', address(0)), 2)), -219);
  // Models 5 and 6 share model 4's class but not its limits.
  sim::Sensor six(config(6));
  ASSERT_TRUE(send(six, {'E', address(0), 60, 0}));  // gain row 1..64
  EXPECT_EQ(word(*query(six, 'E', address(0)), 2), 60);
  sim::Sensor five(config(5));
  ASSERT_TRUE(send(five, {'M', address(1), 0x40, 0x06}));  // first row 0..1600
  EXPECT_EQ(word(*query(five, 'M', address(1)), 2), 1600);
  ASSERT_TRUE(send(five, {'Q', address(1), 0xF4, 0x01}));  // hlvl row 100..300
  EXPECT_EQ(word(*query(five, 'Q', address(1)), 2), 300);
}

TEST_F(HidProtocol, SerialStatusReportsAWrittenSerialUntilItIsInTheFlash) {
  sim::Sensor sensor(config(8));
  // Bits 3..4 of answer byte 1 hold the serial status: 0 at power-on, 1 once 'k' writes a serial.
  EXPECT_EQ((query(sensor, 't')->at(1) >> 3) & 3, 0);
  ASSERT_TRUE(send(sensor, {'k', 0, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12}));
  const auto status = *query(sensor, 't');
  EXPECT_EQ(status[0], 't');
  EXPECT_EQ((status[1] >> 3) & 3, 1);
  // Byte 7 repeats the last serial byte written, 0x12.
  EXPECT_EQ(status[7], 0x12);
  ASSERT_TRUE(send(sensor, {3, 3}));  // flash write of the serial page
  EXPECT_EQ((query(sensor, 't')->at(1) >> 3) & 3, 0);
  // Sub-command 1 writes a 1 into byte 7, which the final 'k' query reads back.
  ASSERT_TRUE(send(sensor, {'k', address(-1, 0, 1), 0, 0, 0, 0, 0, 1}));
  ASSERT_TRUE(send(sensor, {'k', address(-1, 0, 2)}));  // sub-command 2 settles the status too
  EXPECT_EQ((query(sensor, 't')->at(1) >> 3) & 3, 0);
  EXPECT_EQ(query(sensor, 'k')->at(7), 1);
}

TEST_F(HidProtocol, CalibrationResetRestoresTheModelDefaults) {
  sim::Sensor sensor(config(2));
  ASSERT_TRUE(send(sensor, {'^', 0, 7, 7}));
  ASSERT_TRUE(send(sensor, {'\\', 0, 1}));
  // Command {8, 0} resets model 2's calibration: grid back to 4, '\\' to 0, and 'b' x to -13000.
  ASSERT_TRUE(send(sensor, {8, 0}));
  EXPECT_EQ(query(sensor, '^')->at(2), 4);
  EXPECT_EQ(query(sensor, '\\')->at(2), 0);
  EXPECT_EQ(static_cast<std::int16_t>(word(*query(sensor, 'b'), 2)), -13000);
}

TEST_F(HidProtocol, QueryFaultsReachTheHostAsMissingOrWrongAnswers) {
  sim::Sensor sensor(config(8));
  // Each fault set holds the codes it applies to. Unanswered 'E' gives an empty result while 'G'
  // still answers.
  sensor.faults().unanswered.insert('E');
  EXPECT_FALSE(query(sensor, 'E', address(0)));
  EXPECT_TRUE(query(sensor, 'G', address(0)));

  sensor.faults().wrongEcho.insert('G');
  EXPECT_NE(query(sensor, 'G', address(0))->at(0), 'G');

  sensor.faults().outOfRange.insert('H');
  sensor.faults().outOfRange.insert('w');
  // Out-of-range answers are 0x7FFF for a word and NaN for a float.
  EXPECT_EQ(word(*query(sensor, 'H', address(0)), 2), 0x7FFF);
  EXPECT_TRUE(std::isnan(sim_test::floatAt(*query(sensor, 'w'), 2)));

  // These override the answers of '^' byte 2 and 0x60 byte 3.
  sensor.faults().preciseGridAnswer = 10;
  sensor.faults().basicGridAnswer = 5;
  EXPECT_EQ(query(sensor, '^')->at(2), 10);
  EXPECT_EQ(query(sensor, 0x60)->at(3), 5);

  sensor.faults().initialising = true;
  EXPECT_EQ(query(sensor, 'e')->at(2), 0);

  // Unknown codes get an answer that does not repeat them.
  EXPECT_NE(query(sensor, 'z')->at(0), 'z');
}

TEST_F(HidProtocol, AnUnpluggedSensorFailsEveryTransfer) {
  sim::Sensor sensor(config(8));
  sensor.faults().unplugged = true;
  EXPECT_FALSE(sensor.hidPresent());
  EXPECT_FALSE(send(sensor, {0, 0}));
  std::array<std::uint8_t, 9> report{};
  EXPECT_FALSE(sensor.getFeature(report));
  sensor.faults().unplugged = false;
  EXPECT_TRUE(send(sensor, {0, 0}));
}

// Each transfer takes 14 ms of virtual time. A query logs a set (its request) and a get, so two
// sends and one query make four records, three of them sent packets.
TEST_F(HidProtocol, TheTrafficLogHoldsEveryTransferWithItsVirtualTime) {
  sim::Sensor sensor(config(8));
  const auto start = plat::clock().now();
  ASSERT_TRUE(send(sensor, {7, 1}));
  ASSERT_TRUE(send(sensor, {7, 1}));
  ASSERT_TRUE(query(sensor, 'E', address(1)));
  const auto& log = sensor.traffic().records();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].kind, sim::TrafficKind::SetFeature);
  EXPECT_EQ(log[0].timeUs, start + 14000);
  EXPECT_EQ(log[1].timeUs, start + 28000);
  // The query's request starts with 1, then the code, then the address; address(1) shows as 2.
  EXPECT_EQ(log[2].packet, (Packet{1, 'E', 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(log[3].kind, sim::TrafficKind::GetFeature);
  EXPECT_EQ(log[3].packet[0], 'E');
  EXPECT_EQ(sensor.traffic().sentPackets().size(), 3u);
  EXPECT_EQ(sensor.traffic().pacingViolations(), 0);

  // A transfer sooner than 14 ms after the previous one is counted.
  std::array<std::uint8_t, 9> report{};
  // Calling setFeature directly, with no pacing wait, makes it land under 14 ms after the last
  // transfer.
  sensor.setFeature(report);
  EXPECT_EQ(sensor.traffic().pacingViolations(), 1);
}

}  // namespace
