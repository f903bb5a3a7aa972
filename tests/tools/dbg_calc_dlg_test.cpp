// The calculation debug window over a simulated sensor: the reference-tracking box and the
// interval it holds back, the pages it writes on each computed frame (both columns, line by
// line), its device actions as the sensor receives them, and its closing through the hub.
#include "tools/dbg_calc_dlg.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/hub_factory.h"
#include "app/main_dlg.h"
#include "param_window_support.h"
#include "res/dbg_calc_ids.h"

namespace {

namespace ids = res::dbg_calc;

using Packet = std::array<std::uint8_t, 8>;

class CalcDebug : public param_test::SensorFixture {
 protected:
  void SetUp() override {
    SensorFixture::SetUp();
    openDevice(4);
  }
  void TearDown() override {
    window_.reset();
    SensorFixture::TearDown();
  }
  HWND open() {
    window_ = std::make_unique<CDbgCalcDlg>(device_.get(), &hub_);
    EXPECT_TRUE(window_->Create(&hub_));
    session_.runUntilIdle();
    sensor_->traffic().clear();
    return window_->GetSafeHwnd();
  }
  std::uint16_t& trackInterval() { return device_->GetCalcParams()->track_interval; }
  std::u16string left() const { return session_.text(window_->GetSafeHwnd(), ids::kLeftEdit); }
  std::u16string right() const { return session_.text(window_->GetSafeHwnd(), ids::kRightEdit); }
  void frameDone(CTouchDevBase* device) {
    throwEvent(EBC_CALC_DONE, device, 0);
    session_.runUntilIdle();
  }

