#pragma once

// A simulated sensor with no finger, its device opened, streaming camera lines and polled every
// 10 ms by a window timer, as the wizard polls it, so that the adjusters' pumped waits see line
// events; and the helpers the adjuster tests share: the camera's dark mean, the parameter
// commands the sensor took, and the wizard's way of feeding an offset adjuster.
#include <gtest/gtest.h>

#include <vector>

#include "app/line_stats.h"
#include "app/offset_adjust_control.h"
#include "support/wave_view_support.h"
#include "win/cwnd.h"

namespace adjust_test {

// Runs the device's poll on timer 1 every 10 ms, as the window that connected it would.
class Poller : public CWnd {
 public:
  void Start(CTouchDevBase* device) {
    device_ = device;
    CreateEx(0, u"STATIC", u"poller", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    SetTimer(1, 10, nullptr);
  }
  void OnTimer(UINT_PTR) override {
    if (device_) device_->OnPollTimer();
  }

 private:
  CTouchDevBase* device_ = nullptr;
};

// Counts the camera lines of one device, as the wizard's new-frame flag does for camera 0.
class LineWatcher : public CMsgThrower {
 public:
  explicit LineWatcher(CTouchDevBase* device, int camera) : device_(device), camera_(camera) { Subscribe(); }
  ~LineWatcher() override { Unsubscribe(); }
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    if (eventNumber == EBC_DEV_GOT_2D1D_LINES && IsFromDevice(device_, record) && record->camera == camera_)
      fresh = true;
    if (eventNumber == EBC_PARAMS_UPDATED) paramsUpdated.push_back({record->device, record->camera});
  }
  struct Update {
    CTouchDevBase* device;
    int camera;
  };
  bool fresh = false;
  std::vector<Update> paramsUpdated;

 private:
  CTouchDevBase* device_;
  int camera_;
};

struct Fed {
  COffsetAdjustControl::StepResult result;
  DWORD atMs;  // since the adjuster's start
};

class AdjustFixture : public wave_test::WaveViewFixture {
 protected:
  void TearDown() override {
    poller.DestroyWindow();
    WaveViewFixture::TearDown();
  }

  // Opened with no finger on the sensor, streaming camera lines and polled by the timer.
  void Connect(int model) {
    ConnectEmpty(model);
    poller.Start(device.get());
  }

  int Param(int id, int camera) const {
    int value = -9999;
    device->GetParam(id, value, camera);
    return value;
  }
  // The mean of the camera's next line at the given offset and gain.
  int DarkMean(int camera, int offset, int gain) {
    device->SetParamCam(offset, EPRM_OFFSET, camera);
    device->SetParamCam(gain, EPRM_GAIN, camera);
    session.advance(50);
    return LineMeanMinMax(device->GetWaveBuffer(camera), device->GetSpec()->pixelsPerLine, nullptr, nullptr);
  }
  // Makes the camera's dark line read `mean` at the offset's maximum and gain 16, whatever its own
  // dark level, then puts its power-on offset and gain back.
  void SetDarkMeanAtMeasuringSettings(int camera, int mean) {
    const int offset = Param(EPRM_OFFSET, camera), gain = Param(EPRM_GAIN, camera);
    ParamLimit row{};
    device->GetParamInfo(EPRM_OFFSET, row);
    sensor->faults().sampleShift[static_cast<std::size_t>(camera)] = 0;
    sensor->faults().sampleShift[static_cast<std::size_t>(camera)] = mean - DarkMean(camera, row.max, 16);
    ASSERT_EQ(DarkMean(camera, row.max, 16), mean);
    device->SetParamCam(offset, EPRM_OFFSET, camera);
    device->SetParamCam(gain, EPRM_GAIN, camera);
  }

  // The wizard's loop: every new line of the camera goes to Step until it answers; the results and
  // when they came, up to the first non-zero one or `limitMs`.
  std::vector<Fed> Feed(COffsetAdjustControl& adjuster, int camera, int gainOverride, DWORD limitMs = 3000) {
    LineWatcher lines(device.get(), camera);
    const DWORD start = timeGetTime();
    std::vector<Fed> results;
    while (timeGetTime() - start < limitMs) {
      session.advance(10);
      if (!lines.fresh) continue;
      lines.fresh = false;
      const COffsetAdjustControl::StepResult result =
          adjuster.Step(device->GetWaveBuffer(camera), gainOverride);
      if (results.empty() || results.back().result != result)
        results.push_back({result, timeGetTime() - start});
      if (result != COffsetAdjustControl::kWaiting) break;
    }
    return results;
  }

  // The values of one lettered command to one camera that the sensor took, in order.
  std::vector<int> Sent(std::uint8_t letter, int camera) const {
    std::vector<int> values;
    for (const auto& p : sensor->traffic().sentPackets())
      if (p[0] == letter && (p[1] & 7) == camera + 1)
        values.push_back(static_cast<std::int16_t>(p[2] | (p[3] << 8)));
    return values;
  }

  Poller poller;
};

}  // namespace adjust_test
