// The streaming switch (re-enumeration with the WinUSB interface) and the pace of frames on
// the bulk pipe.
#include "frame_decoder.h"
#include "sim_support.h"

namespace {

using sim_test::query;
using sim_test::send;
using sim_test::SensorTest;

class Streaming : public SensorTest {};

// The listener counts presence changes: once when the sensor drops off for re-enumeration and once
// when it comes back.
TEST_F(Streaming, SwitchingOnDropsHidForTheConfiguredTimeThenBringsBothInterfaces) {
  sim::SensorConfig cfg = config(8);
  cfg.reenumerationMs = 1200;
  sim::Sensor sensor(cfg);
  int changes = 0;
  sensor.setPresenceListener([&] { ++changes; });
  ASSERT_TRUE(send(sensor, {'@', 0, 1}));
  const auto start = plat::clock().now();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(sensor.hidPresent());
  EXPECT_FALSE(sensor.winUsbPresent());
  // The optional is empty because the get fails while the sensor is away.
  EXPECT_FALSE(query(sensor, '@'));  // nothing answers while it re-enumerates
  // An idle wait wakes when the sensor is back.
  EXPECT_EQ(plat::clock().idleUntil(start + plat::millis(3000)), start + plat::millis(1200));
  EXPECT_TRUE(sensor.hidPresent());
  EXPECT_TRUE(sensor.winUsbPresent());
  EXPECT_EQ(changes, 2);
  // Byte 2 of the answer echoes the streaming mode, 1.
  EXPECT_EQ(query(sensor, '@')->at(2), 1);
  EXPECT_EQ(sensor.identity().productId, 0x1024);
  // Asking for the mode it is already in changes nothing.
  ASSERT_TRUE(send(sensor, {'@', 0, 1}));
  EXPECT_TRUE(sensor.hidPresent());
  EXPECT_EQ(changes, 2);
}

TEST_F(Streaming, TheWinUsbInterfaceDescribesTheSameSensor) {
  sim::SensorConfig cfg = config(3);
  cfg.serial = u"ABC";
  cfg.release = 0x0207;
  sim::Sensor sensor(cfg);
  // There is no WinUSB device descriptor before streaming starts.
  EXPECT_FALSE(sensor.descriptor(1, 0, 0));
  startStreaming(sensor);
  const auto device = *sensor.descriptor(1, 0, 0);
  ASSERT_EQ(device.size(), 18u);
  EXPECT_EQ(device[0], 18);
  EXPECT_EQ(device[1], 1);
  // In the standard USB device descriptor, bytes 8, 10 and 12 hold the vendor id, product id and
  // release, and byte 16 holds the serial string index.
  EXPECT_EQ(sim_test::u16(device, 8), 0x1477);
  EXPECT_EQ(sim_test::u16(device, 10), 0x100C);
  EXPECT_EQ(sim_test::u16(device, 12), 0x0207);
  const auto serial = *sensor.descriptor(3, device[16], 0);
  // A string descriptor is 2 header bytes plus UTF-16LE characters, so "ABC" takes 8 bytes, with
  // its letters at even offsets.
  ASSERT_EQ(serial.size(), 2u * 3 + 2);
  EXPECT_EQ(serial[0], 8);
  EXPECT_EQ(serial[1], 3);
  EXPECT_EQ(serial[2], 'A');
  EXPECT_EQ(serial[4], 'B');
  EXPECT_EQ(serial[6], 'C');
  const auto pipe = *sensor.pipe(0, 0);
  // Type 2 is a bulk endpoint, and bit 7 of 0x81 marks it IN. Interface 0 has only this one pipe,
  // and there is no interface 1.
  EXPECT_EQ(pipe.type, 2);
  EXPECT_EQ(pipe.endpoint, 0x81);
  EXPECT_FALSE(sensor.pipe(0, 1));
  EXPECT_FALSE(sensor.pipe(1, 0));
}

TEST_F(Streaming, ASensorWithoutSerialHasSerialIndexZero) {
  sim::SensorConfig cfg = config(8);
  cfg.serial.clear();
  sim::Sensor sensor(cfg);
  startStreaming(sensor);
  // With an empty serial, the serial index in byte 16 of the device descriptor is 0.
  EXPECT_EQ(sensor.descriptor(1, 0, 0)->at(16), 0);
}

TEST_F(Streaming, ReEnumerationFaults) {
  // Each case gets a fresh sensor with its fault set before the switch, then waits out the
  // re-enumeration.
  const auto streamed = [&](auto&& setFault) {
    auto sensor = std::make_unique<sim::Sensor>(config(8));
    setFault(sensor->faults());
    EXPECT_TRUE(send(*sensor, {'@', 0, 1}));
    plat::clock().advance(plat::millis(sensor->config().reenumerationMs));
    return sensor;
  };
  auto noHid = streamed([](sim::Faults& f) { f.hidMissingAfterReenumeration = true; });
  EXPECT_FALSE(noHid->hidPresent());
  EXPECT_TRUE(noHid->winUsbPresent());
  auto noWinUsb = streamed([](sim::Faults& f) { f.winUsbMissingAfterReenumeration = true; });
  EXPECT_TRUE(noWinUsb->hidPresent());
  EXPECT_FALSE(noWinUsb->winUsbPresent());
  auto identity = streamed([](sim::Faults& f) { f.identityMismatch = true; });
  // With the identity fault, the release in the device descriptor differs from the sensor's
  // identity.
  EXPECT_NE(sim_test::u16(*identity->descriptor(1, 0, 0), 12), identity->identity().release);
  auto serial = streamed([](sim::Faults& f) { f.serialMismatch = true; });
  EXPECT_NE(serial->descriptor(3, 3, 0)->size(), 2 * serial->identity().serial.size() + 2);
  auto pipe = streamed([](sim::Faults& f) { f.pipeNotBulkIn = true; });
  // With the pipe fault, the direction bit is cleared, so the endpoint reads as OUT.
  EXPECT_EQ(pipe->pipe(0, 0)->endpoint & 0x80, 0);
  auto malformed = streamed([](sim::Faults& f) { f.malformedStringDescriptor = true; });
  const auto text = *malformed->descriptor(3, 3, 0);
  // With the malformed-descriptor fault, the descriptor's length byte disagrees with its real
  // size.
  EXPECT_NE(text[0], text.size());
}

TEST_F(Streaming, LineFramesComeEveryIntervalWhileTheCaptureModeAsksForThem) {
  sim::Sensor sensor(config(8));
  startStreaming(sensor);
  // Capture mode 0: a read waits its whole time-out.
  auto before = plat::clock().now();
  // In capture mode 0 no frame comes, so the virtual clock moves by the whole time-out.
  EXPECT_TRUE(read(sensor, 1000).empty());
  EXPECT_EQ(plat::clock().now() - before, plat::millis(1000));

  ASSERT_TRUE(send(sensor, {2, 3}));
  std::vector<std::uint64_t> times;
  for (int i = 0; i < 5; ++i) {
    const auto frame = read(sensor);
    // A model-8 line frame is 6472 bytes with the marker 0xABCD at byte 30, and by default frames
    // come 10 ms apart.
    ASSERT_EQ(frame.size(), 6472u);
    EXPECT_EQ(sim_test::u16(frame, 30), 0xABCD);
    times.push_back(plat::clock().now());
  }
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], plat::millis(10));

  // 'K' sets the interval.
  ASSERT_TRUE(send(sensor, {'K', 0, 25, 0}));
  ASSERT_TRUE(send(sensor, {2, 3}));
  before = plat::clock().now();
  read(sensor);
  read(sensor);
  // With the 25 ms interval set by 'K', two reads span 2 x 25 = 50 ms.
  EXPECT_EQ(plat::clock().now() - before, plat::millis(50));

  // A slow reader gets the newest frame, not a backlog.
  plat::clock().advance(plat::millis(1000));
  before = plat::clock().now();
  // After a long pause the newest frame is ready at once. The next read waits a full interval, so
  // the frames missed during the pause are not queued.
  read(sensor);
  EXPECT_EQ(plat::clock().now(), before);
  read(sensor);
  EXPECT_EQ(plat::clock().now() - before, plat::millis(25));

  // Mode 1 is accepted and sends nothing.
  ASSERT_TRUE(send(sensor, {2, 1}));
  EXPECT_TRUE(read(sensor, 100).empty());
}

