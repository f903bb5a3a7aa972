#pragma once

// The tuning wizard's road on to its calibrate and flash steps: a finger that touches the
// calibration screen where it shows its marks, through a screen lying sheared and shifted on the
// four-camera sensor, the sensor's flash kept in a file so that a sensor plugged in later powers
// on with it, and the adjusted parameter file read back as plain INI text.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "plat/paths.h"
#include "res/tuning_result_ids.h"
#include "sim/screen_mapping.h"
#include "support/cal_screen_touch.h"
#include "tuning/cal_screen_dlg.h"
#include "wizard_road_fixture.h"

namespace e2e {

// An INI file as sections of key = value, read without the program's profile functions.
using IniFile = std::map<std::string, std::map<std::string, std::string>>;

inline IniFile ReadIni(const std::filesystem::path& file) {
  IniFile ini;
  std::ifstream in(file, std::ios::binary);
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      ini[section];
      continue;
    }
    const auto equals = line.find('=');
    if (equals != std::string::npos) ini[section][line.substr(0, equals)] = line.substr(equals + 1);
  }
  return ini;
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class WizardCalibrationRoad : public WizardRoad {
 protected:
  static constexpr const char* kSerial = "SIM000000001";  // the simulated sensor's own

  WizardCalibrationRoad() {
    // A 16:9 screen well inside the four-camera sensor's touch area, mounted askew.
    mapping_.topLeft = {-13000, 3000};
    mapping_.bottomRight = {13000, 15500};
    mapping_.skewX = 0.4;
    mapping_.skewY = -0.25;
    mapping_.offset = {600, -400};
    session_.setLocalTime(SYSTEMTIME{2031, 12, 0, 30, 9, 15, 0, 0});
  }

  // A four-camera sensor whose flash pages live in the sandbox.
  sim::Sensor& attachQuad(const std::function<void(sim::SensorConfig&)>& tweak = {}) {
    return attach(8, [&](sim::SensorConfig& config) {
      config.flashFile = (session_.sandbox() / "flash.pages").string();
      if (tweak) tweak(config);
    });
  }
  sim::Sensor& sensor() { return *sensors_.back(); }
  // The next case of a table: no dated folder yet, a new sensor, connected.
  sim::Sensor& startAgain(const std::function<void(sim::SensorConfig&)>& tweak = {}) {
    restart();
    std::filesystem::remove_all(datedFolder());
    sim::Sensor& fresh = attachQuad(tweak);
    startConnected();
    return fresh;
  }
  CCalScreenDlg* screen() const { return wizard() ? wizard()->CalScreen() : nullptr; }

  // The screen shown and sampling its first mark, with the calculation warmed up.
  bool screenReady() {
    if (!wait([&] { return screen() && screen()->Stage() == CCalScreenDlg::kStageSampling; }, 10000))
      return false;
    pass(500);
    return screen() != nullptr;
  }
  // A finger on the mark the screen shows (moved by shift); false when nothing was taken.
  bool touchShownMark(sim::ScreenPoint shift = {}) {
    return cal_test::TouchShownMark(
        session_, sensor(), mapping_, [this] { return screen(); }, shift);
  }
  // Every mark touched in turn, until the screen has its result (or is gone, in AutoMode).
  bool takeAllMarks() {
    while (screen() && screen()->Stage() == CCalScreenDlg::kStageSampling)
      if (!touchShownMark()) return false;
    return true;
  }
  // A key held long enough for the calibration screen's 100 ms key timer to see it.
  void holdKey(int vk) {
    session_.holdKey(vk, true);
    pass(150);
    session_.holdKey(vk, false);
    pass(10);
  }
  // Calibrate pressed, every mark touched and the new calibration kept with Y.
  bool calibrate() {
    press(wiz::kCalibrate);
    if (!screenReady() || !takeAllMarks()) return false;
    if (!wait([&] { return screen() && screen()->Stage() == CCalScreenDlg::kStageTrying; }, 5000))
      return false;
    holdKey('Y');
    return wait([&] { return screen() == nullptr; }, 2000);
  }

  // The dated folder of the test's day, and the adjusted file in it.
  std::filesystem::path datedFolder() const { return session_.sandbox() / "result20311230"; }
  std::filesystem::path adjustedFile(const std::string& serialName = kSerial) const {
    return datedFolder() / (serialName + "_adjusted.prm");
  }
  // The same as the program writes it into its texts.
  std::u16string windowsForm(const std::filesystem::path& path) const { return plat::windowsPath(path); }

  // Flash writes of the page (plain command 3) the sensor took since its traffic was cleared.
  int flashWrites(int page) {
    int n = 0;
    for (const auto& p : sensor().traffic().sentPackets()) n += p[0] == 3 && p[1] == page ? 1 : 0;
    return n;
  }

  // The result dialog while it is up.
  HWND resultDialog() const { return session_.findDialog(res::tuning_result::kTemplate); }
  bool programEnded() const { return hub_->GetSlot(HUB_SLOT_TUNING_WIZARD) == nullptr; }

  sim::ScreenMapping mapping_;
};

}  // namespace e2e
