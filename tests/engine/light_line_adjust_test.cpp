// The light-line auto-adjust: the row table's rounding, and a synthetic image with a tilted
// bright band whose position the coarse phase must find again.
#include "engine/light_line_adjust.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Builds a sensor of 50 segments of 32 pixels, which covers the 1600-pixel line exactly (50 × 32 =
// 1600); `points` sets how many control rows the line model uses.
SensorSpec Model(int points) {
  SensorSpec spec{};
  spec.lightLinePoints = points;
  spec.pixelsPerLine = 1600;
  spec.imageRows = 120;
  spec.segmentWidth = 32;
  spec.segmentCount = 50;
  return spec;
}

// Row of the light line at segment s for control rows at segments 0, peakseg, 49.
double TrueRow(double vpos, const double* shift, int peakseg, double s) {
  // Linear between the control rows at segment 0 and `peakseg`, then on to segment 49. For
  // example, vpos 60, shift {-4, 0, 0}, peakseg 24 and s = 12 give 60 - 4 + 4 × 12 / 24 = 58.
  if (s <= peakseg) return vpos + shift[0] + (shift[1] - shift[0]) * s / peakseg;
  return vpos + shift[1] + (shift[2] - shift[1]) * (s - peakseg) / (49 - peakseg);
}

class LightLineAdjust : public ::testing::Test {
 protected:
  // The engine is reset and handed `stats_` before each test, and reset again after it, so no
  // sequence state carries from one test to the next.
  void SetUp() override {
    AdjResetEngine();
    AdjSetWorkBuffer(stats_.data(), static_cast<int>(stats_.size()));
  }
  void TearDown() override { AdjResetEngine(); }

  // A band 1.5 rows wide (Gaussian), peak 200 over a background of 10.
  void DrawBand(double vpos, const double* shift, int peakseg) {
    image_.assign(120 * 1600, 10);
    for (int x = 0; x < 1600; ++x) {
      // The term (x + 0.5) / 32 - 0.5 maps each pixel column to a segment coordinate. The middle
      // of segment s's 32 columns lands on s, which lines the drawn band up with how TrueRow is
      // checked per segment.
      const double centre = TrueRow(vpos, shift, peakseg, (x + 0.5) / 32.0 - 0.5);
      for (int r = 0; r < 120; ++r) {
        const double d = (r - centre) / 1.5;
        // This is a Gaussian with sigma 1.5 rows and its 200 peak on `centre`. The cast truncates,
        // so the background stays at 10.
        image_[r * 1600 + x] = static_cast<std::uint8_t>(10 + 190 * std::exp(-0.5 * d * d));
      }
    }
    AdjSetImage(image_.data(), 120, 1600);
  }

  // Returns 0 when the engine reports the sequence done and 1 when a step fails. It also returns
  // 1, and fails the test, if 1000 steps pass without an end.
  int RunSequence(int sequence, AdjLineRecord& record, AdjRowTable& table) {
    AdjStartSequence(sequence, 0, record);
    AdjBandPair band[kAdjSegments] = {};
    for (int i = 0; i < 1000; ++i) {
      int done = 0;
      if (AdjStep(spec_, &done, record, window_, table, band) == 1) return 1;
      if (done != 0) return 0;
    }
    ADD_FAILURE() << "the sequence never ended";
    return 1;
  }

  SensorSpec spec_ = Model(3);
  AdjWindow window_{40, 1560, 64};
  std::vector<std::uint8_t> stats_ = std::vector<std::uint8_t>(kAdjStatsSize);
  std::vector<std::uint8_t> image_;
};