TEST_F(Streaming, ALevelRequestInModeTwoQueuesOneTimingFrame) {
  sim::Sensor sensor(config(4));
  startStreaming(sensor);
  ASSERT_TRUE(send(sensor, {2, 2}));
  ASSERT_TRUE(send(sensor, {9, 0}));
  const auto frame = read(sensor);
  ASSERT_GE(frame.size(), 64u);
  // The timing frame's marker is 0xAB03. Its length is the number of 64-byte blocks in byte 4
  // times 64, plus the remainder in byte 6.
  EXPECT_EQ(sim_test::u16(frame, 30), 0xAB03);
  const auto blocks = sim_test::u16(frame, 4);
  EXPECT_EQ(frame.size(), blocks * 64u + sim_test::u16(frame, 6));
  EXPECT_EQ(sim_test::u16(frame, 36), 16);
  const auto payload = sim_test::u16(frame, 40);
  EXPECT_EQ(payload % 6, 0);
  // The payload length is a multiple of 6 and fits within all but one of the blocks.
  EXPECT_LE(payload, (blocks - 1) * 64);
  // Then the level monitor's line frames go on.
  EXPECT_EQ(sim_test::u16(read(sensor), 30), 0xABCD);
}

TEST_F(Streaming, PipeFaultsReachTheReader) {
  sim::Sensor sensor(config(8));
  startStreaming(sensor);
  ASSERT_TRUE(send(sensor, {2, 3}));
  std::vector<std::uint8_t> buffer(sensor.model().receiveBytes);
  std::uint32_t got = 99;

  sensor.faults().noFrames = true;
  const auto before = plat::clock().now();
  // With noFrames set, the read times out after the full 1000 ms and resets got from 99 to 0.
  EXPECT_EQ(sensor.readPipe(0x81, buffer, 1000, got), plat::UsbReadStatus::Timeout);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(plat::clock().now() - before, plat::millis(1000));
  sensor.faults().noFrames = false;

  sensor.faults().pipeError = true;
  EXPECT_EQ(sensor.readPipe(0x81, buffer, 1000, got), plat::UsbReadStatus::Error);
  sensor.faults().pipeError = false;

  std::vector<std::uint8_t> small(100);
  // A buffer smaller than a frame fails the read outright with nothing received.
  EXPECT_EQ(sensor.readPipe(0x81, small, 1000, got), plat::UsbReadStatus::Error);
  EXPECT_EQ(got, 0u);

  sensor.faults().unplugged = true;
  EXPECT_EQ(sensor.readPipe(0x81, buffer, 1000, got), plat::UsbReadStatus::Error);
  sensor.faults().unplugged = false;

  const auto& log = sensor.traffic().records();
  ASSERT_FALSE(log.empty());
  // Every failed read is still logged, so the newest record is a read marked not ok.
  EXPECT_EQ(log.back().kind, sim::TrafficKind::ReadPipe);
  EXPECT_FALSE(log.back().ok);
}

TEST_F(Streaming, TheSameSeedGivesTheSameBytes) {
  const auto frames = [&](std::uint64_t seed) {
    // The clock is switched to virtual again before each run, so each run starts with the same
    // clock mode.
    plat::clock().setMode(plat::ClockMode::Virtual);
    sim::SensorConfig cfg = config(8);
    cfg.seed = seed;
    cfg.noiseSigma = 1.5;
    sim::Sensor sensor(cfg);
    sensor.scene().add({1000, 9000, 200});
    startStreaming(sensor);
    EXPECT_TRUE(send(sensor, {2, 3}));
    return std::make_pair(read(sensor), read(sensor));
  };
  const auto a = frames(7);
  const auto b = frames(7);
  const auto c = frames(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.first, c.first);
  // With noise sigma 1.5, the same seed repeats whole runs, but consecutive frames within a run
  // still differ.
  EXPECT_NE(a.first, a.second);  // the noise moves from frame to frame
}

}  // namespace
