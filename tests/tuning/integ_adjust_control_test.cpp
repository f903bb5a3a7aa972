// The integration adjuster on a simulated four-camera sensor polled every 10 ms: the values it
// tries, where it stops, what it announces and what it puts back. Whether a window saturates or
// reaches the level is read from the sensor's own lines, not from the adjuster's statistics.
#include "tuning/integ_adjust_control.h"

#include <algorithm>

#include "support/adjust_support.h"

namespace {

constexpr int kCamera = 1;
// The wizard's window on a 1600-pixel line and its level for mlvl 100.
constexpr int kX0 = 1600 * 15 / 100;
constexpr int kX1 = 1600 - 1 - kX0;
constexpr int kLevel = 150;

class Thrower : public CMsgThrower {};

class IntegAdjust : public adjust_test::AdjustFixture {
 protected:
  void SetUp() override {
    AdjustFixture::SetUp();
    Connect(8);
    saved = Param(EPRM_INTEG_WIDTH, kCamera);
    sensor->traffic().clear();
  }

  struct Window {
    int saturated;  // samples of 254 or 255
    int darkest;    // sample
  };
  // The camera's window at an integration width, from the next line the sensor sends.
  Window WindowAt(int integ) {
    device->SetParamCam(integ, EPRM_INTEG_WIDTH, kCamera);
    session.advance(50);
    const BYTE* line = device->GetWaveBuffer(kCamera);
    Window w{0, 255};
    for (int x = kX0; x <= kX1; ++x) {
      if (line[x] >= 254) ++w.saturated;
      w.darkest = std::min<int>(w.darkest, line[x]);
    }
    return w;
  }
  static std::vector<int> Steps(int from, int to) {
    std::vector<int> values;
    for (int v = from; v <= to; v += 5) values.push_back(v);
    return values;
  }

  int saved = 0;
};

TEST_F(IntegAdjust, StopsAtTheFirstSaturatingValueWhoseWindowReachesTheLevel) {
  adjust_test::LineWatcher events(device.get(), kCamera);
  int found = 0;
  {
    CIntegAdjustControl adjuster(device.get(), kCamera);
    ASSERT_EQ(adjuster.Adjust(50, 200, 5, kX0, kX1, kLevel, 1, 100), CIntegAdjustControl::kAdjusted);
    found = Param(EPRM_INTEG_WIDTH, kCamera);
  }
  EXPECT_EQ(sensor->settings().cameras[kCamera].integWidth, found);

  // Phase 1 raised it 5 at a time from 50 to the first value with a saturated pixel; phase 2 set it
  // once more and found the level reached.
  std::vector<int> expected{50};
  for (int v : Steps(50, found)) expected.push_back(v);
  expected.push_back(found);
  EXPECT_EQ(Sent('G', kCamera), expected);
  ASSERT_EQ(events.paramsUpdated.size(), 1u);
  EXPECT_EQ(events.paramsUpdated[0].device, device.get());
  EXPECT_EQ(events.paramsUpdated[0].camera, kCamera);

  const Window at = WindowAt(found), before = WindowAt(found - 5);
  EXPECT_GE(at.saturated, 1);
  EXPECT_GE(at.darkest * 4, kLevel);
  EXPECT_EQ(before.saturated, 0);
}

TEST_F(IntegAdjust, WithoutASaturatedShareItStartsAtTheRoundedStartAndAnnouncesNothing) {
  struct Case {
    int start;
    int first;
  };
  for (const Case& k : {Case{52, 50}, Case{3, 5}, Case{100, 100}}) {
    adjust_test::LineWatcher events(device.get(), kCamera);
    sensor->traffic().clear();
    CIntegAdjustControl adjuster(device.get(), kCamera);
    EXPECT_EQ(adjuster.Adjust(k.start, 200, 5, kX0, kX1, kLevel, 0, 100), CIntegAdjustControl::kAdjusted);
    const std::vector<int> sent = Sent('G', kCamera);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], k.first) << k.start;
    EXPECT_EQ(sent[1], k.first) << k.start;
    EXPECT_TRUE(events.paramsUpdated.empty());
    // The value it stopped at is the first one whose window reaches the level.
    const int found = Param(EPRM_INTEG_WIDTH, kCamera);
    EXPECT_EQ(sent.back(), found);
    EXPECT_GE(WindowAt(found).darkest * 4, kLevel) << k.start;
    if (found > k.first) {
      EXPECT_LT(WindowAt(found - 5).darkest * 4, kLevel) << k.start;
    }
  }
}

