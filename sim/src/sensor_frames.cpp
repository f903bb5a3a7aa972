// The frames the sensor puts on its bulk pipe while it streams.
#include <algorithm>
#include <cmath>

#include "plat/clock.h"
#include "sim/frame_builder.h"
#include "sim/line_renderer.h"
#include "sim/optics.h"
#include "sim/sensor.h"

namespace sim {

std::optional<std::vector<std::uint8_t>> Sensor::takeFrame(Micros now) {
  if (!framesFlowing()) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> frame;
  if (!queued_.empty()) {
    frame = std::move(queued_.front());
    queued_.pop_front();
  } else if (now >= nextFrameDue_) {
    // An interval of 0 is treated as 1 ms, so the period is never zero and the due time always
    // moves forward.
    const Micros period = plat::millis(std::max<std::uint16_t>(working_.interval, 1));
    nextFrameDue_ += period;
    // With a 10 ms period, a due time of 100 and now at 135, the due time first becomes 110, which
    // is still not past now, so it jumps to 145 instead of producing the missed frames one by one.
    if (nextFrameDue_ <= now) nextFrameDue_ = now + period;  // a slow reader gets the newest frame only
    frame = makeLineFrame(referenceRequested_ ? kFrameReference : kFrameLines, now);
    // The request is cleared after any frame made here, so one request yields exactly one
    // reference frame.
    referenceRequested_ = false;
  }
  if (frame) applyFrameFault(*frame);
  return frame;
}

std::vector<std::uint8_t> Sensor::makeLineFrame(std::uint16_t type, Micros now) {
  const LineRenderer renderer(model_, working_, config_, &bench_);
  const double width = model_.cameraDistance;
  // The height is the camera distance as a float times the vertical ratio, truncated toward zero.
  const double height = std::trunc(static_cast<float>(model_.cameraDistance) * working_.verticalRatio);
  const auto fingers = scene_.at(now);
  // Row-by-row image frames happen only in capture mode 4 and only for ordinary line frames, so a
  // reference frame in that mode leaves the row position alone.
  const bool rows = captureMode_ == 4 && type == kFrameLines;
  const int windowRows = std::max<int>(working_.windowRows, 1);
  // A window of 0 rows counts as 1, so the modulo never divides by zero; with 8 rows and
  // imageRowIndex_ at 10 the frame shows window row 2.
  const int rowIndex = imageRowIndex_ % windowRows;

  LineFrameContent content;
  content.type = type;
  // The same counter numbers timing frames, so line and timing frames share one sequence.
  content.sequence = sequence_++;
  content.timeMs = static_cast<std::uint32_t>(now / 1000);
  for (int c = 0; c < model_.cameras; ++c) {
    const auto cam = static_cast<std::size_t>(c);
    const auto spans = shadowSpans(c, width, height, model_.lens[cam], model_.pixels, fingers);
    if (type == kFrameReference) {
      content.lines[cam] = renderer.reference(c, noise_);
    } else if (rows) {
      // Inverting the rows from the model's own orientation flips the image top to bottom.
      int row = working_.cameras[cam].windowStart + rowIndex;
      // Rows are numbered from 1 here: with a model of 480 rows, row 10 becomes row 471; the row
      // number reported below stays the uninverted one.
      if (working_.cameras[cam].vInvert != model_.vInvert) row = model_.rows + 1 - row;
      content.lines[cam] = renderer.imageRow(c, row, spans, noise_);
      // A row carries its sensor row number: the window's start row plus its place in the window.
      content.rowNumbers[cam] = static_cast<std::uint8_t>(working_.cameras[cam].windowStart + rowIndex);
    } else {
      content.lines[cam] = renderer.live(c, spans, noise_);
    }
    // Sample faults go in before the statistics, so min, max, mean and the saturation bit describe
    // the faulted line.
    applySampleFaults(faults_, c, content.lines[cam]);
    const auto& line = content.lines[cam];
    const auto [low, high] = std::minmax_element(line.begin(), line.end());
    unsigned sum = 0;
    for (auto v : line) sum += v;
    // Status: bit 0 light line on, bit 1 some pixel saturated; then min, max, mean, sequence.
    content.status[cam] =
        static_cast<std::uint8_t>((working_.cameras[cam].ledOff ? 0 : 1) | (*high >= 254 ? 2 : 0));
    // The mean uses integer division and truncates, so samples 1 and 2 give 1; only the low byte
    // of the sequence fits.
    content.statusDetail[cam] = {*low, *high, static_cast<std::uint8_t>(sum / line.size()),
                                 static_cast<std::uint8_t>(content.sequence & 0xFF)};
  }
  if (rows) {
    ++imageRowIndex_;
    if (config_.lightLineStatusBlock) {
      // The status block goes to one camera per row frame in turn, cycling 0, 1, 0, 1 with two
      // cameras.
      const int c = statusBlockCamera_;
      statusBlockCamera_ = (statusBlockCamera_ + 1) % model_.cameras;
      const int vpos = working_.cameras[static_cast<std::size_t>(c)].vpos;
      double lowest = model_.rows;
      for (int s = 0; s < model_.segments; ++s) lowest = std::min(lowest, renderer.physicalRow(c, s));
      // The base is the smaller of vpos and two rows above the lowest physical light-line row, and
      // never below 1: with vpos 120 and a lowest row of 110.6, the base is 108 and the vpos
      // offset 12.
      const int base = std::max(1, std::min(vpos, static_cast<int>(std::floor(lowest)) - 2));
      LightLineStatusBlock block;
      block.camera = static_cast<std::uint8_t>(c);
      block.vposOffset = static_cast<std::uint8_t>(std::clamp(vpos - base, 0, 255));
      block.baseRow = static_cast<std::uint16_t>(base);
      for (int s = 0; s < model_.segments; ++s) {
        // Each segment's row is stored relative to the base, rounded, and clamped into one byte.
        const double offset = std::round(renderer.physicalRow(c, s) - base);
        block.rowOffsets.push_back(static_cast<std::uint8_t>(std::clamp(offset, 0.0, 255.0)));
      }
      content.statusBlock = std::move(block);
    }
  }
  return buildLineFrame(model_, content);
}

std::vector<std::uint8_t> Sensor::makeTimingFrame(Micros now) {
  // Ten records of the capture clock, one per interval up to now.
  std::vector<TimingRecord> records;
  const auto nowMs = static_cast<std::uint32_t>(now / 1000);
  for (std::uint16_t i = 0; i < 10; ++i)
    records.push_back({i, nowMs - static_cast<std::uint32_t>((9 - i) * working_.interval)});
  return buildTimingFrame(sequence_++, records);
}

// Short drops the last 7 bytes, Long appends 13 zero bytes, and Corrupt overwrites bytes 30 and
// 31; None leaves the frame as built.
void Sensor::applyFrameFault(std::vector<std::uint8_t>& frame) const {
  switch (faults_.frameFault) {
    case FrameFault::Short:
      frame.resize(frame.size() - 7);
      break;
    case FrameFault::Long:
      frame.resize(frame.size() + 13, 0);
      break;
    case FrameFault::Corrupt:
      frame[30] = 0xEF;
      frame[31] = 0xBE;
      break;
    case FrameFault::None:
      break;
  }
}

}  // namespace sim
