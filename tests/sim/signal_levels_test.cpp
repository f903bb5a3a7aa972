// What a camera's lines do as its capture settings change, seen through the frames alone: with the
// light lines off a line is a flat dark measurement whose level moves with offset and gain the
// way the host's offset adjustment expects, the lit line brightens with the integration width
// until its samples saturate, and the sample faults spoil either on purpose.
#include <algorithm>
#include <numeric>
#include <optional>

#include "frame_decoder.h"
#include "sim_support.h"

namespace {

using sim_test::address;
using sim_test::send;

constexpr int kSaturated = 254;  // a sample of 254 or 255 reads as saturated (x 4 above 1012)

// The host's offset step for a dark mean measured at gain 16: the offset that brings the dark
// level to 4 (4 x mean - 16 = 0), in integers truncating toward zero.
int correctedOffset(int offset, int mean) {
  return offset - (4 * mean - 16) * 4 / 16;
}

class SignalLevels : public sim_test::SensorTest {
 protected:
  void SetUp() override {
    SensorTest::SetUp();
    sensor_.emplace(config(model_));
    startStreaming(*sensor_);
    ASSERT_TRUE(send(*sensor_, {2, 3}));
  }

  void setWord(std::uint8_t code, int camera, int value) {
    const auto v = static_cast<std::uint16_t>(value);
    ASSERT_TRUE(send(*sensor_, {code, address(camera), static_cast<std::uint8_t>(v & 0xFF),
                                static_cast<std::uint8_t>(v >> 8), 0, 0, 0, 0}));
  }
  void lightsOff() {
    for (int c = 0; c < sensor_->model().cameras; ++c)
      ASSERT_TRUE(send(*sensor_, {'D', address(c), 1, 0, 0, 0, 0, 0}));
  }
  std::vector<std::uint8_t> line(int camera) {
    const auto decoded = sim_test::decode(sim_test::layoutOf(model_), read(*sensor_));
    return decoded.lines[static_cast<std::size_t>(camera)];
  }
  // The mean as the host rounds it: half up.
  static int mean(const std::vector<std::uint8_t>& samples) {
    const int sum = std::accumulate(samples.begin(), samples.end(), 0);
    const int n = static_cast<int>(samples.size());
    return (n / 2 + sum) / n;
  }
  // Saturated samples between 15 % and 85 % of the line, the window the integration adjustment
  // judges.
  static int saturatedInWindow(const std::vector<std::uint8_t>& samples) {
    const int w = static_cast<int>(samples.size());
    const int x0 = w * 15 / 100;
    return static_cast<int>(std::count_if(samples.begin() + x0, samples.end() - x0,
                                          [](std::uint8_t v) { return v >= kSaturated; }));
  }
  int offsetMax() const { return sensor_->model().limit(2)->max; }

  // Measured at the offset's maximum and gain 16, corrected once, measured again: level 4.
  void expectOneOffsetStepReachesTheTarget() {
    for (int c = 0; c < sensor_->model().cameras; ++c) {
      setWord('E', c, 16);
      setWord('F', c, offsetMax());
      const auto dark = line(c);
      EXPECT_EQ(*std::min_element(dark.begin(), dark.end()), *std::max_element(dark.begin(), dark.end()))
          << "camera " << c << ": a dark line is flat";
      const int corrected = correctedOffset(offsetMax(), mean(dark));
      EXPECT_LE(corrected, offsetMax()) << c;
      EXPECT_GE(corrected, -60) << c;
      setWord('F', c, corrected);
      EXPECT_EQ(mean(line(c)), 4) << "camera " << c << " at offset " << corrected;
    }
  }

  int model_ = 8;
  std::optional<sim::Sensor> sensor_;
};

class SignalLevelsModel4 : public SignalLevels {
 protected:
  SignalLevelsModel4() { model_ = 4; }
};

TEST_F(SignalLevels, OneOffsetStepBringsEveryDarkLineToTheTargetLevel) {
  lightsOff();
  expectOneOffsetStepReachesTheTarget();
}

TEST_F(SignalLevelsModel4, OneOffsetStepBringsEveryDarkLineToTheTargetLevel) {
  lightsOff();
  expectOneOffsetStepReachesTheTarget();
}

TEST_F(SignalLevels, TheDarkLevelMovesByGainOverSixteenPerOffsetUnit) {
  lightsOff();
  struct Case {
    int gain;
    int offsetStep;
    int meanStep;
  };
  for (const Case& k : {Case{16, 5, 5}, Case{32, 3, 6}, Case{8, 4, 2}}) {
    setWord('E', 0, k.gain);
    setWord('F', 0, 0);
    const int before = mean(line(0));
    setWord('F', 0, k.offsetStep);
    EXPECT_EQ(mean(line(0)) - before, k.meanStep) << "gain " << k.gain;
  }
}

TEST_F(SignalLevelsModel4, ASampleShiftDrivesTheDarkMeasurementOutOfTheOffsetRange) {
  lightsOff();
  setWord('E', 0, 16);
  setWord('F', 0, offsetMax());

  // Too dark: the step would raise the offset past its maximum.
  sensor_->faults().sampleShift[0] = -60;
  EXPECT_GT(correctedOffset(offsetMax(), mean(line(0))), offsetMax());

  // Too bright: below -60, and again at every later measurement.
  sensor_->faults().sampleShift[0] = 70;
  for (int measurement = 0; measurement < 3; ++measurement)
    EXPECT_LT(correctedOffset(offsetMax(), mean(line(0))), -60) << measurement;

  // Camera 1 is untouched.
  const int other = correctedOffset(offsetMax(), mean(line(1)));
  EXPECT_LE(other, offsetMax());
  EXPECT_GE(other, -60);
}

TEST_F(SignalLevels, BrightnessRisesWithIntegrationUntilTheWindowSaturates) {
  int previousMax = 0, previousSaturated = 0;
  int firstSaturating = 0;
  for (int integ = 50; integ <= 300; integ += 10) {
    setWord('G', 0, integ);
    const auto lit = line(0);
    const int brightest = *std::max_element(lit.begin(), lit.end());
    const int saturated = saturatedInWindow(lit);
    EXPECT_GE(brightest, previousMax) << integ;
    EXPECT_GE(saturated, previousSaturated) << integ;
    if (saturated > 0 && firstSaturating == 0) firstSaturating = integ;
    previousMax = brightest;
    previousSaturated = saturated;
  }
  EXPECT_GT(firstSaturating, 50) << "the power-on light must leave room to adjust";
  EXPECT_LT(firstSaturating, 200) << "the usual adjustment range reaches saturation";
  EXPECT_EQ(previousMax, 255);
  const int window = 1600 - 2 * (1600 * 15 / 100);
  EXPECT_EQ(previousSaturated, window) << "at the longest integration the whole window saturates";
}

TEST_F(SignalLevels, ASampleCeilingKeepsOneCameraFromEverSaturating) {
  sensor_->faults().sampleCeiling[1] = 253;
  for (int c = 0; c < 4; ++c) {
    setWord('E', c, 64);
    setWord('G', c, 300);
  }
  const auto decoded = sim_test::decode(sim_test::layoutOf(8), read(*sensor_));
  for (int c = 0; c < 4; ++c) {
    const auto& lit = decoded.lines[static_cast<std::size_t>(c)];
    EXPECT_EQ(saturatedInWindow(lit) == 0, c == 1) << c;
  }
  EXPECT_EQ(*std::max_element(decoded.lines[1].begin(), decoded.lines[1].end()), 253);
}

}  // namespace
