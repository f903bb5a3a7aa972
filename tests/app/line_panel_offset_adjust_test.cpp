// The line panel's automatic offset adjustment, started from the waveform window's "with auto
// offset adj." box and "LED OFF": which panels adjust, what the sensor is left with, what is
// announced, and what a device lost meanwhile leaves alone. Neither program offers the box; the
// tests set the option themselves.
#include <gtest/gtest.h>

#include "app/line_stats.h"
#include "app/sensor_wave_view_dlg.h"
#include "res/sensor_wave_view_ids.h"
#include "res/sensor_wave_window_ids.h"
#include "support/wave_view_support.h"
#include "variant/build_variant.h"
#include "win/controls.h"

namespace {

namespace wave = res::sensor_wave_window;
namespace wave_view = res::sensor_wave_view;

class ParamsChanged : public CMsgThrower {
 public:
  ParamsChanged() { Subscribe(); }
  ~ParamsChanged() override { Unsubscribe(); }
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    if (eventNumber == EBC_CAM_PARAMS_CHANGED) cameras.push_back(record->camera);
  }
  std::vector<int> cameras;
};

class LinePanelOffsetAdjust : public wave_test::WaveViewFixture {
 protected:
  OwnedWindow<CSensorWaveViewDlg> Open(int option) {
    OwnedWindow<CSensorWaveViewDlg> window(new CSensorWaveViewDlg(device.get(), nullptr));
    window->SetAutoOffsetOption(option);
    window->Create(nullptr);
    session.runUntilIdle();
    return window;
  }
  int Param(int id, int camera) const {
    int value = -9999;
    device->GetParam(id, value, camera);
    return value;
  }
  // The dark mean of the camera's next line at an offset and gain 16.
  int DarkMeanAtGain16(int camera, int offset) {
    device->SetParamCam(offset, EPRM_OFFSET, camera);
    device->SetParamCam(16, EPRM_GAIN, camera);
    Poll(50);
    return LineMeanMinMax(device->GetWaveBuffer(camera), device->GetSpec()->pixelsPerLine, nullptr, nullptr);
  }
  static constexpr int kBox = wave_view::kAutoOffset;
  static constexpr int kLedOff = wave::kLedOff;
};

TEST_F(LinePanelOffsetAdjust, TheBoxShowsOnlyWithTheOptionOnAModelThatAdjusts) {
  struct Case {
    int model;
    int option;
    bool shown;
  };
  for (const Case& k : {Case{4, 0, false}, Case{4, 1, true}, Case{8, 1, true}, Case{7, 1, false}}) {
    ConnectEmpty(k.model);
    {
      auto window = Open(k.option);
      EXPECT_EQ(session.isVisible(window->m_hWnd, kBox), k.shown) << k.model << " option " << k.option;
      if (k.shown) {
        EXPECT_EQ(session.text(window->m_hWnd, kBox), u"with auto offset adj.");
      }
    }
    TearDown();
    SetUp();
  }
}

TEST_F(LinePanelOffsetAdjust, LedOffWithTheBoxTickedAdjustsTheRAndLPanels) {
  ConnectEmpty(8);
  auto window = Open(1);
  const int offset2 = Param(EPRM_OFFSET, 2), gain = Param(EPRM_GAIN, 0);
  ParamsChanged changed;

  session.check(window->m_hWnd, kBox, true);
  session.check(window->m_hWnd, kLedOff, true);
  EXPECT_TRUE(window->GetLinePanel(0)->IsOffsetAdjusting());
  EXPECT_TRUE(window->GetLinePanel(1)->IsOffsetAdjusting());
  EXPECT_FALSE(window->GetLinePanel(2)->IsOffsetAdjusting());
  EXPECT_FALSE(window->GetLinePanel(3)->IsOffsetAdjusting());
  EXPECT_EQ(device->GetAutoOffsetFlag(), 1);
  EXPECT_FALSE(session.isChecked(window->m_hWnd, kBox));
  EXPECT_EQ(Param(EPRM_OFFSET, 0), 36);
  EXPECT_EQ(Param(EPRM_GAIN, 0), 16);

  Poll(800);
  EXPECT_FALSE(window->GetLinePanel(0)->IsOffsetAdjusting());
  EXPECT_FALSE(window->GetLinePanel(1)->IsOffsetAdjusting());
  EXPECT_EQ(changed.cameras, (std::vector<int>{0, 1}));  // R's line comes first in a frame
  const sim::SensorSettings settings = sensor->settings();
  // The term 4 x mean - bias is zero at the dark target.
  const int target = kOffsetAdjustBias / 4;
  for (const int camera : {0, 1}) {
    const auto& taken = settings.cameras[static_cast<std::size_t>(camera)];
    EXPECT_EQ(taken.gain, gain) << "the panel keeps the camera's gain";
    EXPECT_EQ(DarkMeanAtGain16(camera, taken.offset), target) << camera;
  }
  EXPECT_EQ(settings.cameras[2].offset, offset2);
}

