#pragma once

// Faults a test can switch on in a simulated sensor at any moment. Each one makes the sensor
// misbehave the way a broken or unplugged real sensor would; none of them changes its settings.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace sim {

enum class FrameFault {
  None,
  Short,    // the frame loses its last bytes
  Long,     // the frame gains bytes at its end
  Corrupt,  // the frame type word is garbage
};

struct Faults {
  bool absent = false;                // no interface is listed (the bus finds no device)
  bool unplugged = false;             // no interface is listed and every transfer on an open one fails
  bool initialising = false;          // 'e' answers 0: the light-line initialisation never completes
  std::set<std::uint8_t> unanswered;  // codes whose query gets no answer (the get fails)
  std::set<std::uint8_t> wrongEcho;   // codes whose answer starts with another code
  std::set<std::uint8_t> outOfRange;  // codes whose answer carries a value outside every range
  std::optional<std::uint8_t> preciseGridAnswer;  // '^' answers this for nx1 and ny1
  std::optional<std::uint8_t> basicGridAnswer;    // grave accent answers this for nx2 and ny2

  // After a re-enumeration:
  bool hidMissingAfterReenumeration = false;
  bool winUsbMissingAfterReenumeration = false;
  bool identityMismatch = false;           // the WinUSB device descriptor's release differs from the HID one
  bool serialMismatch = false;             // the serial string descriptor differs from the HID serial
  bool pipeNotBulkIn = false;              // pipe 0 is a bulk OUT endpoint
  bool malformedStringDescriptor = false;  // a string descriptor's length byte is wrong

  bool noFrames = false;   // the pipe never delivers
  bool pipeError = false;  // every read fails with an error
  FrameFault frameFault = FrameFault::None;

  bool flashStuck = false;   // the flash status stays non-zero after an operation
  bool flashSilent = false;  // 'd' gets no answer

  // Per camera: added to every sample, a black level that offset and gain do not account for.
  // With the light lines off it moves the dark measurement, so that an offset adjustment can be
  // driven past the offset's range.
  std::array<int, 4> sampleShift{};
  // Per camera: the brightest sample the camera delivers; below 254 it never saturates.
  std::array<int, 4> sampleCeiling{255, 255, 255, 255};
};

// The per-camera sample faults on one of the camera's lines or image rows.
void applySampleFaults(const Faults& faults, int camera, std::vector<std::uint8_t>& samples);

}  // namespace sim