// Expected values: lift = 3 lifts the lowest shift (-3) to zero, so base = 100 - 3 = 97. The
// offsets are shift + lift: 0, 3 and 5.
TEST_F(LightLineAdjust, RowTableLiftsNegativeShiftsAndRoundsTheRamps) {
  AdjLineRecord r{};
  r.vpos = 100;
  r.peakseg = 24;
  r.shift[0] = -3, r.shift[1] = 0, r.shift[2] = 2;
  AdjRowTable t{};
  ASSERT_EQ(AdjBuildRowTable(spec_, r, t), 0);
  EXPECT_EQ(t.lift, 3);
  EXPECT_EQ(t.base, 97);
  EXPECT_EQ(t.offset[0], 0);
  EXPECT_EQ(t.offset[24], 3);
  EXPECT_EQ(t.offset[49], 5);

  r.shift[0] = 5, r.shift[1] = 2, r.shift[2] = 2;
  r.peakseg = 3;
  ASSERT_EQ(AdjBuildRowTable(spec_, r, t), 0);
  EXPECT_EQ(t.lift, 0);
  EXPECT_EQ((std::vector<int>{t.offset[0], t.offset[1], t.offset[2], t.offset[3]}),
            (std::vector<int>{5, 3, 2, 2}));
  r.shift[0] = 2, r.shift[1] = 5;
  ASSERT_EQ(AdjBuildRowTable(spec_, r, t), 0);
  EXPECT_EQ((std::vector<int>{t.offset[0], t.offset[1], t.offset[2], t.offset[3]}),
            (std::vector<int>{2, 3, 4, 5}));

  // Five control points are refused by AdjBuildRowTable and two by AdjApplyLineModel. Four points
  // add a second peak at `peakseg2`.
  EXPECT_EQ(AdjBuildRowTable(Model(5), r, t), 1);
  EXPECT_EQ(AdjApplyLineModel(Model(2), r, window_, t), 1);
  AdjLineRecord four{};
  four.vpos = 50, four.peakseg = 10, four.peakseg2 = 30;
  four.shift[0] = 0, four.shift[1] = 4, four.shift[2] = -4, four.shift[3] = 0;
  ASSERT_EQ(AdjApplyLineModel(Model(4), four, window_, t), 0);
  // Four-point case: the lowest shift -4 gives lift 4. The offsets are shift + 4: 4 + 4 = 8 at
  // segment 10, -4 + 4 = 0 at 30, and 0 + 4 = 4 at 49.
  EXPECT_EQ(t.lift, 4);
  EXPECT_EQ(t.offset[10], 8);
  EXPECT_EQ(t.offset[30], 0);
  EXPECT_EQ(t.offset[49], 4);
}

TEST_F(LightLineAdjust, CoarsePhaseFindsATiltedBand) {
  struct Case {
    double vpos;
    double shift[3];
    int peakseg;
  };
  // One arm of each band tilts, the other lies flat on vpos, which makes vpos its brightest row.
  const Case cases[] = {{60, {-4, 0, 0}, 24}, {45, {0, 0, 5}, 20}, {70, {3, 0, 0}, 30}, {52, {0, 0, -6}, 12}};
  for (const Case& c : cases) {
    DrawBand(c.vpos, c.shift, c.peakseg);
    AdjLineRecord r{};
    // Starting 12 rows away means the coarse phase must search for the band rather than confirm
    // the row it was given.
    r.vpos = static_cast<std::int16_t>(c.vpos - 12);  // the record starts off the line
    r.peakseg = static_cast<std::uint8_t>(c.peakseg);
    AdjRowTable t{};
    ASSERT_EQ(RunSequence(2, r, t), 0) << c.vpos;
    int bright = 0;
    ASSERT_EQ(AdjGetScanResult(&bright), 1);
    EXPECT_EQ(bright, r.vpos);
    EXPECT_NEAR(r.vpos, c.vpos, 1);
    // The control rows and the table's path follow the band within one row.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.vpos + r.shift[k], c.vpos + c.shift[k], 1) << "control " << k;
    // The end segments 0, 1, 48 and 49 are left unchecked, and the table gets a looser 1.5-row
    // tolerance than the control rows.
    for (int s = 2; s < 48; ++s) {
      EXPECT_NEAR(t.base + t.offset[s], TrueRow(c.vpos, c.shift, c.peakseg, s), 1.5) << "segment " << s;
    }
  }
}

