/*
 * Builds a sensor's power-on settings from its model description, including a default calibration
 * made of two grids of points, and copies one page of settings from one record to another. The
 * precise grid divides the device area evenly, while the basic grid divides the full 16-bit range
 * inside the margins. copyPage keeps each page apart, so that writing page 0 never touches the
 * calibration, serial or factory camera fields, which belong to pages 1, 3 and 2.
 */
#include "sim/settings.h"

namespace sim {

CalibrationSettings defaultCalibration(const CalibrationDefaults& d) {
  CalibrationSettings cal;
  cal.devMin = {static_cast<std::uint16_t>(d.areaMinX), d.areaMinY};
  cal.devMax = {static_cast<std::uint16_t>(d.areaMaxX), d.areaMaxY};
  // A cell count of 0, or one above 9 (above 4 for the basic grid), falls back to a single cell;
  // each grid has count + 1 points per axis.
  const int pn = (d.preciseCells == 0 || d.preciseCells > 9) ? 1 : d.preciseCells;
  const int bn = (d.basicCells == 0 || d.basicCells > 4) ? 1 : d.basicCells;
  cal.nx1 = cal.ny1 = static_cast<std::uint8_t>(pn);
  cal.nx2 = cal.ny2 = static_cast<std::uint8_t>(bn);
  for (int j = 0; j <= pn; ++j) {
    for (int i = 0; i <= pn; ++i) {
      // The multiplication comes before the integer division: with area 100 to 1100 and 4 cells, x
      // runs 100, 350, 600, 850, 1100.
      const int x = i * (d.areaMaxX - d.areaMinX) / pn + d.areaMinX;
      const int y = d.areaMinY + j * (d.areaMaxY - d.areaMinY) / pn;
      cal.precise[j][i] = {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
    }
  }
  const auto [x0, y0, x1, y1] = d.margins;
  for (int j = 0; j <= bn; ++j) {
    for (int i = 0; i <= bn; ++i) {
      // With both margins 500 and 2 cells, the middle point is 64535 * 1 / 2 + 500 = 32767, and
      // the last is 65035.
      const int x = (65535 - x0 - x1) * i / bn + x0;
      const int y = (65535 - y0 - y1) * j / bn + y0;
      cal.basic[j][i] = {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
    }
  }
  return cal;
}

SensorSettings powerOnSettings(const ModelInfo& m) {
  SensorSettings s;
  for (int c = 0; c < m.cameras; ++c) {
    CameraSettings& cam = s.cameras[static_cast<std::size_t>(c)];
    cam.gain = m.gain;
    cam.offset = m.offset;
    cam.integWidth = m.integWidth;
    cam.vsmoother = m.vsmoother;
    cam.hInvert = m.hInvert;
    cam.vInvert = m.vInvert;
    cam.vpos = m.vpos;
    cam.peakseg = m.peakseg;
    cam.peakseg2 = m.peakseg2;
    cam.first = m.first[static_cast<std::size_t>(c)];
    cam.last = m.last[static_cast<std::size_t>(c)];
    cam.dlvl = m.dlvl;
    cam.dlvlSh = m.dlvlSh;
    cam.hlvl = m.hlvl[static_cast<std::size_t>(c)];
    cam.lens = m.lens[static_cast<std::size_t>(c)];
    cam.windowStart = static_cast<std::uint8_t>(m.windowStart);
  }
  s.interval = m.interval;
  s.mlvl = m.mlvl;
  s.xMin = m.xMin;
  s.xMax = m.xMax;
  s.yMin = m.yMin;
  s.yMax = m.yMax;
  s.ledIntensity = m.ledIntensity;
  // These two limits are fixed values that the model description does not supply.
  s.levelMinLimit = 160;
  s.levelMaxminRatio = 8.0f;
  s.verticalRatio = m.verticalRatio;
  s.windowRows = static_cast<std::uint8_t>(m.windowRows);
  s.calibration = defaultCalibration(m.calibration);
  return s;
}

// Page 0 is everything except calibration, serial and the factory camera fields; page 1 is
// calibration, page 2 the factory fields of all four camera slots, page 3 the serial; any other
// page copies nothing.
void copyPage(int page, const SensorSettings& from, SensorSettings& to) {
  switch (page) {
    case 0: {
      // Everything the parameter commands set, but not the factory part of each camera.
      const CalibrationSettings calibration = to.calibration;
      const auto serial = to.serialBcd;
      // The merged cameras are built before to is overwritten, since to = from would otherwise
      // lose to's factory fields.
      std::array<CameraSettings, 4> cameras = from.cameras;
      for (std::size_t c = 0; c < cameras.size(); ++c) {
        cameras[c].lens = to.cameras[c].lens;
        cameras[c].vpos = to.cameras[c].vpos;
        cameras[c].shift = to.cameras[c].shift;
        cameras[c].peakseg = to.cameras[c].peakseg;
        cameras[c].peakseg2 = to.cameras[c].peakseg2;
      }
      to = from;
      to.cameras = cameras;
      to.calibration = calibration;
      to.serialBcd = serial;
      break;
    }
    case 1:
      to.calibration = from.calibration;
      break;
    case 2:
      for (std::size_t c = 0; c < to.cameras.size(); ++c) {
        to.cameras[c].lens = from.cameras[c].lens;
        to.cameras[c].vpos = from.cameras[c].vpos;
        to.cameras[c].shift = from.cameras[c].shift;
        to.cameras[c].peakseg = from.cameras[c].peakseg;
        to.cameras[c].peakseg2 = from.cameras[c].peakseg2;
      }
      break;
    case 3:
      to.serialBcd = from.serialBcd;
      break;
    default:
      break;
  }
}

}  // namespace sim
