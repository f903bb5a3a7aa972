// The sensor's side of the HID packets: plain commands, lettered writes and queries.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "plat/clock.h"
#include "sim/sensor.h"

namespace sim {
namespace {

using Packet = std::array<std::uint8_t, 8>;

// Reads a little-endian word from bytes at and at + 1.
std::uint16_t get16(const Packet& p, std::size_t at) {
  return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
}

void set16(Packet& p, std::size_t at, std::uint16_t v) {
  p[at] = static_cast<std::uint8_t>(v & 0xFF);
  p[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Bytes 2-5 carry the float's bits, low word first.
float getFloat(const Packet& p) {
  return std::bit_cast<float>(get16(p, 2) | (std::uint32_t{get16(p, 4)} << 16));
}

void setFloat(Packet& p, float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  set16(p, 2, static_cast<std::uint16_t>(bits & 0xFFFF));
  set16(p, 4, static_cast<std::uint16_t>(bits >> 16));
}

// Camera words carried as u16 in bytes 2-3.
std::uint16_t CameraSettings::*cameraWord(std::uint8_t code) {
  switch (code) {
    case 'E':
      return &CameraSettings::gain;
    case 'G':
      return &CameraSettings::integWidth;
    case 'H':
      return &CameraSettings::vsmoother;
    case 'M':
      return &CameraSettings::first;
    case 'N':
      return &CameraSettings::last;
    case 'O':
      return &CameraSettings::dlvl;
    case 'P':
      return &CameraSettings::dlvlSh;
    case 'Q':
      return &CameraSettings::hlvl;
    default:
      return nullptr;
  }
}

// Camera flags carried in byte 2.
std::uint8_t CameraSettings::*cameraByte(std::uint8_t code) {
  switch (code) {
    case 'D':
      return &CameraSettings::ledOff;
    case 'I':
      return &CameraSettings::hInvert;
    case 'J':
      return &CameraSettings::vInvert;
    case 'q':
      return &CameraSettings::offsetCorrectType;
    default:
      return nullptr;
  }
}

// Lens floats: 'S' cp, 'T' p_h, 'R' phy0, 'U' x offset, 'V' to '[' a[0] to a[5].
float* lensValue(LensDefaults& lens, std::uint8_t code) {
  switch (code) {
    case 'S':
      return &lens.cp;
    case 'T':
      return &lens.p_h;
    case 'R':
      return &lens.phy0;
    case 'U':
      return &lens.xOffset;
    default:
      // The six codes 'V' to '[' index a[0] to a[5], e.g. 'V' gives a[0] and '[' gives a[5].
      if (code >= 'V' && code <= '[') return &lens.a[static_cast<std::size_t>(code - 'V')];
      return nullptr;
  }
}

// Common words carried in bytes 2-3 (x_min and x_max travel as their 16 bits).
template <class Settings>
auto commonWord(Settings& s, std::uint8_t code) {
  using Word = std::conditional_t<std::is_const_v<Settings>, const std::uint16_t, std::uint16_t>;
  using Signed = std::conditional_t<std::is_const_v<Settings>, const std::int16_t, std::int16_t>;
  // The signed limits are handed out as unsigned words so every case returns one pointer type; the
  // 16 bits pass unchanged.
  const auto word = [](Signed* v) { return reinterpret_cast<Word*>(v); };
  switch (code) {
    case 'K':
      return &s.interval;
    case 'L':
      return &s.mlvl;
    case 'g':
      return word(&s.xMin);
    case 'h':
      return word(&s.xMax);
    case 'i':
      return &s.yMin;
    case 'j':
      return &s.yMax;
    case 'r':
      return &s.levelMinLimit;
    default:
      // A typed null keeps the deduced return type the same in every branch.
      return static_cast<Word*>(nullptr);
  }
}

// The parameter id of a letter whose value the sensor keeps inside its limit row.
int limitedParameter(std::uint8_t code) {
  // Returns 0 for letters with no limit row.
  switch (code) {
    case 'E':
      return 1;
    case 'F':
      return 2;
    case 'G':
      return 3;
    case 'H':
      return 4;
    case 'K':
      return 8;
    case 'f':
      return 9;
    case 'L':
      return 13;
    case 'M':
      return 18;
    case 'N':
      return 19;
    case 'O':
      return 20;
    case 'P':
      return 21;
    case 'Q':
      return 22;
    case 'r':
      return 27;
    default:
      return 0;
  }
}

bool isCameraCode(std::uint8_t code) {
  // A camera code needs a valid camera in the address byte; 'o' is query-only but still counts
  // here.
  return cameraWord(code) || cameraByte(code) || code == 'F' || (code >= 'R' && code <= '[') || code == 'A' ||
         code == 'B' || code == 'n' || code == 'o' || code == 'p';
}

}  // namespace

void Sensor::handlePacket(const Packet& p, Micros now) {
  // Each packet clears the silent flag, so only the latest query can leave getFeature failing.
  answerSilent_ = false;
  // Byte 0 of 1 is a query whose code is in byte 1; 0x40 and above is a lettered write with its
  // code in byte 0; the rest are plain commands.
  if (p[0] != 1) {
    // A write or command drops any stored answer, so a later get feature reads zeros.
    answer_.reset();
    if (p[0] >= 0x40)
      handleLetter(p, now);
    else
      handlePlain(p, now);
    return;
  }
  const std::uint8_t code = p[1];
  // A silenced query leaves no answer and makes getFeature fail.
  if (faults_.unanswered.contains(code) || (code == 'd' && faults_.flashSilent)) {
    answerSilent_ = true;
    answer_.reset();
    return;
  }
  answer_ = answerQuery(code, p[2], p[3], p[4]);
  // An unknown query or bad address stores no answer.
  if (!answer_) return;
  // The wrong-echo fault returns the next code instead of the one asked.
  if (faults_.wrongEcho.contains(code)) (*answer_)[0] = static_cast<std::uint8_t>(code + 1);
  if (faults_.outOfRange.contains(code)) {
    // 0xFF in a byte, 0x7FFF in a word and a NaN in a float: outside every limit.
    for (std::size_t i = 2; i < 8; ++i) (*answer_)[i] = (i % 2 == 0) ? 0xFF : 0x7F;
  }
}

void Sensor::handlePlain(const Packet& p, Micros now) {
  switch (p[0]) {
    case 2:
      // Modes above 4 are ignored; a new mode restarts image rows and schedules the first frame
      // one interval later.
      if (p[1] <= 4) {
        captureMode_ = p[1];
        imageRowIndex_ = 0;
        nextFrameDue_ = now + plat::millis(std::max<std::uint16_t>(working_.interval, 1));
      }
      break;
    case 3: {
      const int op = p[1];
      // Operations 0-3 write flash page op, 5-8 load page op - 5, 9-12 clear page op - 9; 4 and
      // anything above 12 do nothing.
      if (op == 4 || op > 12) break;
      if (op <= 3) {
        flash_.write(op, working_);
        // Writing page 3 resets the serial status to 0.
        if (op == 3) serialStatus_ = 0;
      } else if (op <= 8) {
        flash_.load(op - 5, working_, powerOn_);
      } else {
        flash_.clear(op - 9);
      }
      // Every flash operation leaves the flash busy for flashBusyMs.
      flashBusy_ = true;
      flashDone_ = now + plat::millis(config_.flashBusyMs);
      break;
    }
    case 4:
      // Queries on init answer not ready until initDone_ passes and finishLightLineInit runs.
      initialised_ = false;
      initDone_ = now + plat::millis(config_.lightLineInitMs);
      break;
    case 6:
      working_.cameras[0].windowStart = p[1];
      working_.cameras[1].windowStart = p[2];
      working_.cameras[2].windowStart = p[3];
      // Byte 4 carries the window rows, so camera 3's start comes in byte 5.
      working_.windowRows = p[4];
      working_.cameras[3].windowStart = p[5];
      imageRowIndex_ = 0;
      break;
    case 7:
      updateMode_ = p[1];
      break;
    case 8:
      working_.calibration = defaultCalibration(model_.calibration);
      break;
    case 9:
      // Timing frames are queued only in capture mode 2.
      if (captureMode_ == 2) queued_.push_back(makeTimingFrame(now));
      break;
    default:  // 0 is the ping; anything else is ignored
      break;
  }
}

void Sensor::handleLetter(const Packet& packet, Micros now) {
  const std::uint8_t code = packet[0];
  Packet p = packet;
  // Like the firmware, keep a value inside the model's limits (the host checks them before it
  // sends, so only a stray value is changed).
  if (const LimitRow* row = model_.limit(limitedParameter(code)); row && row->access > 0) {
    const bool isSigned = code == 'F';
    // 'F' is a signed word, 'f' a single byte, others an unsigned word; e.g. a row of 1 to 255
    // turns 300 into 255 before it is stored.
    const int value = isSigned ? static_cast<std::int16_t>(get16(p, 2)) : (code == 'f' ? p[2] : get16(p, 2));
    const int kept = std::clamp(value, row->min, row->max);
    if (code == 'f')
      p[2] = static_cast<std::uint8_t>(kept);
    else
      set16(p, 2, static_cast<std::uint16_t>(kept));
  }
  const std::uint8_t address = p[1];
  // The low three bits hold the camera counted from 1 and bits 3-4 a sub-command, e.g. address
  // 0x0A gives camera 1 and sub 1; address 0 gives -1 and is rejected.
  const int camera = (address & 7) - 1;
  const int sub = (address >> 3) & 3;
  if (isCameraCode(code)) {
    if (camera < 0 || camera >= model_.cameras) return;
    CameraSettings& cam = working_.cameras[static_cast<std::size_t>(camera)];
    if (auto word = cameraWord(code)) {
      cam.*word = get16(p, 2);
    } else if (auto flag = cameraByte(code)) {
      // Flags are kept as 0 or 1, except 'q', which keeps the byte as sent.
      cam.*flag = p[2] != 0 ? (code == 'q' ? p[2] : 1) : 0;
    } else if (auto* value = lensValue(cam.lens, code)) {
      *value = getFloat(p);
    } else if (code == 'F') {
      cam.offset = static_cast<std::int16_t>(get16(p, 2));
    } else if (code == 'A') {
      cam.peakseg = p[2];
      cam.peakseg2 = p[3];
    } else if (code == 'B') {
      cam.vpos = p[2];
      for (std::size_t i = 0; i < 4; ++i) cam.shift[i] = static_cast<std::int8_t>(p[3 + i]);
    } else if (code == 'n') {
      // thermType is shared by all cameras, while the two coefficients are per camera.
      working_.thermType = get16(p, 2);
      cam.thermP1 = get16(p, 4);
      cam.thermP2 = get16(p, 6);
    } else if (code == 'p') {
      cam.offsetCorrectValue = static_cast<std::uint8_t>(get16(p, 2) & 0xFF);
      cam.offsetCorrectReflevel = get16(p, 4);
      cam.offsetCorrectRefpos = get16(p, 6);
    }
    return;
  }
  CalibrationSettings& cal = working_.calibration;
  if (auto* word = commonWord(working_, code)) {
    *word = get16(p, 2);
    return;
  }
  switch (code) {
    case '@':
      // Any non-zero byte asks for stream mode 1, else stream mode 0.
      startReenumeration(p[2] ? 1 : 0, now);
      break;
    case 'f':
      working_.ledIntensity = p[2];
      break;
    case 's':
      working_.levelMaxminRatio = getFloat(p);
      break;
    case 'w':
      working_.verticalRatio = getFloat(p);
      break;
    case 'x':
      working_.lightPattern = p[2];
      break;
    case 'm':
      working_.valueM = p[2];
      break;
    case '\\':
      cal.angleEnable = p[2] != 0 ? 1 : 0;
      break;
    case ']':
      cal.deltaL = static_cast<std::int16_t>(get16(p, 2));
      cal.deltaR = static_cast<std::int16_t>(get16(p, 4));
      cal.deltaD = static_cast<std::int16_t>(get16(p, 6));
      break;
    case '^':
      cal.nx1 = p[2];
      cal.ny1 = p[3];
      break;
    case '_':
      // Byte 2 is the column and byte 3 the row, each 0 to 9; out-of-range cells are dropped.
      if (p[2] <= 9 && p[3] <= 9) cal.precise[p[3]][p[2]] = {get16(p, 4), get16(p, 6)};
      break;
    case 0x60:
      cal.nx2 = p[2];
      cal.ny2 = p[3];
      break;
    case 'a':
      // The basic grid takes columns and rows 0 to 4.
      if (p[2] <= 4 && p[3] <= 4) cal.basic[p[3]][p[2]] = {get16(p, 4), get16(p, 6)};
      break;
    case 'b':
      cal.devMin = {get16(p, 2), get16(p, 4)};
      break;
    case 'c':
      cal.devMax = {get16(p, 2), get16(p, 4)};
      break;
    case 'k':
      // Sub 2 resets the status; subs 0 and 1 store bytes 2-7 as the serial; sub 3 does nothing.
      if (sub == 2) {
        serialStatus_ = 0;
      } else if (sub <= 1) {
        std::copy(p.begin() + 2, p.end(), working_.serialBcd.begin());
        serialStatus_ = 1;  // written, not yet in the flash
      }
      break;
    default:  // queries only ('d', 'e', 'o', 't') or unknown: nothing to store
      break;
  }
}

std::optional<Packet> Sensor::answerQuery(std::uint8_t code, std::uint8_t address, std::uint8_t column,
                                          std::uint8_t row) const {
  // Every answer echoes the code and address in bytes 0 and 1.
  Packet a{};
  a[0] = code;
  a[1] = address;
  const int camera = (address & 7) - 1;
  if (isCameraCode(code)) {
    if (camera < 0 || camera >= model_.cameras) return std::nullopt;
    const CameraSettings& cam = working_.cameras[static_cast<std::size_t>(camera)];
    if (auto word = cameraWord(code)) {
      set16(a, 2, cam.*word);
    } else if (auto flag = cameraByte(code)) {
      a[2] = cam.*flag;
    } else if (code >= 'R' && code <= '[') {
      // Copied so lensValue, which needs a mutable lens, can point into it.
      LensDefaults lens = cam.lens;
      setFloat(a, *lensValue(lens, code));
    } else if (code == 'F') {
      set16(a, 2, static_cast<std::uint16_t>(cam.offset));
    } else if (code == 'A') {
      a[2] = cam.peakseg;
      a[3] = cam.peakseg2;
    } else if (code == 'B') {
      a[2] = cam.vpos;
      for (std::size_t i = 0; i < 4; ++i) a[3 + i] = static_cast<std::uint8_t>(cam.shift[i]);
    } else if (code == 'n') {
      set16(a, 2, working_.thermType);
      set16(a, 4, cam.thermP1);
      set16(a, 6, cam.thermP2);
    } else if (code == 'o') {
      // Live readings: the temperature in 1/16 degree and the two coefficients in use.
      set16(a, 2, static_cast<std::uint16_t>(400 + 3 * camera));
      set16(a, 4, cam.thermP1);
      set16(a, 6, cam.thermP2);
    } else if (code == 'p') {
      a[2] = cam.offsetCorrectValue;
      a[3] = cam.offsetCorrectType;
      set16(a, 4, cam.offsetCorrectReflevel);
      set16(a, 6, cam.offsetCorrectRefpos);
    }
    return a;
  }
  if (const auto* word = commonWord(working_, code)) {
    set16(a, 2, *word);
    return a;
  }
  const CalibrationSettings& cal = working_.calibration;
  switch (code) {
    case '@':
      a[2] = static_cast<std::uint8_t>(streamMode_);
      break;
    case 'd':
      // The busy flag goes in bytes 4-5 and bytes 2-3 stay zero.
      set16(a, 4, flashBusy_ ? 1 : 0);
      break;
    case 'e':
      // Ready only after light-line init finished and no initialising fault is set.
      a[2] = (initialised_ && !faults_.initialising) ? 1 : 0;
      break;
    case 'f':
      a[2] = working_.ledIntensity;
      break;
    case 's':
      setFloat(a, working_.levelMaxminRatio);
      break;
    case 'w':
      setFloat(a, working_.verticalRatio);
      break;
    case 'x':
      a[2] = working_.lightPattern;
      break;
    case 'm':
      a[2] = working_.valueM;
      break;
    case '\\':
      a[2] = cal.angleEnable;
      break;
    case ']':
      set16(a, 2, static_cast<std::uint16_t>(cal.deltaL));
      set16(a, 4, static_cast<std::uint16_t>(cal.deltaR));
      set16(a, 6, static_cast<std::uint16_t>(cal.deltaD));
      break;
    case '^':
      // A grid-size fault replaces both counts with the same value.
      a[2] = faults_.preciseGridAnswer.value_or(cal.nx1);
      a[3] = faults_.preciseGridAnswer.value_or(cal.ny1);
      break;
    case 0x60:
      a[2] = faults_.basicGridAnswer.value_or(cal.nx2);
      a[3] = faults_.basicGridAnswer.value_or(cal.ny2);
      break;
    case '_':
    case 'a': {
      const int limit = code == '_' ? 9 : 4;
      // A cell outside the grid gets no answer.
      if (column > limit || row > limit) return std::nullopt;
      const CalNode node = code == '_' ? cal.precise[row][column] : cal.basic[row][column];
      a[2] = column;
      a[3] = row;
      set16(a, 4, node.x);
      set16(a, 6, node.y);
      break;
    }
    case 'b':
    case 'c': {
      const CalNode node = code == 'b' ? cal.devMin : cal.devMax;
      set16(a, 2, node.x);
      set16(a, 4, node.y);
      break;
    }
    case 'k':
    case 't':
      std::copy(working_.serialBcd.begin(), working_.serialBcd.end(), a.begin() + 2);
      // 't' puts the serial status into bits 3-4 of the address byte, e.g. address 0x01 with
      // status 1 gives 0x09.
      if (code == 't') a[1] = static_cast<std::uint8_t>((address & ~0x18) | ((serialStatus_ & 3) << 3));
      break;
    default:
      return std::nullopt;
  }
  return a;
}

void Sensor::startReenumeration(int mode, Micros now) {
  // A request for the current mode is ignored unless a switch is pending; any other request, even
  // a repeat, restarts the timer.
  if (mode == streamMode_ && !reenumerationEnd_) return;
  pendingStreamMode_ = mode;
  reenumerationEnd_ = now + plat::millis(config_.reenumerationMs);
  // Queued frames are dropped because the pipe goes away during the switch.
  queued_.clear();
}

void Sensor::finishLightLineInit() {
  for (int c = 0; c < model_.cameras; ++c) {
    const PhysicalLightLine& line = config_.lightLines[static_cast<std::size_t>(c)];
    CameraSettings& cam = working_.cameras[static_cast<std::size_t>(c)];
    // vpos is kept within 1 to the model's row count.
    cam.vpos = static_cast<std::uint8_t>(std::clamp(line.vpos, 1, static_cast<int>(model_.rows)));
    for (std::size_t i = 0; i < 4; ++i) cam.shift[i] = static_cast<std::int8_t>(line.shift[i]);
    cam.peakseg = static_cast<std::uint8_t>(line.peakseg);
    cam.peakseg2 = static_cast<std::uint8_t>(line.peakseg2);
  }
  initialised_ = true;
}

}  // namespace sim
