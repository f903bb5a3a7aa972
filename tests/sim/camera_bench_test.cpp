// The camera-module bench in front of a simulated camera: per-column dark levels in the lines and
// the 2D image, the diffuser's even light over every image row, and defective columns.
#include <cmath>
#include <vector>

#include "frame_decoder.h"
#include "sim_support.h"

namespace {

using sim_test::address;
using sim_test::decode;
using sim_test::layoutOf;
using sim_test::send;
using sim_test::SensorTest;

constexpr int kModel = 4;
constexpr int kCamera = 1;

std::uint8_t lo(int v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}
std::uint8_t hi(int v) {
  return static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// A dark level that wanders from column to column, as a real module's does.
std::vector<double> WavyDarkLevels(int pixels) {
  std::vector<double> levels(static_cast<std::size_t>(pixels));
  for (int p = 0; p < pixels; ++p) levels[static_cast<std::size_t>(p)] = 6 + (p * 7) % 11;
  return levels;
}

class CameraBench : public SensorTest {
 protected:
  void SetUp() override {
    SensorTest::SetUp();
    sensor_ = std::make_unique<sim::Sensor>(config(kModel));
    startStreaming(*sensor_);
  }
  void setGainAndOffset(int gain, int offset) {
    ASSERT_TRUE(send(*sensor_, {'E', address(kCamera), lo(gain), hi(gain)}));
    ASSERT_TRUE(send(*sensor_, {'F', address(kCamera), lo(offset), hi(offset)}));
  }
  void setLed(bool on) {
    ASSERT_TRUE(send(*sensor_, {'D', address(kCamera), static_cast<std::uint8_t>(on ? 0 : 1)}));
  }
  std::vector<std::uint8_t> line() { return decode(layoutOf(kModel), read(*sensor_)).lines[kCamera]; }
  // Every row of the camera's image, by its sensor row number (index 0 unused).
  std::vector<std::vector<std::uint8_t>> wholeImage() {
    const int rows = sensor_->model().rows;
    EXPECT_TRUE(send(*sensor_, {6, 1, 1, 0, static_cast<std::uint8_t>(rows), 0}));
    EXPECT_TRUE(send(*sensor_, {2, 4}));
    std::vector<std::vector<std::uint8_t>> image(static_cast<std::size_t>(rows) + 1);
    for (int k = 0; k < rows; ++k) {
      const auto frame = decode(layoutOf(kModel), read(*sensor_));
      const int row = frame.row[kCamera];
      if (row >= 1 && row <= rows) image[static_cast<std::size_t>(row)] = frame.lines[kCamera];
    }
    return image;
  }

  std::unique_ptr<sim::Sensor> sensor_;
};

TEST_F(CameraBench, TheDarkLineShowsEachColumnsOwnLevelRaisedByOffsetTimesGainOverSixteen) {
  const int pixels = sensor_->model().pixels;
  const std::vector<double> dark = WavyDarkLevels(pixels);
  sensor_->bench()[kCamera].darkLevels = dark;
  ASSERT_TRUE(send(*sensor_, {2, 3}));
  setLed(false);
  struct Case {
    int gain, offset;
  };
  for (const Case c : {Case{16, 36}, Case{16, -4}, Case{32, 10}, Case{8, -3}}) {
    SCOPED_TRACE(testing::Message() << "gain " << c.gain << " offset " << c.offset);
    setGainAndOffset(c.gain, c.offset);
    const std::vector<std::uint8_t> got = line();
    ASSERT_EQ(got.size(), dark.size());
    for (int p = 0; p < pixels; ++p) {
      const double expected =
          std::clamp(dark[static_cast<std::size_t>(p)] + c.offset * c.gain / 16.0, 0.0, 255.0);
      ASSERT_EQ(got[static_cast<std::size_t>(p)], static_cast<int>(std::round(expected))) << "pixel " << p;
    }
  }
  // The other camera keeps the model's own dark level, 8 + camera.
  ASSERT_TRUE(send(*sensor_, {'D', address(0), 1}));
  const auto other = decode(layoutOf(kModel), read(*sensor_)).lines[0];
  EXPECT_EQ(other[800], 8);
}

TEST_F(CameraBench, TheDiffuserLightsEveryImageRowAndDefectiveColumnsStandOutByTheirPercentage) {
  sim::CameraBench& bench = sensor_->bench()[kCamera];
  bench.flatLight = 100;
  bench.defects = {{300, 20}, {900, -25}, {901, 8}};
  const std::vector<double> dark = WavyDarkLevels(sensor_->model().pixels);
  bench.darkLevels = dark;
  // Rows far from the light line see only the dark level and the diffuser.
  const int farRow = 30;
  auto expected = [&](int column, double light) {
    double factor = 1.0;
    for (const auto& d : bench.defects)
      if (d.column == column) factor = 1.0 + d.percent / 100.0;
    return static_cast<int>(
        std::round(std::clamp((dark[static_cast<std::size_t>(column)] + light) * factor, 0.0, 255.0)));
  };
  const auto lit = wholeImage();
  ASSERT_EQ(lit[farRow].size(), dark.size());
  for (int column : {0, 299, 300, 301, 899, 900, 901, 1599})
    EXPECT_EQ(lit[farRow][static_cast<std::size_t>(column)], expected(column, 100)) << "column " << column;
  // Every image row is there and lit evenly away from the light line.
  for (int row : {1, 60, 200, 254})
    EXPECT_EQ(lit[static_cast<std::size_t>(row)][1000], expected(1000, 100)) << row;

  // With the LED off only the dark level is left, defects and all.
  setLed(false);
  const auto darkImage = wholeImage();
  for (int column : {299, 300, 900})
    EXPECT_EQ(darkImage[farRow][static_cast<std::size_t>(column)], expected(column, 0))
        << "column " << column;
  // The camera lines themselves have no defects: the bench's defects are the image sensor's columns.
  ASSERT_TRUE(send(*sensor_, {2, 3}));
  EXPECT_EQ(line()[300], static_cast<int>(std::round(dark[300])));
}

}  // namespace