TEST_F(LinePanelOffsetAdjust, OnlySwitchingTheLightsOffWithTheBoxTickedStartsIt) {
  ConnectEmpty(4);
  auto window = Open(1);
  // LED OFF without the box.
  session.check(window->m_hWnd, kLedOff, true);
  EXPECT_FALSE(window->GetLinePanel(0)->IsOffsetAdjusting());
  // The box ticked while the lights go back on.
  session.check(window->m_hWnd, kBox, true);
  session.check(window->m_hWnd, kLedOff, false);
  EXPECT_FALSE(window->GetLinePanel(0)->IsOffsetAdjusting());
  EXPECT_EQ(device->GetAutoOffsetFlag(), 0);
  EXPECT_TRUE(session.isChecked(window->m_hWnd, kBox));
  // Lights off with the box ticked.
  session.check(window->m_hWnd, kLedOff, true);
  EXPECT_TRUE(window->GetLinePanel(0)->IsOffsetAdjusting());
  EXPECT_TRUE(window->GetLinePanel(1)->IsOffsetAdjusting());
}

TEST_F(LinePanelOffsetAdjust, AFailedCameraGetsItsValuesBackWithoutAnAnnouncement) {
  ConnectEmpty(4);
  auto window = Open(1);
  const int offset = Param(EPRM_OFFSET, 1), gain = Param(EPRM_GAIN, 1);
  // Camera 1 reads too dark for any offset within its range.
  sensor->faults().sampleShift[1] = -255;
  ParamsChanged changed;
  session.check(window->m_hWnd, kBox, true);
  session.check(window->m_hWnd, kLedOff, true);
  Poll(800);
  EXPECT_FALSE(window->GetLinePanel(1)->IsOffsetAdjusting());
  EXPECT_EQ(changed.cameras, (std::vector<int>{0}));
  EXPECT_EQ(sensor->settings().cameras[1].offset, offset);
  EXPECT_EQ(sensor->settings().cameras[1].gain, gain);
}

TEST_F(LinePanelOffsetAdjust, APanelOfAModelThatDoesNotAdjustKeepsNoAdjuster) {
  ConnectEmpty(7);
  auto window = Open(1);
  sensor->traffic().clear();
  window->GetLinePanel(0)->StartOffsetAdjust();
  EXPECT_FALSE(window->GetLinePanel(0)->IsOffsetAdjusting());
  EXPECT_TRUE(sensor->traffic().sentPackets().empty());
}

TEST_F(LinePanelOffsetAdjust, AFeedThatArrivesAfterTheDeviceIsLostTouchesNothing) {
  ConnectEmpty(4);
  auto window = Open(1);
  ParamsChanged changed;
  session.check(window->m_hWnd, kBox, true);
  session.check(window->m_hWnd, kLedOff, true);
  // Lines for both panels once the measuring wait has passed; R's is handled only after the loss.
  Poll(10);
  session.advance(CSensorWaveViewDlg::kStateMs * 4);
  CLineDataViewChildDlg* r = window->GetLinePanel(0);
  CLineDataViewChildDlg* l = window->GetLinePanel(1);
  l->SendMessage(CLineDataViewChildDlg::WM_LINEVIEW_OFFSET_FEED);
  EXPECT_FALSE(l->IsOffsetAdjusting());
  EXPECT_NE(Param(EPRM_OFFSET, 1), 36);
  r->PostMessage(CLineDataViewChildDlg::WM_LINEVIEW_OFFSET_FEED);
  device->ThrowDeviceEvent(EBC_DEV_LOST);
  session.runUntilIdle();
  EXPECT_FALSE(r->IsOffsetAdjusting());
  EXPECT_EQ(Param(EPRM_OFFSET, 0), 36) << "R keeps the measuring values";
  EXPECT_EQ(Param(EPRM_GAIN, 0), 16);
  EXPECT_EQ(changed.cameras, (std::vector<int>{1}));
  // The panels keep running without the device.
  sensor->traffic().clear();
  Poll(300);
  EXPECT_FALSE(r->IsOffsetAdjusting());
  EXPECT_EQ(Param(EPRM_OFFSET, 0), 36);
}

TEST_F(LinePanelOffsetAdjust, AnUnplugWhileAdjustingEndsItQuietly) {
  ConnectEmpty(4);
  auto window = Open(1);
  ParamsChanged changed;
  session.check(window->m_hWnd, kBox, true);
  session.check(window->m_hWnd, kLedOff, true);
  sensor->faults().unplugged = true;
  Poll(2000);
  EXPECT_GE(device->GetLinkFailures(), CTouchDevBase::kLinkFailuresLost);
  EXPECT_FALSE(window->GetLinePanel(0)->IsOffsetAdjusting());
  EXPECT_FALSE(window->GetLinePanel(1)->IsOffsetAdjusting());
  EXPECT_TRUE(changed.cameras.empty());
}

}  // namespace
