// The light-line initialisation progress over a simulated four-camera sensor: the rows it moves
// the light lines to first, what it shows when the sensor completes, and what ends it early.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/dev_record.h"
#include "device/events.h"
#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "plat/device_bus.h"
#include "res/lt_adjust_progress_ids.h"
#include "res/resources.h"
#include "sim/attach.h"
#include "support/registered_broadcaster.h"
#include "testkit/session.h"
#include "tools/lt_adjust_progress_dlg.h"
#include "win/controls.h"
#include "win/time.h"

namespace {

namespace ids = res::lt_adjust_progress;

class Thrower : public CMsgThrower {};

class ReloadCounter : public CMsgThrower {
 public:
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    if (eventNumber == EBC_PARAMS_UPDATED) cameras.push_back(record->camera);
  }
  std::vector<int> cameras;
};

class LightLineProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::deviceBus().useVirtual();
    res::InstallResources(res::Program::Halvex);
    sim::SensorConfig config;
    config.lightLineInitMs = 500;  // done by the first query, a second after the start
    sensor_ = sim::attachSensor(config);
    device_ = CreateTouchDevice(8);
    ASSERT_EQ(device_->Open(), kOpenConnected);
  }
  void TearDown() override {
    device_.reset();
    sim::detachSensor(*sensor_);
  }
  const PeakRecord& peak(int camera) const {
    const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(*device_, camera);
    return capture->peak;
  }
  HWND dialog() const { return session_.findDialog(CLtAdjustProgressDlg::kTemplateId); }

  testkit::Session session_;
  test_support::RegisteredBroadcaster broadcaster_;
  std::shared_ptr<sim::Sensor> sensor_;
  std::unique_ptr<CTouchDevBase> device_;
};

TEST_F(LightLineProgress, InitialRowOutsideTheImageBecomesATenthOfItsRows) {
  ASSERT_EQ(device_->GetSpec()->imageRows, 254);
  for (int vpos : {0, 300, 40}) {
    CLtAdjustProgressDlg progress(device_.get(), nullptr);
    progress.SetInitialVpos(vpos);
    const int expected = vpos == 40 ? 40 : 25;
    session_.later([&] {
      for (int camera = 0; camera < 4; ++camera) {
        EXPECT_EQ(peak(camera).vpos, expected) << vpos << " camera " << camera;
        EXPECT_EQ(peak(camera).shift0, 0);
        EXPECT_EQ(peak(camera).shift1, 0);
        EXPECT_EQ(peak(camera).shift2, 0);
        EXPECT_EQ(peak(camera).shift3, 0);
      }
    });
    EXPECT_EQ(progress.DoModal(), 0);
  }
}

TEST_F(LightLineProgress, CompletionFillsTheBarShowsTheOutcomeAndClosesBy634msLater) {
  CLtAdjustProgressDlg progress(device_.get(), nullptr);
  progress.SetInitialVpos(40);  // away from where the sensor will find its lines
  ReloadCounter reloads;
  reloads.Subscribe();
  DWORD finishedAt = 0;
  session_.later([&] {
    EXPECT_EQ(session_.text(dialog(), ids::kStatusText), u"Initializing the light lines ...");
    EXPECT_FALSE(session_.isVisible(dialog(), ids::kCloseButton));
    // No key ends the run.
    session_.escape();
    session_.enter();
    session_.altF4();
    ASSERT_TRUE(
        session_.runUntil([&] { return session_.text(dialog(), ids::kStatusText) == u"Inialized."; }, 5000));
    finishedAt = timeGetTime();
    EXPECT_EQ(SendMessageW(session_.control(dialog(), ids::kBar), PBM_GETPOS, 0, 0), 30);
    EXPECT_TRUE(session_.isVisible(dialog(), ids::kCloseButton));
    EXPECT_TRUE(session_.isEnabled(dialog(), ids::kCloseButton));
  });
  EXPECT_EQ(progress.DoModal(), 0);
  EXPECT_EQ(timeGetTime() - finishedAt, CLtAdjustProgressDlg::kOutcomeShownMs);
  // The sensor's own light lines (row 122 in the simulation) were read back into the device, and
  // every camera's views reload.
  EXPECT_EQ(peak(0).vpos, 122);
  EXPECT_EQ(reloads.cameras, (std::vector<int>{0, 1, 2, 3}));
  reloads.Unsubscribe();
}

TEST_F(LightLineProgress, ClosingDeviceEndsTheRunWithTheStatusSoFar) {
  CLtAdjustProgressDlg progress(device_.get(), nullptr);
  session_.later([&] {
    Thrower thrower;
    BroadcastEvent record;
    record.device = device_.get();
    thrower.Throw(EBC_DEV_CLOSING, &record);
  });
  const DWORD start = timeGetTime();
  EXPECT_EQ(progress.DoModal(), 15);
  EXPECT_LT(timeGetTime() - start, 1000u);  // before the first query
}

}  // namespace
