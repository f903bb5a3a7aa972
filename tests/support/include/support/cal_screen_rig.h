#pragma once

// The calibration screen over an opened simulated sensor, with its owner played by a window that
// records the end messages, and touches fed to it as the device's touch events would come: every
// 10 ms one touch report at a raw position. The positions come from a screen mapped onto the
// sensor (sim/screen_mapping.h), so a calibration taken here has a known right answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "device/dev_record.h"
#include "device/events.h"
#include "device/touch_dev_base.h"
#include "engine/calibration_transform.h"
#include "plat/device_bus.h"
#include "plat/sent_input.h"
#include "res/cal_inst_ids.h"
#include "res/hub_ids.h"
#include "res/resources.h"
#include "sim/attach.h"
#include "sim/screen_mapping.h"
#include "support/registered_broadcaster.h"
#include "support/sim_sensor_device.h"
#include "testkit/session.h"
#include "tuning/cal_screen_dlg.h"
#include "variant/build_variant.h"
#include "win/dialog.h"
#include "win/win_app.h"

namespace cal_test {

constexpr UINT kEndMessage = WM_APP + 103;

// The screen's owner: takes the end messages.
class ScreenOwner : public CDialog {
 public:
  ScreenOwner() : CDialog(res::hub::kTemplate) {
    MapMessage(kEndMessage, [this](WPARAM w, LPARAM l) {
      EXPECT_EQ(w, 0u);
      EXPECT_EQ(l, 0);
      ++ends;
      return LRESULT{0};
    });
  }
  int ends = 0;
};

class Thrower : public CMsgThrower {};

inline res::Program ProgramOfBuild() {
  return kBuildVariant == BuildVariant::TuningWizard ? res::Program::Tovanel : res::Program::Halvex;
}

// Field by field: the record's padding is not compared.
inline bool SameCalibration(const CalibrationData& a, const CalibrationData& b) {
  const auto same = [](const auto& p, const auto& q) { return p.x == q.x && p.y == q.y; };
  if (a.angle.bAngleEnb != b.angle.bAngleEnb || a.angle.dDeltaL != b.angle.dDeltaL ||
      a.angle.dDeltaR != b.angle.dDeltaR || a.angle.dDeltaD != b.angle.dDeltaD)
    return false;
  if (a.precise.nx1 != b.precise.nx1 || a.precise.ny1 != b.precise.ny1) return false;
  for (int i = 0; i <= a.precise.ny1 && i < 10; ++i)
    for (int j = 0; j <= a.precise.nx1 && j < 10; ++j)
      if (!same(a.precise.devTbl[i][j], b.precise.devTbl[i][j])) return false;
  if (!same(a.basic.devMin, b.basic.devMin) || !same(a.basic.devMax, b.basic.devMax)) return false;
  if (a.basic.nx2 != b.basic.nx2 || a.basic.ny2 != b.basic.ny2) return false;
  for (int i = 0; i <= a.basic.ny2 && i < 5; ++i)
    for (int j = 0; j <= a.basic.nx2 && j < 5; ++j)
      if (!same(a.basic.hiTbl[i][j], b.basic.hiTbl[i][j])) return false;
  return true;
}

// What the sensor itself holds, in the device's record layout.
inline CalibrationData SensorCalibration(sim::Sensor& sensor) {
  const sim::CalibrationSettings s = sensor.settings().calibration;
  CalibrationData out{};
  out.angle = {s.angleEnable, s.deltaL, s.deltaR, s.deltaD};
  out.precise.nx1 = s.nx1;
  out.precise.ny1 = s.ny1;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      out.precise.devTbl[i][j] = {static_cast<std::int16_t>(s.precise[i][j].x), s.precise[i][j].y};
  out.basic.devMin = {static_cast<std::int16_t>(s.devMin.x), s.devMin.y};
  out.basic.devMax = {static_cast<std::int16_t>(s.devMax.x), s.devMax.y};
  out.basic.nx2 = s.nx2;
  out.basic.ny2 = s.ny2;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) out.basic.hiTbl[i][j] = {s.basic[i][j].x, s.basic[i][j].y};
  return out;
}

// Where a raw touch comes out on a 1920 x 1080 screen through a calibration record.
inline POINT CalibratedPixel(const CalibrationData& cal, int cameraDistance, sim::SensorPoint raw, int width,
                             int height) {
  std::uint16_t out[2] = {};
  CalTransformPoint(cal, static_cast<std::uint16_t>(cameraDistance), static_cast<std::int16_t>(raw.x),
                    static_cast<std::uint16_t>(raw.y), out, false);
  return {static_cast<LONG>(static_cast<long long>(out[0]) * width / 65535),
          static_cast<LONG>(static_cast<long long>(out[1]) * height / 65535)};
}