  std::unique_ptr<CDbgCalcDlg> window_;
};

// The interval is 37 at opening, so the box starts checked; the last case in this test opens with
// 0 and the box starts cleared.
TEST_F(CalcDebug, TrackingBoxHoldsTheIntervalBackAndGivesItBack) {
  trackInterval() = 37;
  HWND dialog = open();
  EXPECT_TRUE(session_.isChecked(dialog, ids::kTracking));

  session_.click(dialog, ids::kTracking);
  EXPECT_FALSE(session_.isChecked(dialog, ids::kTracking));
  // Clearing the box stores 0 in the device and keeps the earlier value; checking it again writes
  // the kept value back, so the interval goes 37, then 0, then 37.
  EXPECT_EQ(trackInterval(), 0);
  session_.click(dialog, ids::kTracking);
  EXPECT_EQ(trackInterval(), 37);

  // Changed meanwhile by someone else: the value at the moment of clearing is the one kept.
  trackInterval() = 12;
  session_.click(dialog, ids::kTracking);
  EXPECT_EQ(trackInterval(), 0);
  window_.reset();
  // Destroying the window while the box is cleared gives back the kept 12, not the 37 the device
  // had at opening.
  EXPECT_EQ(trackInterval(), 12);

  // A device opened with tracking off: the box starts cleared and checking it writes 0 back.
  trackInterval() = 0;
  dialog = open();
  EXPECT_FALSE(session_.isChecked(dialog, ids::kTracking));
  session_.click(dialog, ids::kTracking);
  EXPECT_TRUE(session_.isChecked(dialog, ids::kTracking));
  // The kept value is the 0 from opening, so checking the box writes 0 and tracking stays off.
  EXPECT_EQ(trackInterval(), 0);
  window_.reset();
  EXPECT_EQ(trackInterval(), 0);
}

TEST_F(CalcDebug, EachFrameRewritesTheSettingsPageWithRightValuesBesideTheirPartners) {
  CalcWork& work = *device_->GetCalcWork();
  // The loop writes 10 to 17 into the eight fields from transition_wait on, taken as consecutive
  // in memory; they are the first eight lines of expectedLeft, transition_wait : 10 to AngleOutput
  // : 17.
  for (int k = 0; k < 8; ++k) (&work.transition_wait)[k] = 10 + k;
  // Index 1 is the L column and index 0 the R column: scntCam[1] = 3 prints as scntCamL : 3 and
  // scntCam[0] = 5 as scntCamR : 5.
  work.scntCam[1] = 3;
  work.scntCam[0] = 5;
  work.scnt_old[1] = 2;
  work.scnt_old[0] = 4;
  work.scnt_hold = 6;
  work.t_flg = 1;
  work.t_hold = -7;
  work.therm_coef[1][0] = -256;
  // -256 and 32767 check that signed values print unchanged in decimal.
  work.therm_coef[1][1] = 32767;
  work.therm_coef[0][0] = 100;
  work.therm_coef[0][1] = -1;
  work.eEdgeLogic = 2;
  open();
  EXPECT_EQ(left(), u"");  // nothing before the first frame

  frameDone(device_.get());
  const std::u16string expectedLeft =
      u"transition_wait : 10 \r\ndual_transition_wait : 11 \r\nminpix : 12 \r\nminspace : 13 \r\n"
      u"thresh_compat : 14 \r\nCheckRefMaxShadow : 15 \r\nedge_mode_shadow_compat : 16 \r\n"
      u"AngleOutput : 17 \r\nscntCamL : 3 \r\nscnt_oldL : 2 \r\nscnt_hold : 6 \r\nt_flg : 1 \r\n"
      u"t_hold : -7 \r\ntherm_coefL[0] : -256 \r\ntherm_coefL[1] : 32767 \r\neEdgeLogic : 2 \r\n";
  // The right column has an empty line for each left line without an R partner, so each R value
  // sits level with its L value; both columns have 16 lines.
  const std::u16string expectedRight =
      u"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nscntCamR : 5 \r\nscnt_oldR : 4 \r\n\r\n\r\n\r\n"
      u"therm_coefR[0] : 100 \r\ntherm_coefR[1] : -1 \r\n\r\n";
  EXPECT_EQ(left(), expectedLeft);
  EXPECT_EQ(right(), expectedRight);

  // Without a frame the text stays; another device's frame is not ours.
  work.minpix = 99;
  // The session clock moves on with no calc-done event, and the page must not change.
  session_.advance(500);
  int other = 0;
  // The event names a pointer other than the window's device, so the 99 must not appear yet.
  frameDone(reinterpret_cast<CTouchDevBase*>(&other));
  EXPECT_EQ(left(), expectedLeft);
  // The next frame replaces everything, it does not add to it.
  frameDone(device_.get());
  std::u16string changed = expectedLeft;
  // 11 is the length of "minpix : 12". Only that value changes, so the page is built again from
  // the start each frame, not added to.
  changed.replace(changed.find(u"minpix : 12"), 11, u"minpix : 99");
  EXPECT_EQ(left(), changed);
  EXPECT_EQ(right(), expectedRight);
}

TEST_F(CalcDebug, ShadowAndAnglePagesShowTheChosenRecordAndRadians) {
  CalcResult& result = *device_->GetCalcResult();
  // shadows[1] is the L side and shadows[0] the R side; index 3 is the record picked below with
  // kFirstShadow + 3.
  ShadowRecord& l = result.shadows[1][3];
  ShadowRecord& r = result.shadows[0][3];
  l.zero = 1;
  // 0x12345678 shows as its low half 0x5678 = 22136 (ppll) and its high half 0x1234 = 4660 (pplh),
  // while ppL shows 0.
  l.setPpl(0x12345678);
  l.phi1 = 6291456;  // 1.5 rad in Q22
  r.zero = -1;
  r.phi2 = -13176795;  // -pi
  r.phi2flg = 1;
  result.shadows[1][0].zero = 77;  // shadow 0: must not show
  result.scntCam[1] = 2;
  result.scntCam[0] = 1;
  result.peak[0][5].angin = 2097152;  // 0.5
  result.peak[1][5].peak = 300;
  const HWND dialog = open();

  // Page 6 is the shadow page; picking shadow 3 shows the records set above.
  session_.click(dialog, ids::kFirstPage + 6);
  session_.click(dialog, ids::kFirstShadow + 3);
  std::u16string text = left();
  // rfind with position 0 returns 0 only when the text starts with this prefix.
  EXPECT_EQ(text.rfind(u"zeroL[3] : 1 \r\nppL[3] : 0 \r\nppllL[3] : 22136 \r\npplhL[3] : 4660 \r\n", 0), 0u);
  EXPECT_NE(text.find(u"phi1L[3] : 1.500000 \r\nphi2L[3] : 0.000000 \r\n"), std::u16string::npos);
  // The 77 in shadow 0 must not appear anywhere, so only the picked record is printed.
  EXPECT_EQ(text.find(u"77"), std::u16string::npos);
  // The last 16 characters are the 14-dash separator and its line break.
  EXPECT_EQ(text.substr(text.size() - 16), u"--------------\r\n");
  EXPECT_NE(right().find(u"zeroR[3] : -1 \r\n"), std::u16string::npos);
  EXPECT_NE(right().find(u"phi2R[3] : -3.141593 \r\nphi1flgR[3] : 0 \r\nphi2flgR[3] : 1 \r\n"),
            std::u16string::npos);
  // Both columns hold the same number of lines: 21 fields and a separator.
  for (const std::u16string& column : {left(), right()}) {
    size_t lines = 0;
    // Counts CRLF pairs, searching again 2 past each one found.
    for (size_t at = column.find(u"\r\n"); at != std::u16string::npos; at = column.find(u"\r\n", at + 2))
      ++lines;
    EXPECT_EQ(lines, 22u);
  }

  // Page 7 lists the peak records. peak[1] is L and peak[0] is R, and angin 2097152 / 2^22 prints
  // as 0.500000.
  session_.click(dialog, ids::kFirstPage + 7);
  EXPECT_EQ(left().rfind(u"scntCamL : 2 \r\npeakL[0].ang : 0.000000 \r\n", 0), 0u);
  EXPECT_NE(left().find(u"peakL[5].peak : 300 \r\n--------------\r\n"), std::u16string::npos);
  EXPECT_NE(right().find(u"peakR[5].angin : 0.500000 \r\n"), std::u16string::npos);
  EXPECT_EQ(right().rfind(u"scntCamR : 1 \r\n", 0), 0u);
}

TEST_F(CalcDebug, DeviceActionsReachTheSensor) {
  const HWND dialog = open();
  session_.click(dialog, ids::kParamM);
  session_.click(dialog, ids::kLevelMonitor);
  // has() searches every packet sent since open(), so the order of the packets and any extra
  // packets do not matter.
  auto packets = sent();
  const auto has = [&](std::function<bool(const Packet&)> wanted) {
    return std::any_of(packets.begin(), packets.end(), wanted);
  };
  EXPECT_TRUE(has([](const Packet& p) { return p[0] == 'm' && p[2] == 1; }));
  EXPECT_TRUE(has([](const Packet& p) { return p[0] == 9; }));

  // Capture choice 1 sets capture mode 1, which the poll reads no frame in.
  session_.click(dialog, ids::kFirstCapture + 1);
  session_.click(dialog, ids::kSetCapture);
  EXPECT_EQ(device_->GetCaptureMode(), 1);
  session_.click(dialog, ids::kFirstCapture);
  session_.click(dialog, ids::kSetCapture);
  // Choices 0 and 1 set capture modes 0 and 1, so the choice index is the mode number for these
  // two.
  EXPECT_EQ(device_->GetCaptureMode(), 0);
}

// The hub with the real window in slot 8.
class CalcDebugInHub : public CalcDebug {
 protected:
  // The hub's calc-debug slot gets a factory that builds the real window, and the thrower posts to
  // the hub so events reach it inside its modal loop.
  void SetUp() override {
    CalcDebug::SetUp();
    SetHubWindowFactory(HUB_SLOT_CALC_DEBUG, MakeHubWindowFactory<CDbgCalcDlg>());
    SetThrowerPostTarget(&hub);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, so no later test posts to this hub or builds windows
    // through this factory.
    SetThrowerPostTarget(nullptr);
    ResetHubWindowFactories();
    CalcDebug::TearDown();
  }
  // Queues each step, then one that posts WM_HUB_END, and enters the hub's modal loop; the steps
  // run one by one inside it, so each sees what the messages posted by the step before did.
  void run(std::vector<std::function<void()>> steps) {
    for (auto& step : steps) session_.later(std::move(step));
    session_.later([this] { hub.PostMessage(WM_HUB_END); });
    hub.DoModal();
  }

