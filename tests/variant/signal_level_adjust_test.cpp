// Where the two programs' signal-level adjusters differ: the offset correction term, and how the
// integration adjuster's second phase reads the window.
#include <algorithm>

#include "support/adjust_support.h"
#include "tuning/integ_adjust_control.h"
#include "variant/build_variant.h"

namespace {

const bool kWizardBuild = kBuildVariant == BuildVariant::TuningWizard;

class SignalLevelVariant : public adjust_test::AdjustFixture {};

TEST_F(SignalLevelVariant, TheOffsetCorrectionTermOfEachBuild) {
  // Dark means at the measuring settings and how far each build lowers the offset from 36:
  // (4 x mean - 16) x 4 / 16 in the tuning-wizard build, (4 x mean - 12) x 4 / 16 in the monitor.
  struct Case {
    int mean;
    int wizardDrop;
    int monitorDrop;
  };
  Connect(4);
  device->SetLedOn(0);
  for (const Case& k : {Case{4, 0, 1}, Case{5, 1, 2}, Case{20, 16, 17}}) {
    SetDarkMeanAtMeasuringSettings(0, k.mean);
    COffsetAdjustControl adjuster(device.get(), 0);
    ASSERT_EQ(adjuster.Start(), COffsetAdjustControl::kStarted);
    ASSERT_EQ(Feed(adjuster, 0, COffsetAdjustControl::kKeepSavedGain).back().result,
              COffsetAdjustControl::kDone);
    EXPECT_EQ(sensor->settings().cameras[0].offset, 36 - (kWizardBuild ? k.wizardDrop : k.monitorDrop))
        << "mean " << k.mean;
  }
}

class IntegPhaseTwoVariant : public adjust_test::AdjustFixture {
 protected:
  static constexpr int kCamera = 0;
  static constexpr int kX0 = 240, kX1 = 1359;
  void SetUp() override {
    AdjustFixture::SetUp();
    Connect(8);
    saved = Param(EPRM_INTEG_WIDTH, kCamera);
  }
  int saved = 0;
};

TEST_F(IntegPhaseTwoVariant, AStartPastTheMaximumIsTriedOnlyInTheWizardBuild) {
  sensor->traffic().clear();
  CIntegAdjustControl adjuster(device.get(), kCamera);
  // A level no window reaches (above 255 x 4) and no saturated share asked for.
  const CIntegAdjustControl::AdjustResult result = adjuster.Adjust(300, 200, 5, kX0, kX1, 1021, 0, 100);
  if (kWizardBuild) {
    EXPECT_EQ(result, CIntegAdjustControl::kNotReachable);
    EXPECT_EQ(Sent('G', kCamera), (std::vector<int>{300, 300, saved}));
  } else {
    EXPECT_EQ(result, CIntegAdjustControl::kAdjusted);
    EXPECT_EQ(Sent('G', kCamera), (std::vector<int>{300}));
  }
}

// The times of one camera's line events.
class LineTimes : public CMsgThrower {
 public:
  LineTimes(CTouchDevBase* device, int camera) : device_(device), camera_(camera) { Subscribe(); }
  ~LineTimes() override { Unsubscribe(); }
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    if (eventNumber == EBC_DEV_GOT_2D1D_LINES && IsFromDevice(device_, record) && record->camera == camera_)
      times.push_back(timeGetTime());
  }
  std::vector<DWORD> times;

 private:
  CTouchDevBase* device_;
  int camera_;
};

TEST_F(IntegPhaseTwoVariant, TheWizardBuildJudgesFourFreshLinesPerValueTheMonitorOne) {
  sensor->traffic().clear();
  LineTimes lines(device.get(), kCamera);
  CIntegAdjustControl adjuster(device.get(), kCamera);
  ASSERT_EQ(adjuster.Adjust(100, 200, 5, kX0, kX1, 150, 0, 100), CIntegAdjustControl::kAdjusted);
  ASSERT_EQ(Sent('G', kCamera), (std::vector<int>{100, 100}));
  std::uint64_t phaseTwoUs = 0;
  for (const auto& r : sensor->traffic().records())
    if (r.kind == sim::TrafficKind::SetFeature && r.packet[0] == 'G') phaseTwoUs = r.timeUs;
  // Lines that came after the value had settled, up to the judgement.
  const DWORD settled = static_cast<DWORD>(phaseTwoUs / 1000) + CIntegAdjustControl::kSettleMs;
  const auto afterSettling =
      std::count_if(lines.times.begin(), lines.times.end(), [&](DWORD t) { return t >= settled; });
  if (kWizardBuild) {
    EXPECT_GE(afterSettling, 4);
  } else {
    EXPECT_LE(afterSettling, 1);
  }
}

}  // namespace