// The settings file the device reads its calibration layout from when it opens, made the
// application's profile file.
inline void WriteCalibrationSettings(const testkit::Session& session, CWinApp& app,
                                     const std::string& calibrationSection) {
  const std::filesystem::path file = session.sandbox() / "settings.ini";
  std::ofstream(file, std::ios::binary) << "[CALIBRATION_DATA_GEN]\r\n" << calibrationSection;
  app.SetProfileName(file.u16string().c_str());
}

// Every mark, touched where the mapped screen shows it, comes out on itself through the record.
inline void ExpectMarksOnThemselves(const CalibrationData& cal, const CArray<POINT, POINT>& marks,
                                    const sim::ScreenMapping& mapping, int tolerancePx,
                                    std::initializer_list<int> only = {}) {
  for (INT_PTR k = 0; k < marks.GetSize(); ++k) {
    if (only.size() && std::find(only.begin(), only.end(), static_cast<int>(k)) == only.end()) continue;
    const POINT mark = marks[k];
    const POINT out = CalibratedPixel(
        cal, 32767, mapping.toSensor({static_cast<double>(mark.x), static_cast<double>(mark.y)}), 1920, 1080);
    EXPECT_NEAR(out.x, mark.x, tolerancePx) << "mark " << k;
    EXPECT_NEAR(out.y, mark.y, tolerancePx) << "mark " << k;
  }
}

// The sensor and its device come from openDevice (test_support::SimSensorDevice).
class ScreenRig : public ::testing::Test, protected test_support::SimSensorDevice {
 protected:
  void SetUp() override {
    plat::deviceBus().useVirtual();
    res::InstallResources(ProgramOfBuild());
    plat::clearSentInputs();
    ASSERT_TRUE(owner_.Create(res::hub::kTemplate, nullptr));
  }
  void TearDown() override {
    screen_.reset();
    closeDevice();
  }

  void writeSettings(const std::string& calibrationSection) {
    WriteCalibrationSettings(session_, app_, calibrationSection);
  }
  void openScreen(int kind, int mode = 0, int columnMajor = 0, int autoMode = 0) {
    screen_ = std::make_unique<CCalScreenDlg>(kind, device_.get(), &owner_, kEndMessage);
    screen_->SetMode(mode);
    screen_->SetColumnMajor(columnMajor);
    screen_->SetAutoMode(autoMode);
    ASSERT_TRUE(screen_->Create(nullptr));
    session_.runUntilIdle();
  }

  // One touch report at the raw position; 10 ms pass.
  void report(sim::SensorPoint raw) {
    TouchCoord& touch = device_->GetCalcResult()->coord[0];
    touch.xc = static_cast<std::int16_t>(raw.x);
    touch.yc = static_cast<std::uint16_t>(raw.y);
    throwEvent(EBC_TOUCH_DATA);
    session_.advance(10);
  }
  void lift() {
    throwEvent(EBC_TOUCH_RELEASED);
    session_.advance(10);
  }
  void throwEvent(int number) {
    BroadcastEvent record;
    record.device = device_.get();
    thrower_.Throw(number, &record);
  }
  // Reports at the raw position for the time given, then lifts.
  void touch(sim::SensorPoint raw, DWORD ms) {
    for (DWORD t = 0; t < ms; t += 10) report(raw);
    lift();
  }
  // A finger on mark k of the screen, held until taken, lifted, and the release wait over.
  void takeMark(int k, sim::ScreenPoint shift = {}) {
    const POINT mark = screen_->Marks()[k];
    touch(mapping_.toSensor({mark.x + shift.x, mark.y + shift.y}), static_cast<DWORD>(kCalibHoldMs) + 50);
    session_.advance(300);
  }
  void takeAllMarks() {
    for (int k = static_cast<int>(screen_->TakenCount()); k < screen_->Marks().GetSize(); ++k) takeMark(k);
    session_.runUntilIdle();
  }
  // A key held long enough for the 100 ms key timer to see it.
  void press(int vk) {
    session_.holdKey(vk, true);
    session_.advance(150);
    session_.holdKey(vk, false);
    session_.advance(10);
  }
  const CalibrationData& deviceRecord() { return DevRecord<DevRecordTable::kCalibrationData>(*device_); }
  // The calibration letters the sensor took since the traffic was last cleared.
  int calibrationPackets() const {
    int n = 0;
    for (const auto& p : sensor_->traffic().sentPackets())
      if (p[0] >= '\\' && p[0] <= 'c') ++n;
    return n;
  }
  HWND panel() const { return session_.findDialog(res::cal_inst::kTemplate); }
  std::u16string panelText(int id) const { return session_.text(panel(), id); }

  testkit::Session session_;
  CWinApp app_;
  test_support::RegisteredBroadcaster broadcaster_;
  Thrower thrower_;
  ScreenOwner owner_;
  std::unique_ptr<CCalScreenDlg> screen_;
  // A screen sheared and shifted against the sensor.
  sim::ScreenMapping mapping_ = [] {
    sim::ScreenMapping m;
    m.skewX = 0.4;
    m.skewY = -0.25;
    m.offset = {600, -400};
    return m;
  }();
};

}  // namespace cal_test
