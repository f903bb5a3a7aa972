/*
 * Drives the device's poll loop against simulated sensors and checks what it reads, announces,
 * pings and reports as lost. The Poll fixture attaches a sensor of one model, opens it, switches
 * it to WinUSB streaming in a capture mode, polls for a while, then inspects the recorded events
 * and the sensor's traffic log. PollFrames instead attaches a FrameSource, which answers
 * everything through a simulated sensor except pipe reads, and hands it one built frame per
 * OnPollTimer call, so each frame's length, type and content can be tied to the events it causes.
 * Tests that loop over models release the device before detaching its sensor, so each round starts
 * with a new sensor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "device/frame_format.h"
#include "device/sensor_models.h"
#include "sim/frame_builder.h"
#include "sim/model_table.h"
#include "support/sim_device_fixture.h"

namespace {

using test_support::RecordedEvent;
using test_support::SimDeviceTest;
using Packet = std::array<std::uint8_t, 8>;

// The all-zero eight-byte HID packet counted as the link check's ping among the sensor's sent
// packets.
constexpr Packet kPing = {0, 0, 0, 0, 0, 0, 0, 0};

// Events that announce a frame's lines: line frames, single image rows or reference lines.
bool isLineEvent(int number) {
  return number == EBC_DEV_GOT_2D1D_LINES || number == EBC_DEV_GOT_SINGLE_LINE ||
         number == EBC_DEV_GOT_REF_LINES;
}

// Events raised by calculation on the lines rather than by a frame itself; eventsOf leaves these
// out.
bool isCalcEvent(int number) {
  return number == EBC_CALC_DONE || number == EBC_TOUCH_DATA || number == EBC_TOUCH_RELEASED ||
         number == EBC_REF_TRACKING_ON || number == EBC_REF_TRACKING_OFF;
}

class Poll : public SimDeviceTest {
 protected:
  // An open device of the model, streaming in the capture mode, with the events so far forgotten.
  std::unique_ptr<CTouchDevBase> streaming(int model, int captureMode) {
    attach(model);
    auto device = open(model);
    EXPECT_EQ(device->SetWinUsbMode(1), kOpenConnected);
    device->SetCaptureMode(captureMode, 0);
    recorder_.events.clear();
    sensors_.back()->traffic().clear();
    return device;
  }
  std::vector<RecordedEvent> eventsNumbered(int number) const {
    std::vector<RecordedEvent> out;
    for (const RecordedEvent& e : recorder_.events)
      if (e.number == number) out.push_back(e);
    return out;
  }
};

TEST_F(Poll, CameraLinesAreCalculatedThenAnnouncedPerCamera) {
  for (int model : {4, 8}) {
    SCOPED_TRACE(model);
    auto device = streaming(model, kCaptureLines);
    pollFor(*device, 300);
    const int cameras = device->GetCameraCount();
    const auto lines = eventsNumbered(EBC_DEV_GOT_2D1D_LINES);
    // At least 20 frames, and whole ones: every frame announces each camera once, starting at
    // camera 0, so event i belongs to camera i % cameras.
    ASSERT_GE(lines.size(), 20u * cameras);
    ASSERT_EQ(lines.size() % cameras, 0u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].camera, static_cast<int>(i % cameras));
      EXPECT_EQ(lines[i].line, 0);
      EXPECT_EQ(lines[i].device, device.get());
      EXPECT_EQ(lines[i].data, device->GetWaveBuffer(lines[i].camera));
    }
    // Warm-up, reference capture and check, then every frame is calculated before it is announced.
    EXPECT_GT(eventsNumbered(EBC_CALC_DONE).size(), 0u);
    const auto& events = recorder_.events;
    // Searches backward for the last CALC_DONE; base() of that reverse iterator is the event right
    // after it in forward order, which must be camera 0's lines of the next frame.
    const auto lastDone = std::find_if(events.rbegin(), events.rend(),
                                       [](const RecordedEvent& e) { return e.number == EBC_CALC_DONE; });
    ASSERT_NE(lastDone, events.rend());
    EXPECT_EQ(lastDone.base()->number, EBC_DEV_GOT_2D1D_LINES);
    EXPECT_EQ(lastDone.base()->camera, 0);
    EXPECT_EQ(eventsNumbered(EBC_DEV_GOT_SINGLE_LINE).size(), 0u);
    // The sensor's dark level lies under its light: a live line holds the sensor's picture.
    const BYTE* line = device->GetWaveBuffer(cameras - 1);
    EXPECT_GT(*std::max_element(line, line + device->GetSpec()->pixelsPerLine), 50);
    // The device goes before its sensors are detached, so the next model starts on a new sensor.
    device.reset();
    for (const auto& sensor : sensors_) sim::detachSensor(*sensor);
    sensors_.clear();
  }
}

TEST_F(Poll, ImageRowsAreAnnouncedWithTheirRowNumbersAndNotCalculated) {
  // In the 2D-window mode rows come as single-line events with a row number above 0, and nothing
  // is calculated.
  auto device = streaming(2, kCapture2DWindow);
  pollFor(*device, 200);
  const auto rows = eventsNumbered(EBC_DEV_GOT_SINGLE_LINE);
  ASSERT_GE(rows.size(), 20u);
  for (const RecordedEvent& e : rows) {
    EXPECT_GT(e.line, 0);
    EXPECT_EQ(e.data, device->GetWaveBuffer(e.camera));
  }
  EXPECT_EQ(eventsNumbered(EBC_DEV_GOT_2D1D_LINES).size(), 0u);
  EXPECT_EQ(eventsNumbered(EBC_CALC_DONE).size(), 0u);
  // The sensor ends its image frames with a light-line status block.
  int withStatus = 0;
  // Counts cameras 0 and 1 whose light-line status has a non-zero base row.
  for (int c = 0; c < 2; ++c) withStatus += device->GetLightLineStatus(c).baseRow != 0;
  EXPECT_GT(withStatus, 0);
}

TEST_F(Poll, AReferenceFrameFillsTheReferenceLines) {
  auto device = streaming(7, kCaptureLines);
  pollFor(*device, 50);
  // After 50 ms of plain streaming the sensor is asked for one reference frame, which must give
  // exactly one reference event.
  sensors_.back()->requestReferenceFrame();
  pollFor(*device, 50);
  const auto refs = eventsNumbered(EBC_DEV_GOT_REF_LINES);
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0].device, device.get());
  const BYTE* ref = device->GetRefBuffer(1);
  EXPECT_GT(*std::max_element(ref, ref + device->GetSpec()->pixelsPerLine), 50);
}

TEST_F(Poll, NoFramesAreReadOutsideTheStreamingModes) {
  // In the idle and debug modes the device must never read the pipe, so no ReadPipe record and no
  // event.
  for (int mode : {kCaptureIdle, kCaptureDebug}) {
    auto device = streaming(4, mode);
    pollFor(*device, 200);
    for (const sim::TrafficRecord& r : sensors_.back()->traffic().records()) {
      EXPECT_NE(r.kind, sim::TrafficKind::ReadPipe) << mode;
    }
    EXPECT_TRUE(recorder_.events.empty());
    device.reset();
    sim::detachSensor(*sensors_.back());
    sensors_.clear();
  }
}

TEST_F(Poll, FramesOfTheWrongLengthOrTypeAreDropped) {
  // Each fault still lets reads succeed; the device takes the bytes but must raise neither a line
  // nor a calculation event.
  for (sim::FrameFault fault : {sim::FrameFault::Short, sim::FrameFault::Long, sim::FrameFault::Corrupt}) {
    auto device = streaming(4, kCaptureLines);
    sensors_.back()->faults().frameFault = fault;
    pollFor(*device, 200);
    int reads = 0;
    for (const sim::TrafficRecord& r : sensors_.back()->traffic().records())
      reads += r.kind == sim::TrafficKind::ReadPipe && r.ok;
    EXPECT_GT(reads, 10);
    EXPECT_TRUE(std::none_of(recorder_.events.begin(), recorder_.events.end(), [](const RecordedEvent& e) {
      return isLineEvent(e.number) || isCalcEvent(e.number);
    }));
    device.reset();
    sim::detachSensor(*sensors_.back());
    sensors_.clear();
  }
}

TEST_F(Poll, AReadErrorResetsThePipeAndATimeOutDoesNot) {
  struct Case {
    // A pointer to a bool member of sim::Faults lets each case switch on its own fault through .*;
    // flushed says whether the device is expected to flush the pipe.
    bool sim::Faults::*fault;
    bool flushed;
  };
  // noFrames gives timed-out reads and no flush; pipeError gives failed reads, each followed by
  // one flush, so flushes equal failed reads.
  for (const Case& c : {Case{&sim::Faults::noFrames, false}, Case{&sim::Faults::pipeError, true}}) {
    auto device = streaming(4, kCaptureLines);
    sim::Sensor& sensor = *sensors_.back();
    sensor.faults().*c.fault = true;
    pollFor(*device, 50);
    int flushes = 0, failedReads = 0;
    for (const sim::TrafficRecord& r : sensor.traffic().records()) {
      flushes += r.kind == sim::TrafficKind::FlushPipe;
      failedReads += r.kind == sim::TrafficKind::ReadPipe && !r.ok;
    }
    EXPECT_GT(failedReads, 0);
    EXPECT_EQ(flushes > 0, c.flushed);
    EXPECT_EQ(flushes, c.flushed ? failedReads : 0);
    EXPECT_TRUE(device->HasWinUsbPipe());  // the pipe stays open either way
    EXPECT_TRUE(recorder_.events.empty());
    device.reset();
    sim::detachSensor(sensor);
    sensors_.clear();
  }
  // A device created but never opened has no pipe, so a bulk read fails.
  auto closed = CreateTouchDevice(4);
  BYTE buffer[64];
  DWORD length = sizeof(buffer);
  EXPECT_FALSE(closed->ReadBulk(buffer, length));
}

TEST_F(Poll, ADetectionWindowReachingPastTheLineIsKeptAndCalculated) {
  // Model 5 lets first and last reach 1600 on lines of 1600 pixels.
  auto device = streaming(5, kCaptureLines);
  // kCameraEvery sets every camera; reading camera 1 back shows 1600 was kept rather than clipped.
  ASSERT_EQ(device->SetParamCam(1600, EPRM_FIRST, kCameraEvery), 1);
  ASSERT_EQ(device->SetParamCam(1600, EPRM_LAST, kCameraEvery), 1);
  // Cleared after the setters, so only calculations from streaming are counted.
  recorder_.events.clear();
  pollFor(*device, 400);
  EXPECT_GT(recorder_.count(EBC_CALC_DONE), 10);
  int value = 0;
  ASSERT_EQ(device->GetParam(EPRM_LAST, value, 1), 1);
  EXPECT_EQ(value, 1600);
}

TEST_F(Poll, TheLevelMonitorsTimingFramesThrowNothing) {
  auto device = streaming(4, kCaptureLevelMonitor);
  // One request must yield exactly one timing frame read from the pipe, and no recorded event may
  // be a reference-lines event.
  ASSERT_TRUE(device->RequestLevelMonitor());
  pollFor(*device, 100);
  int timing = 0;
  for (const sim::TrafficRecord& r : sensors_.back()->traffic().records())
    timing += r.kind == sim::TrafficKind::ReadPipe && r.frameType == frame::kTypeTiming;
  EXPECT_EQ(timing, 1);
  for (const RecordedEvent& e : recorder_.events) EXPECT_NE(e.number, EBC_DEV_GOT_REF_LINES);
}

TEST_F(Poll, AnIdleLinkIsPingedEveryHalfSecond) {
  auto device = streaming(4, kCaptureLines);
  pollFor(*device, 2000);
  // Checks at 0, 500, 1000 and 1500 ms; the first finds the capture-mode command recent enough.
  const auto sent = sensors_.back()->traffic().sentPackets();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), kPing), 3);
  EXPECT_EQ(device->GetLinkFailures(), 0);
  // A HID transfer within 400 ms spares the ping.
  sensors_.back()->traffic().clear();
  // A level-monitor request every 250 ms keeps HID traffic within the 400 ms gap, so no ping is
  // sent.
  for (int i = 0; i < 8; ++i) {
    device->RequestLevelMonitor();
    pollFor(*device, 250);
  }
  const auto busy = sensors_.back()->traffic().sentPackets();
  EXPECT_EQ(std::count(busy.begin(), busy.end(), kPing), 0);
}

TEST_F(Poll, AnUnpluggedSensorIsLostOnceAtTheThirdFailedCheck) {
  auto device = streaming(8, kCaptureLines);
  // Streams for 600 ms before the unplug, so link checks have already passed while the sensor was
  // present.
  pollFor(*device, 600);
  sim::detachSensor(*sensors_.back());
  recorder_.events.clear();
  DWORD firstFailure = 0;
  // Polls by hand every 10 ms for 3 s, so the time of the first failed check can be taken from
  // timeGetTime.
  const DWORD end = timeGetTime() + 3000;
  // The unsigned difference cast to int stays right when the millisecond counter wraps.
  while (static_cast<int>(end - timeGetTime()) > 0) {
    const DWORD next = timeGetTime() + 10;
    device->OnPollTimer();
    // The first failed check drops the HID link, closes the WinUSB pipe and counts one failure.
    if (!firstFailure && !device->HasHidLink()) {
      firstFailure = timeGetTime();
      EXPECT_FALSE(device->HasWinUsbPipe());
      EXPECT_EQ(device->GetLinkFailures(), 1);
    }
    // Sleeps only the rest of the 10 ms slot; if OnPollTimer overran it, the next poll runs at
    // once.
    if (static_cast<int>(next - timeGetTime()) > 0) Sleep(next - timeGetTime());
  }
  ASSERT_NE(firstFailure, 0u);
  const auto lost = eventsNumbered(EBC_DEV_LOST);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].device, device.get());
  // Checks come every 500 ms, so the third failure falls about 1000 ms after the first; the lost
  // event must land within 20 ms of that.
  EXPECT_NEAR(static_cast<double>(lost[0].timeMs - firstFailure), 1000.0, 20.0);
  EXPECT_EQ(device->GetLinkFailures(), 3);
  EXPECT_EQ(recorder_.events.size(), 1u);  // and then silence
}

TEST_F(Poll, ALinkReopenedByTheSwitchEndsTheFailureCount) {
  auto device = streaming(4, kCaptureLines);
  sim::Sensor& sensor = *sensors_.back();
  sensor.faults().unplugged = true;
  // 510 ms takes in one failed check at the 500 ms mark, so the count stands at 1.
  pollFor(*device, 510);
  ASSERT_EQ(device->GetLinkFailures(), 1);
  ASSERT_FALSE(device->HasHidLink());
  sensor.faults().unplugged = false;
  // Without a link the mode cannot be asked: the switch goes the long way and finds both again.
  EXPECT_EQ(device->SetWinUsbMode(1), kOpenConnected);
  EXPECT_TRUE(device->HasWinUsbPipe());
  recorder_.events.clear();
  // After the reopen, 1600 ms of polling must show the count back at 0, no lost event and lines
  // still arriving.
  pollFor(*device, 1600);
  EXPECT_EQ(device->GetLinkFailures(), 0);
  EXPECT_EQ(recorder_.count(EBC_DEV_LOST), 0);
  EXPECT_GT(recorder_.count(EBC_DEV_GOT_2D1D_LINES), 100);
}

// A sensor whose pipe delivers the frames a test hands it (and nothing else); everything else is
// the simulated sensor's.
class FrameSource : public plat::VirtualUsbDevice {
 public:
  // Every call but readPipe goes to the shared simulated sensor, so opening, HID features and
  // flushes behave as on that sensor.
  explicit FrameSource(std::shared_ptr<sim::Sensor> sensor) : sensor_(std::move(sensor)) {}
  void push(std::vector<std::uint8_t> frame) { frames_.push_back(std::move(frame)); }
  bool empty() const { return frames_.empty(); }

  plat::UsbDeviceIdentity identity() const override { return sensor_->identity(); }
  bool hidPresent() const override { return sensor_->hidPresent(); }
  std::uint16_t hidUsagePage() const override { return sensor_->hidUsagePage(); }
  std::uint16_t hidUsage() const override { return sensor_->hidUsage(); }
  std::uint16_t hidFeatureReportLength() const override { return sensor_->hidFeatureReportLength(); }
  bool setFeature(std::span<const std::uint8_t> report) override { return sensor_->setFeature(report); }
  bool getFeature(std::span<std::uint8_t> report) override { return sensor_->getFeature(report); }
  bool winUsbPresent() const override { return sensor_->winUsbPresent(); }
  GUID winUsbInterfaceGuid() const override { return sensor_->winUsbInterfaceGuid(); }
  std::optional<std::vector<std::uint8_t>> descriptor(std::uint8_t type, std::uint8_t index,
                                                      std::uint16_t languageId) const override {
    return sensor_->descriptor(type, index, languageId);
  }
  std::optional<plat::UsbPipeInfo> pipe(std::uint8_t alternateSetting, std::uint8_t index) const override {
    return sensor_->pipe(alternateSetting, index);
  }
  // Endpoint and timeout are ignored; an empty queue times out at once with nothing transferred,
  // otherwise the front frame is taken whole and copied, cut to the buffer's size if longer.
  plat::UsbReadStatus readPipe(std::uint8_t, std::span<std::uint8_t> buffer, std::uint32_t,
                               std::uint32_t& transferred) override {
    transferred = 0;
    if (frames_.empty()) return plat::UsbReadStatus::Timeout;
    const std::vector<std::uint8_t> frame = std::move(frames_.front());
    frames_.pop_front();
    transferred = static_cast<std::uint32_t>(std::min(frame.size(), buffer.size()));
    std::copy_n(frame.begin(), transferred, buffer.begin());
    return plat::UsbReadStatus::Ok;
  }
  // Only the sensor sees the flush; frames still queued here are kept.
  void flushPipe(std::uint8_t endpoint) override { sensor_->flushPipe(endpoint); }

 private:
  std::shared_ptr<sim::Sensor> sensor_;
  std::deque<std::vector<std::uint8_t>> frames_;
};

class PollFrames : public SimDeviceTest {
 protected:
  // The device is released before its source leaves the bus, and the base teardown runs last.
  void TearDown() override {
    device_.reset();
    if (source_) plat::deviceBus().detach(*source_);
    SimDeviceTest::TearDown();
  }
  void start(int model) {
    sim::SensorConfig config;
    config.model = model;
    // The source, not the bare sensor, goes on the bus, so every pipe read of the opened device
    // comes from the queue.
    source_ = std::make_shared<FrameSource>(std::make_shared<sim::Sensor>(config));
    plat::deviceBus().attach(source_);
    device_ = open(model);
    ASSERT_EQ(device_->SetWinUsbMode(1), kOpenConnected);
    device_->SetCaptureMode(kCaptureLines, 0);
  }
  sim::LineFrameContent content(int model) const {
    // Marks each camera so it can be told apart: camera 2 gets pixels of 42, status 0xA2 and
    // details 0x20 to 0x23; status slots are filled for all four cameras whatever the model's
    // count.
    const sim::ModelInfo& info = sim::modelInfo(model);
    sim::LineFrameContent c;
    for (int cam = 0; cam < info.cameras; ++cam)
      c.lines[cam].assign(info.pixels, static_cast<std::uint8_t>(40 + cam));
    for (int cam = 0; cam < 4; ++cam) {
      c.status[cam] = static_cast<std::uint8_t>(0xA0 + cam);
      for (int i = 0; i < 4; ++i) c.statusDetail[cam][i] = static_cast<std::uint8_t>(0x10 * cam + i);
    }
    return c;
  }
  // The events of one frame, frame by frame.
  std::vector<int> eventsOf(std::vector<std::uint8_t> frame) {
    recorder_.events.clear();
    source_->push(std::move(frame));
    device_->OnPollTimer();
    EXPECT_TRUE(source_->empty());
    std::vector<int> numbers;
    for (const RecordedEvent& e : recorder_.events)
      if (!isCalcEvent(e.number)) numbers.push_back(e.number);
    return numbers;
  }

  std::shared_ptr<FrameSource> source_;
};

TEST_F(PollFrames, FrameTypeAndLengthDecideWhatIsAnnounced) {
  start(2);
  const sim::ModelInfo& model = sim::modelInfo(2);
  const std::vector<int> lines = {EBC_DEV_GOT_2D1D_LINES, EBC_DEV_GOT_2D1D_LINES};
  const std::vector<int> nothing;
  const auto lineFrame = sim::buildLineFrame(model, content(2));
  // Copies the good line frame, cut short or padded with zero bytes to the given size.
  auto sized = [&](std::size_t size) {
    auto f = lineFrame;
    f.resize(size);
    return f;
  };
  // Writes the frame type as a little-endian WORD at kFrameType: 0x1234 becomes 0x34 then 0x12.
  auto typed = [&](WORD type, std::size_t size) {
    auto f = sized(size);
    f[frame::kFrameType] = static_cast<std::uint8_t>(type);
    f[frame::kFrameType + 1] = static_cast<std::uint8_t>(type >> 8);
    return f;
  };
  // Lengths come from the device, so the cases follow whatever sizes model 2 uses.
  const std::size_t length = device_->GetFrameSizes()->lineFrame;
  const std::size_t status = device_->GetFrameSizes()->statusFrame;

  EXPECT_EQ(eventsOf(lineFrame), lines);
  EXPECT_EQ(eventsOf(sized(status)), lines);  // a status-length frame without rows is a line frame
  // One byte short, one byte long, or a bare 64 bytes: each is dropped.
  EXPECT_EQ(eventsOf(sized(length - 1)), nothing);
  EXPECT_EQ(eventsOf(sized(length + 1)), nothing);
  EXPECT_EQ(eventsOf(sized(64)), nothing);
  // A reference type counts only at line-frame length, and an unknown type is dropped.
  EXPECT_EQ(eventsOf(typed(frame::kTypeReferenceLines, length)), std::vector<int>{EBC_DEV_GOT_REF_LINES});
  EXPECT_EQ(eventsOf(typed(frame::kTypeReferenceLines, status)), nothing);
  EXPECT_EQ(eventsOf(typed(0x1234, length)), nothing);
  EXPECT_EQ(eventsOf(sim::buildTimingFrame(1, std::vector<sim::TimingRecord>(30))), nothing);
}

TEST_F(PollFrames, LineEventsCarryTheCamerasStatusBytesAndLines) {
  start(8);
  const auto frame = sim::buildLineFrame(sim::modelInfo(8), content(8));
  ASSERT_EQ(eventsOf(frame), std::vector<int>(4, EBC_DEV_GOT_2D1D_LINES));
  int camera = 0;
  for (const RecordedEvent& e : recorder_.events) {
    if (e.number != EBC_DEV_GOT_2D1D_LINES) continue;
    EXPECT_EQ(e.camera, camera);
    // The first status byte sits at frame offset 42 + camera and the four detail bytes at 44 + 4 *
    // camera, so for camera 1 these are byte 43 and bytes 48 to 51.
    EXPECT_EQ(e.status[0], frame[42 + camera]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(e.status[1 + i], frame[44 + 4 * camera + i]);
    // The first pixel and pixel 1599 both carry the camera's fill value.
    EXPECT_EQ(device_->GetWaveBuffer(camera)[0], 40 + camera);
    EXPECT_EQ(device_->GetWaveBuffer(camera)[1599], 40 + camera);
    ++camera;
  }
  // The bytes of cameras 0 and 1 are what the frame says.
  EXPECT_EQ(recorder_.events.back().status[0], frame[45]);
}

TEST_F(PollFrames, RowNumbersOfCamerasZeroAndOneDecideBetweenLinesAndImageRows) {
  start(8);
  sim::LineFrameContent c = content(8);
  // Only the row numbers of cameras 0 and 1 decide: a row for camera 2 alone leaves a line frame
  // with four line events.
  c.rowNumbers = {0, 0, 5, 0};  // only camera 2 names a row: still a line frame
  EXPECT_EQ(eventsOf(sim::buildLineFrame(sim::modelInfo(8), c)), std::vector<int>(4, EBC_DEV_GOT_2D1D_LINES));

  // Camera 1 naming row 7 makes an image-row frame; only cameras with a non-zero row, 1 and 3, are
  // announced, each with its row, and camera 3's row lands in its wave buffer.
  c.rowNumbers = {0, 7, 0, 9};
  const std::vector<int> rows = {EBC_DEV_GOT_SINGLE_LINE, EBC_DEV_GOT_SINGLE_LINE};
  EXPECT_EQ(eventsOf(sim::buildLineFrame(sim::modelInfo(8), c)), rows);
  EXPECT_EQ(recorder_.events[0].camera, 1);
  EXPECT_EQ(recorder_.events[0].line, 7);
  EXPECT_EQ(recorder_.events[1].camera, 3);
  EXPECT_EQ(recorder_.events[1].line, 9);
  EXPECT_EQ(recorder_.events[1].data, device_->GetWaveBuffer(3));
}

TEST_F(PollFrames, ImageRowFramesOfStatusLengthUpdateTheNamedCamerasLightLine) {
  start(4);
  sim::LineFrameContent c = content(4);
  // Camera 0 names row 12 while the block names camera 1, so the row event and the status update
  // go to different cameras.
  c.rowNumbers = {12, 0, 0, 0};
  sim::LightLineStatusBlock block;
  block.camera = 1;
  block.vposOffset = 4;
  block.baseRow = 118;
  block.rowOffsets.assign(50, 3);
  c.statusBlock = block;
  EXPECT_EQ(eventsOf(sim::buildLineFrame(sim::modelInfo(4), c)), std::vector<int>{EBC_DEV_GOT_SINGLE_LINE});
  EXPECT_EQ(recorder_.events[0].camera, 0);
  EXPECT_EQ(recorder_.events[0].line, 12);
  EXPECT_EQ(device_->GetLightLineStatus(1).baseRow, 118);
  EXPECT_EQ(device_->GetLightLineStatus(1).vposOffset, 4);
  EXPECT_EQ(device_->GetLightLineStatus(1).rowOffsets[49], 3);
  EXPECT_EQ(device_->GetLightLineStatus(0).baseRow, 0);

  // A block naming no camera, or an image frame without a block, changes no status.
  block.camera = 4;
  block.baseRow = 90;
  c.statusBlock = block;
  eventsOf(sim::buildLineFrame(sim::modelInfo(4), c));
  c.statusBlock.reset();
  eventsOf(sim::buildLineFrame(sim::modelInfo(4), c));
  EXPECT_EQ(device_->GetLightLineStatus(1).baseRow, 118);
  EXPECT_EQ(device_->GetLightLineStatus(0).baseRow, 0);
}

}  // namespace