  CMainDlg hub;
};

TEST_F(CalcDebugInHub, ClosesThroughTheHubWhenItsDeviceClosesAndGivesTrackingBack) {
  // 20 must come back once the hub destroys the window at the end.
  trackInterval() = 20;
  HWND dialog = nullptr;
  run({
      [&] { hub.PostMessage(WM_HUB_OPEN_CALC_DEBUG, reinterpret_cast<WPARAM>(device_.get()), 0); },
      [&] {
        auto* window = dynamic_cast<CDbgCalcDlg*>(hub.GetSlot(HUB_SLOT_CALC_DEBUG));
        ASSERT_NE(window, nullptr);
        dialog = window->GetSafeHwnd();
        session_.click(dialog, ids::kTracking);
        EXPECT_EQ(trackInterval(), 0);
        int other = 0;
        throwEvent(EBC_DEV_CLOSING, reinterpret_cast<CTouchDevBase*>(&other), 0);
      },
      [&] {
        ASSERT_NE(hub.GetSlot(HUB_SLOT_CALC_DEBUG), nullptr);
        // This device's closing makes the hub destroy the window. The next step checks that the
        // slot is empty, the object and its HWND are gone, and the interval is 20 again.
        throwEvent(EBC_DEV_CLOSING, device_.get(), 0);
      },
      [&] {
        EXPECT_EQ(hub.GetSlot(HUB_SLOT_CALC_DEBUG), nullptr);
        EXPECT_EQ(session_.findObject<CDbgCalcDlg>(), nullptr);
        EXPECT_FALSE(::IsWindow(dialog));
        EXPECT_EQ(trackInterval(), 20);
      },
  });
}

}  // namespace
