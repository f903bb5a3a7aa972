// The sensor-adjust window's "Sampling" button in each build: the tuning-wizard build opens the
// data-sampling window it owns and is disabled while that is open; the monitor build hides and
// disables the button and ignores it.
#include <gtest/gtest.h>

#include <memory>

#include "app/data_sampling_dlg.h"
#include "app/touch_mon_dlg.h"
#include "device/events.h"
#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "plat/device_bus.h"
#include "res/hub_ids.h"
#include "res/resources.h"
#include "res/touch_mon_ids.h"
#include "sim/attach.h"
#include "support/registered_broadcaster.h"
#include "testkit/session.h"
#include "variant/build_variant.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace {

namespace adjust_ids = res::touch_mon;

class SensorAdjustSampling : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::deviceBus().useVirtual();
    res::InstallResources(kBuildVariant == BuildVariant::Monitor ? res::Program::Halvex
                                                                 : res::Program::Tovanel);
    // Requests to the hub go to a plain window that ignores them.
    hub_.Create(res::hub::kTemplate, nullptr);
    SetThrowerPostTarget(&hub_);
    sensor_ = sim::attachSensor(sim::SensorConfig{});
    device_ = CreateTouchDevice(8);
    ASSERT_EQ(device_->Open(), kOpenConnected);
    adjust_ = std::make_unique<CTouchMonDlg>(device_.get(), nullptr);
    adjust_->Create(nullptr, FALSE);
    session_.runUntilIdle();
  }
  void TearDown() override {
    adjust_.reset();
    device_.reset();
    SetThrowerPostTarget(nullptr);
    sim::detachSensor(*sensor_);
  }
  void PressSampling() {
    // Sent as the button would, so that the monitor build's hidden button is pressed all the same.
    SendMessageW(adjust_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(adjust_ids::kButtonSampling, BN_CLICKED), 0);
    session_.runUntilIdle();
  }

  testkit::Session session_;
  test_support::RegisteredBroadcaster broadcaster_;
  CDialog hub_{res::hub::kTemplate};
  std::shared_ptr<sim::Sensor> sensor_;
  std::unique_ptr<CTouchDevBase> device_;
  std::unique_ptr<CTouchMonDlg> adjust_;
};

TEST_F(SensorAdjustSampling, ButtonFollowsTheBuild) {
  const HWND adjust = adjust_->GetSafeHwnd();
  EXPECT_EQ(session_.isVisible(adjust, adjust_ids::kButtonSampling), kSamplingEnabled);
  EXPECT_EQ(session_.isEnabled(adjust, adjust_ids::kButtonSampling), kSamplingEnabled);
  PressSampling();
  if (!kSamplingEnabled) {
    EXPECT_EQ(adjust_->SamplingWindow(), nullptr);
    EXPECT_EQ(session_.findDialog(CDataSamplingDlg::kTemplateId), nullptr);
    EXPECT_TRUE(IsWindowEnabled(adjust));
    return;
  }
  ASSERT_NE(adjust_->SamplingWindow(), nullptr);
  const HWND sampling = adjust_->SamplingWindow()->GetSafeHwnd();
  EXPECT_EQ(session_.findDialog(CDataSamplingDlg::kTemplateId), sampling);
  CString caption;
  adjust_->SamplingWindow()->GetWindowText(caption);
  EXPECT_TRUE(caption == u"Detail data sampling");
  EXPECT_FALSE(IsWindowEnabled(adjust));

  // Pressed again (while open): the same window comes to the front.
  PressSampling();
  EXPECT_EQ(adjust_->SamplingWindow()->GetSafeHwnd(), sampling);

  // Its close box hands it back to the owner, which deletes it and takes over again.
  PostMessageW(sampling, WM_CLOSE, 0, 0);
  session_.runUntilIdle();
  EXPECT_EQ(adjust_->SamplingWindow(), nullptr);
  EXPECT_FALSE(IsWindow(sampling));
  EXPECT_TRUE(IsWindowEnabled(adjust));
  EXPECT_EQ(GetActiveWindow(), adjust);
}

TEST_F(SensorAdjustSampling, SamplingWindowGoesWithItsOwner) {
  if (!kSamplingEnabled) GTEST_SKIP() << "no sampling window in this build";
  PressSampling();
  ASSERT_NE(adjust_->SamplingWindow(), nullptr);
  const HWND sampling = adjust_->SamplingWindow()->GetSafeHwnd();
  adjust_.reset();
  session_.runUntilIdle();
  EXPECT_FALSE(IsWindow(sampling));
}

}  // namespace
