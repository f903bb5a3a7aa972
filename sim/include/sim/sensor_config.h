#pragma once

// How a simulated sensor is made: its model and identity, its timing, the look of its lines
// and where its light lines physically lie.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace sim {

enum class ShadowMode {
  // Flat shadow cores with linear edge ramps, placed so that the host's level crossing of
  // (3 x depth + hlvl) / 4 lands on the true edge: edges come back to a few hundredths of a pixel.
  Exact,
  // Each pixel darkened by the part of its width the shadow covers.
  Physical,
};

// Where a camera's light line really lies on its image sensor (what the light-line
// initialisation finds): row at the first segment, shifts at the light-line points.
struct PhysicalLightLine {
  int vpos = 122;
  std::array<int, 4> shift{};
  int peakseg = 25;
  int peakseg2 = 45;
};

struct SensorConfig {
  int model = 8;  // 1 to 8
  // Serial string; empty: the sensor has none (serial string index 0 in its descriptor).
  std::u16string serial = u"SIM000000001";
  // Product string; empty: the model's own.
  std::u16string product;
  std::u16string manufacturer = u"Simulated Sensors";
  // Product id in place of the model's (model 4 and 6 sensors also come as 0x1223).
  std::optional<std::uint16_t> productId;
  std::uint16_t release = 0x0102;  // bcdDevice

  std::uint64_t seed = 1;
  double noiseSigma = 0;  // samples; 0 = noiseless lines
  ShadowMode shadowMode = ShadowMode::Exact;
  double shadowDepth = 0.85;  // part of the light a finger takes away in its shadow's core

  std::uint32_t reenumerationMs = 1500;  // HID absent after the streaming switch
  std::uint32_t flashBusyMs = 2200;      // flash status non-zero after an operation
  std::uint32_t lightLineInitMs = 2500;  // initialisation running after command 4
  bool lightLineStatusBlock = true;      // 2D frames end with the light-line status block
  std::string flashFile;                 // keeps the flash pages across sensors when set

  std::array<PhysicalLightLine, 4> lightLines = {
      PhysicalLightLine{122, {0, 1, -1, 0}, 25, 45}, PhysicalLightLine{122, {0, -1, 1, 0}, 25, 45},
      PhysicalLightLine{122, {0, 1, -1, 0}, 25, 45}, PhysicalLightLine{122, {0, -1, 1, 0}, 25, 45}};
};

}  // namespace sim
