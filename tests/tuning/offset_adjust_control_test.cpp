// The offset adjuster on simulated sensors with their light lines off: where it leaves offset and
// gain, when it measures again, and how it gives up. The dark level a camera shows is set through
// the sensor's sample shift, measured first, so the expected numbers do not lean on the sensor's
// own dark-level formula.
#include "support/adjust_support.h"

namespace {

using adjust_test::Fed;

class OffsetAdjust : public adjust_test::AdjustFixture {
 protected:
  void ConnectDark(int model) {
    Connect(model);
    device->SetLedOn(0);
    session.advance(50);
    device->GetParamInfo(EPRM_OFFSET, offsetRow);
    device->GetParamInfo(EPRM_GAIN, gainRow);
  }
  ParamLimit offsetRow{}, gainRow{};
};

class OffsetAdjustModels : public OffsetAdjust, public ::testing::WithParamInterface<int> {};

TEST_P(OffsetAdjustModels, BringsEveryCameraToTheDarkTarget) {
  const int model = GetParam();
  ConnectDark(model);
  const int savedGain = Param(EPRM_GAIN, 0);
  for (int camera = 0; camera < device->GetCameraCount(); ++camera) {
    COffsetAdjustControl adjuster(device.get(), camera);
    ASSERT_EQ(adjuster.Start(), COffsetAdjustControl::kStarted);
    const std::vector<Fed> fed = Feed(adjuster, camera, COffsetAdjustControl::kKeepSavedGain);
    ASSERT_EQ(fed.back().result, COffsetAdjustControl::kDone) << camera;
    EXPECT_GT(fed.back().atMs, COffsetAdjustControl::kFirstWaitMs);
    EXPECT_LE(fed.back().atMs, COffsetAdjustControl::kFirstWaitMs + 50);

    // The sensor took both values, and at gain 16 the new offset gives the dark level 4.
    const sim::SensorSettings settings = sensor->settings();
    const sim::CameraSettings& taken = settings.cameras[static_cast<std::size_t>(camera)];
    EXPECT_EQ(taken.offset, Param(EPRM_OFFSET, camera));
    EXPECT_EQ(taken.gain, Param(EPRM_GAIN, camera));
    if (model == 6 || model == 8)
      EXPECT_EQ(taken.gain, savedGain) << camera;
    else
      EXPECT_EQ(taken.gain, 4080 / (taken.offset + 219) + 1) << camera;
    EXPECT_EQ(DarkMean(camera, taken.offset, 16), 4) << camera;
  }
}

INSTANTIATE_TEST_SUITE_P(Supported, OffsetAdjustModels, ::testing::Values(4, 5, 6, 8));

TEST_F(OffsetAdjust, ModelFourTakesItsGainFromTheNewOffset) {
  // Dark means of 4 and 100 at the measuring settings leave the offset at 36 and at -60.
  struct Case {
    int mean;
    int offset;
    int gain;
  };
  ConnectDark(4);
  ASSERT_EQ(offsetRow.max, 36);
  for (const Case& k : {Case{4, 36, 17}, Case{100, -60, 26}}) {
    SetDarkMeanAtMeasuringSettings(0, k.mean);
    COffsetAdjustControl adjuster(device.get(), 0);
    ASSERT_EQ(adjuster.Start(), COffsetAdjustControl::kStarted);
    EXPECT_EQ(Feed(adjuster, 0, 30).back().result, COffsetAdjustControl::kDone);  // no override on model 4
    EXPECT_EQ(sensor->settings().cameras[0].offset, k.offset) << k.mean;
    EXPECT_EQ(sensor->settings().cameras[0].gain, k.gain) << k.mean;
  }
}

TEST_F(OffsetAdjust, ModelEightTakesTheGainOverrideWithinItsRowOrKeepsItsGain) {
  ConnectDark(8);
  const int savedGain = Param(EPRM_GAIN, 2);
  ASSERT_NE(savedGain, 16);
  struct Case {
    int override;
    int gain;
  };
  for (const Case& k : {Case{COffsetAdjustControl::kKeepSavedGain, savedGain}, Case{30, 30},
                        Case{gainRow.max + 100, gainRow.max}, Case{-5, gainRow.min}}) {
    COffsetAdjustControl adjuster(device.get(), 2);
    ASSERT_EQ(adjuster.Start(), COffsetAdjustControl::kStarted);
    EXPECT_EQ(Param(EPRM_GAIN, 2), 16);
    EXPECT_EQ(Feed(adjuster, 2, k.override).back().result, COffsetAdjustControl::kDone);
    EXPECT_EQ(sensor->settings().cameras[2].gain, k.gain) << k.override;
    // Each run starts from the gain the last one left.
    device->SetParamCam(savedGain, EPRM_GAIN, 2);
  }
}

TEST_F(OffsetAdjust, ADarkLevelBelowTheTargetFailsAtOnceAndRestores) {
  ConnectDark(8);
  device->SetParamCam(-7, EPRM_OFFSET, 1);
  device->SetParamCam(25, EPRM_GAIN, 1);
  // A mean of 3 would raise the offset above its maximum.
  SetDarkMeanAtMeasuringSettings(1, 3);
  sensor->traffic().clear();
  COffsetAdjustControl adjuster(device.get(), 1);
  ASSERT_EQ(adjuster.Start(), COffsetAdjustControl::kStarted);
  const std::vector<Fed> fed = Feed(adjuster, 1, COffsetAdjustControl::kKeepSavedGain);
  ASSERT_EQ(fed.back().result, COffsetAdjustControl::kFailed);
  EXPECT_LE(fed.back().atMs, COffsetAdjustControl::kFirstWaitMs + 50);
  EXPECT_EQ(Sent('F', 1), (std::vector<int>{offsetRow.max, -7}));
  EXPECT_EQ(Sent('E', 1), (std::vector<int>{16, 25}));
  EXPECT_EQ(sensor->settings().cameras[1].offset, -7);
  EXPECT_EQ(sensor->settings().cameras[1].gain, 25);
}

TEST_F(OffsetAdjust, AnOffsetBelowSixtyIsMeasuredAgainEvery200msAndTheThirdFails) {
  ConnectDark(4);
  // A mean of 101 gives 36 - (404 - 16) x 4 / 16 = -61.
  SetDarkMeanAtMeasuringSettings(0, 101);
  const int savedOffset = Param(EPRM_OFFSET, 0), savedGain = Param(EPRM_GAIN, 0);
  sensor->traffic().clear();
  COffsetAdjustControl adjuster(device.get(), 0);
  ASSERT_EQ(adjuster.Start(), COffsetAdjustControl::kStarted);
  const std::vector<Fed> fed = Feed(adjuster, 0, COffsetAdjustControl::kKeepSavedGain);
  ASSERT_EQ(fed.size(), 2u);
  EXPECT_EQ(fed[0].result, COffsetAdjustControl::kWaiting);
  EXPECT_EQ(fed[1].result, COffsetAdjustControl::kFailed);
  const DWORD third = COffsetAdjustControl::kFirstWaitMs + 2 * COffsetAdjustControl::kRetryWaitMs;
  EXPECT_GT(fed[1].atMs, third);
  EXPECT_LE(fed[1].atMs, third + 50);
  // -61 never reached the sensor; its own values came back.
  EXPECT_EQ(Sent('F', 0), (std::vector<int>{36, savedOffset}));
  EXPECT_EQ(Sent('E', 0), (std::vector<int>{16, savedGain}));
}

TEST_F(OffsetAdjust, ARetryThatMeasuresWithinRangeFinishes) {
  ConnectDark(4);
  SetDarkMeanAtMeasuringSettings(0, 101);
  COffsetAdjustControl adjuster(device.get(), 0);
  ASSERT_EQ(adjuster.Start(), COffsetAdjustControl::kStarted);
  std::vector<Fed> fed = Feed(adjuster, 0, COffsetAdjustControl::kKeepSavedGain, 720);
  ASSERT_EQ(fed.back().result, COffsetAdjustControl::kWaiting);
  // After the first measurement the dark level settles to a mean of 10.
  sensor->faults().sampleShift[0] -= 91;
  fed = Feed(adjuster, 0, COffsetAdjustControl::kKeepSavedGain);
  ASSERT_EQ(fed.back().result, COffsetAdjustControl::kDone);
  EXPECT_LE(fed.back().atMs, COffsetAdjustControl::kRetryWaitMs + 50);
  EXPECT_EQ(sensor->settings().cameras[0].offset, 36 - 6);
}

class OffsetAdjustOtherModels : public OffsetAdjust, public ::testing::WithParamInterface<int> {};

TEST_P(OffsetAdjustOtherModels, DoNotStartAndStepNeedsAStart) {
  Connect(GetParam());
  sensor->traffic().clear();
  COffsetAdjustControl adjuster(device.get(), 0);
  EXPECT_EQ(adjuster.Start(), COffsetAdjustControl::kModelNotSupported);
  EXPECT_TRUE(Sent('F', 0).empty());
  EXPECT_TRUE(Sent('E', 0).empty());
  EXPECT_EQ(adjuster.Step(device->GetWaveBuffer(0), COffsetAdjustControl::kKeepSavedGain),
            COffsetAdjustControl::kNotStarted);
}

INSTANTIATE_TEST_SUITE_P(Unsupported, OffsetAdjustOtherModels, ::testing::Values(1, 2, 3, 7));

}  // namespace