TEST_F(IntegAdjust, ACameraThatNeverSaturatesTriesEveryValueThenRestores) {
  sensor->faults().sampleCeiling[kCamera] = 253;
  adjust_test::LineWatcher events(device.get(), kCamera);
  CIntegAdjustControl adjuster(device.get(), kCamera);
  EXPECT_EQ(adjuster.Adjust(50, 200, 5, kX0, kX1, kLevel, 1, 100), CIntegAdjustControl::kNotReachable);
  std::vector<int> expected{50};
  for (int v : Steps(50, 200)) expected.push_back(v);
  expected.push_back(saved);
  EXPECT_EQ(Sent('G', kCamera), expected);
  EXPECT_EQ(sensor->settings().cameras[kCamera].integWidth, saved);
  EXPECT_TRUE(events.paramsUpdated.empty());
}

TEST_F(IntegAdjust, AWindowThatSaturatesBeforeReachingTheLevelGivesUpBeforeTheMaximum) {
  // The darkest pixel must reach 1000 (a sample of 250), but a tenth of the window saturated ends
  // the search.
  CIntegAdjustControl adjuster(device.get(), kCamera);
  EXPECT_EQ(adjuster.Adjust(50, 200, 5, kX0, kX1, 1000, 1, 10), CIntegAdjustControl::kNotReachable);
  const std::vector<int> sent = Sent('G', kCamera);
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.back(), saved);
  const int last = sent[sent.size() - 2];
  EXPECT_LT(last, 200);
  EXPECT_EQ(sensor->settings().cameras[kCamera].integWidth, saved);
  const int tenth = ((kX1 - kX0 + 1) * 10 + 50) / 100;
  EXPECT_GE(WindowAt(last).saturated, tenth);
  EXPECT_LT(WindowAt(last - 5).saturated, tenth);
}

TEST_F(IntegAdjust, NoLineOfItsCameraWithinASecondGivesTwoAndRestores) {
  sensor->faults().noFrames = true;
  // Lines of another camera and of another device arrive meanwhile; they do not count.
  Thrower thrower;
  session.later([&] {
    BroadcastEvent record;
    record.device = device.get();
    record.camera = 0;
    thrower.Throw(EBC_DEV_GOT_2D1D_LINES, &record);
    record.device = reinterpret_cast<CTouchDevBase*>(&thrower);
    record.camera = kCamera;
    thrower.Throw(EBC_DEV_GOT_2D1D_LINES, &record);
  });
  const DWORD start = timeGetTime();
  CIntegAdjustControl adjuster(device.get(), kCamera);
  EXPECT_EQ(adjuster.Adjust(50, 200, 5, kX0, kX1, kLevel, 1, 100), CIntegAdjustControl::kNoLine);
  EXPECT_GE(timeGetTime() - start, CIntegAdjustControl::kSettleMs * 2 + CIntegAdjustControl::kLineWaitMs);
  EXPECT_EQ(Sent('G', kCamera), (std::vector<int>{50, 50, saved}));
  EXPECT_EQ(sensor->settings().cameras[kCamera].integWidth, saved);
}

TEST_F(IntegAdjust, RestoreWritesOnlyWhatAdjustSaved) {
  {
    CIntegAdjustControl adjuster(device.get(), kCamera);
    adjuster.Restore();
  }
  EXPECT_TRUE(Sent('G', kCamera).empty());

  // A successful run keeps its value until the caller restores it.
  CIntegAdjustControl adjuster(device.get(), kCamera);
  ASSERT_EQ(adjuster.Adjust(50, 200, 5, kX0, kX1, kLevel, 1, 100), CIntegAdjustControl::kAdjusted);
  ASSERT_NE(Param(EPRM_INTEG_WIDTH, kCamera), saved);
  adjuster.Restore();
  EXPECT_EQ(Sent('G', kCamera).back(), saved);
  EXPECT_EQ(sensor->settings().cameras[kCamera].integWidth, saved);
}

TEST(IntegAdjustResult, PrintsItsNameAndNumber) {
  EXPECT_EQ(::testing::PrintToString(CIntegAdjustControl::kNoLine), "kNoLine (2)");
  EXPECT_STREQ(IntegAdjustResultName(static_cast<CIntegAdjustControl::AdjustResult>(7)), "?");
}

}  // namespace