TEST_F(LightLineAdjust, NoBandFailsTheCoarsePhaseAndTheSequence) {
  image_.assign(120 * 1600, 30);
  AdjSetImage(image_.data(), 120, 1600);
  AdjLineRecord r{};
  r.vpos = 60, r.peakseg = 24, r.shift[0] = 1;
  const AdjLineRecord before = r;
  AdjRowTable t{};
  EXPECT_EQ(RunSequence(2, r, t), 1);
  int row = -1;
  EXPECT_EQ(AdjGetScanResult(&row), 0);
  EXPECT_EQ(r.vpos, before.vpos);
  EXPECT_EQ(r.shift[0], 1);
  // All shifts are non-negative, so lift is 0 and the base equals the unchanged vpos of 60.
  EXPECT_EQ(t.base, 60) << "the caller's table is rebuilt from its own record";
  int done = 0;
  EXPECT_EQ(AdjStep(spec_, &done, r, window_, t, nullptr), 1) << "nothing left to step";
}

TEST_F(LightLineAdjust, SteppingBeforeAnySequenceFails) {
  AdjLineRecord r{};
  AdjRowTable t{};
  int done = 5;
  EXPECT_EQ(AdjStep(spec_, &done, r, window_, t, nullptr), 1);
  // `done` is cleared to 0 even when the step fails with no sequence started.
  EXPECT_EQ(done, 0);
}

TEST_F(LightLineAdjust, RefineMovesToTheBrighterRowsOnceAndKeepsAGoodRecord) {
  const double flat[3] = {0, 0, 0};
  DrawBand(61, flat, 24);
  // Steps at most 20 times, stopping once `done` is set or a step returns nonzero; that return
  // code is passed back.
  auto refine = [&](AdjLineRecord& r, AdjRowTable& t, int& start, int& done) {
    int code = 0;
    done = 0;
    for (int i = 0; i < 20 && done == 0 && code == 0; ++i)
      code = AdjStepRefine(spec_, 0, &start, &done, r, window_, t);
    return code;
  };
  AdjLineRecord r{};
  r.vpos = 60, r.peakseg = 24;
  AdjRowTable t{};
  AdjBuildRowTable(spec_, r, t);
  int start = 1;
  int done = 0;
  ASSERT_EQ(refine(r, t, start, done), 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(start, 0);
  // The band is drawn at row 61 while the record starts at 60, so every offset sits one row low.
  EXPECT_EQ(r.vpos, 61) << "the offsets that all moved down one row became the base row";
  EXPECT_EQ(r.shift[0], 0);
  EXPECT_EQ(r.shift[2], 0);
  EXPECT_EQ(t.base, 61);
  EXPECT_EQ(AdjStepRefine(spec_, 0, &start, &done, r, window_, t), 1) << "later refines find the engine idle";

  start = 1;  // a new run: the record is right, so nothing changes
  ASSERT_EQ(refine(r, t, start, done), 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(r.vpos, 61);
}

TEST_F(LightLineAdjust, FineSequenceOnAGoodRecordEndsWithIt) {
  const double flat[3] = {0, 0, 0};
  DrawBand(60, flat, 24);
  AdjLineRecord r{};
  r.vpos = 60, r.peakseg = 24;
  AdjRowTable t{};
  ASSERT_EQ(RunSequence(3, r, t), 0);
  EXPECT_EQ(r.vpos, 60);
  EXPECT_EQ(t.base, 60);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(r.shift[k], 0);
}

TEST_F(LightLineAdjust, WindowPastTheLineEndsAtItsLastPixel) {
  image_.assign(120 * 1600, 0);
  // Only the last pixel column (1599) is lit, with 77. Segment 49 (columns 1568..1599) sees it
  // only if reading runs to the line's end.
  for (int r = 0; r < 120; ++r) image_[r * 1600 + 1599] = 77;
  AdjSetImage(image_.data(), 120, 1600);
  // This window reaches column 1600, one past the last pixel.
  window_ = {0, 1600, 64};
  AdjLineRecord r{};
  r.vpos = 60, r.peakseg = 24;
  AdjStartSequence(3, 0, r);  // fine: captures rows 58..62
  AdjRowTable t{};
  int done = 0;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(AdjStep(spec_, &done, r, window_, t, nullptr), 0);
  // The work buffer is read as rows of kAdjSegments entries, one row per step. Index [49] is the
  // last segment.
  const auto* stats = reinterpret_cast<const AdjStatEntry(*)[kAdjSegments]>(stats_.data());
  EXPECT_EQ(stats[0][49].last, 77);
  EXPECT_EQ(stats[1][49].last, 77);
}

}  // namespace
