#include "engine/shadow_detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/calc_main.h"
#include "engine/calc_support.h"
#include "engine/touch_geometry.h"
#include "engine_test_support.h"

namespace {

using enginetest::Lines;

// A shadow on a flat 200 line: a core at level 40 from `from` to `to` (continuous pixel
// positions) with linear ramps of `ramp` pixels outside it, rounded to 8-bit samples.
void DrawDip(std::vector<std::uint8_t>& line, double from, double to, double ramp) {
  for (int p = 0; p < static_cast<int>(line.size()); ++p) {
    const double outside = std::max(from - p, p - to);  // pixels outside the core
    const double share = std::clamp(1.0 - outside / ramp, 0.0, 1.0);
    line[p] = static_cast<std::uint8_t>(std::lround(200.0 - 160.0 * share));
  }
}

class Detection : public ::testing::Test {
 protected:
  void SetUp() override {
    enginetest::ConvertAllLenses(params, work);
    for (int c = 0; c < 4; ++c) ResetShadowLists(work, result, c, params.max_peaks, params.max_touches);
  }
  int Detect() { return DetectShadows(spec, lines.livePtr, lines.refPtr, params, work, result); }
  double Edge1(int camera, int k = 0) const { return work.shadows[camera][k].en1l() / 65536.0; }
  double Edge2(int camera, int k = 0) const { return work.shadows[camera][k].en2l() / 65536.0; }

  SensorSpec spec = enginetest::ModelSpec(4);
  CalcParams params = enginetest::ModelParams(4);
  CalcWork work{};
  CalcResult result{};
  Lines lines;
};

TEST_F(Detection, SubPixelEdgesLandOnTheLevelCrossingOfRampedShadows) {
  // The core is 160/200 deep: pv = 819 of 1024, so the edge level th = (3 x 819 + 250) / 4 = 676
  // and a ramp of 8 pixels reaches it 8 x (1 - 676 / 819.2) pixels outside the core.
  const double inset = 8.0 * (1.0 - 676.0 / 819.2);
  double worst = 0;
  for (double f = 0.0; f < 1.0; f += 0.125) {
    DrawDip(lines.live[0], 600 + f, 640 + f, 8);
    DrawDip(lines.live[1], 900 - f, 925 + f, 8);
    SetUp();
    ASSERT_EQ(Detect(), 0) << f;
    ASSERT_EQ(work.scntCam[0], 1);
    ASSERT_EQ(work.scntCam[1], 1);
    worst = std::max({worst, std::fabs(Edge1(0) - (600 + f - inset)), std::fabs(Edge2(0) - (640 + f + inset)),
                      std::fabs(Edge1(1) - (900 - f - inset)), std::fabs(Edge2(1) - (925 + f + inset))});
    EXPECT_EQ(work.shadows[0][0].pv, 819);
    EXPECT_EQ(work.shadows[0][0].th, 676);
  }
  // Rounding the ramp to 8-bit samples moves the crossing by up to 0.5 / 20 pixel and the
  // truncated depths by 1 / 102.4 pixel more; measured worst 0.033.
  EXPECT_LT(worst, 0.04);
  EXPECT_EQ(result.csts & 0xC0, 0xC0u);
  EXPECT_EQ(result.shadows[0][0].pv, 819);
}

TEST_F(Detection, EdgeOffsetMovesBothEdgesHalfAPixel) {
  DrawDip(lines.live[0], 600, 640, 8);
  DrawDip(lines.live[1], 700, 720, 8);
  ASSERT_EQ(Detect(), 0);
  const std::int32_t e1 = work.shadows[0][0].en1l();
  const std::int32_t e2 = work.shadows[0][0].en2l();
  params.edge_ofs = 1;
  SetUp();
  ASSERT_EQ(Detect(), 0);
  EXPECT_EQ(work.shadows[0][0].en1l(), e1 + 0x8000);
  EXPECT_EQ(work.shadows[0][0].en2l(), e2 + 0x8000);
}

TEST_F(Detection, NoShadowOrAShallowOneSetsNoDetectBit) {
  EXPECT_EQ(Detect(), 1);
  EXPECT_EQ(result.csts, 0u);
  EXPECT_EQ(result.shadows[0][0].pv, 0);
  EXPECT_EQ(work.scntCam[0], 0);
  // 57 of 200 is a depth of 291 / 1024: deep enough to open a run (entry level 287), but
  // shallower than dlvl_sh 300.
  std::fill(lines.live[0].begin() + 500, lines.live[0].begin() + 520, 143);
  std::fill(lines.live[1].begin() + 500, lines.live[1].begin() + 520, 143);
  SetUp();
  EXPECT_EQ(Detect(), 1);
  EXPECT_EQ(work.scntCam[0], 1);
  EXPECT_EQ(result.shadows[0][0].pv, 291);
  EXPECT_EQ(result.csts & 0xC0, 0u);
}

TEST_F(Detection, WindowIsKeptInsideTheLine) {
  // Model 5 accepts last = 1600 on 1600-pixel lines; the byte after the line must not count.
  Lines guarded(1601);
  guarded.live[0][1600] = 0;
  guarded.live[1][1600] = 0;
  for (int c = 0; c < 2; ++c) std::fill(guarded.live[c].begin() + 1590, guarded.live[c].begin() + 1600, 20);
  params.cam[0].last = 1600;
  params.cam[1].last = 1600;
  SensorSpec s = spec;
  ASSERT_EQ(DetectShadows(s, guarded.livePtr, guarded.refPtr, params, work, result), 0);
  EXPECT_EQ(work.scntCam[0], 1);
  // The run ends at pixel 1599; with no shallow pixel in its margin the edge falls one pixel
  // outside it (the guard byte would have made it 1601).
  EXPECT_EQ(work.shadows[0][0].en2, 1600);
  EXPECT_EQ(work.shadows[0][0].en2l(), 1600 * 65536);
  // And the solver learns that the shadow runs past the end of what the camera sees.
  ConvertDualAngles(params, s, work, result);
  EXPECT_EQ(result.peak[0][0].partial_flg, 1);
  EXPECT_EQ(result.peak[1][0].partial_flg, 2);
}

TEST(SplitShadows, TwoHalvesSeenBesideACameraAreJoined) {
  // A touch at (-15000, 1000): camera R sees it almost along the camera edge (1.539 rad, above
  // pi/2 - 1600 / W), camera L at 0.944 rad but split in two by something nearer.
  const SensorSpec spec = enginetest::ModelSpec(4);
  CalcWork work{};
  auto shadow = [](int en1, int en2, double phi1, double phi2, int pv, int th) {
    ShadowRecord r{};
    r.en1 = static_cast<std::int16_t>(en1);
    r.en2 = static_cast<std::int16_t>(en2);
    r.setEn1l(en1 * 65536 + 0x4000);
    r.setEn2l(en2 * 65536 + 0x8000);
    r.phi1 = static_cast<std::int32_t>(phi1 * 4194304.0);
    r.phi2 = static_cast<std::int32_t>(phi2 * 4194304.0);
    r.phi1flg = r.phi2flg = 1;
    r.pv = static_cast<std::int16_t>(pv);
    r.th = static_cast<std::int16_t>(th);
    return r;
  };
  work.shadows[0][0] = shadow(1380, 1395, 1.530, 1.548, 700, 600);
  // L lists by pixel, its angles falling: a touch far from the edge first (it meets R's ray
  // 2833 units inside the camera, more than 2400), then the two halves.
  work.shadows[1][0] = shadow(300, 310, 1.26, 1.24, 820, 690);
  work.shadows[1][1] = shadow(620, 640, 0.98, 0.95, 650, 550);
  work.shadows[1][2] = shadow(652, 670, 0.935, 0.905, 820, 690);
  work.scntCam[0] = 1;
  work.scntCam[1] = 3;
  MergeSplitShadows(spec, work);
  ASSERT_EQ(work.scntCam[1], 2);
  EXPECT_EQ(work.shadows[1][0].en1, 300);
  const ShadowRecord& joined = work.shadows[1][1];
  EXPECT_EQ(joined.en1, 620);
  EXPECT_EQ(joined.en2, 670);
  EXPECT_EQ(joined.pv, 820);
  EXPECT_EQ(joined.th2, 690);
  EXPECT_EQ(joined.phi2, static_cast<std::int32_t>(0.905 * 4194304.0));
  EXPECT_EQ(joined.ppl(), (620 * 65536 + 0x4000 + 670 * 65536 + 0x8000) / 2);
  // A wide shadow on R (more than 50 pixels) is a touch of its own: nothing is joined.
  work.shadows[1][1] = shadow(620, 640, 0.98, 0.95, 650, 550);
  work.shadows[1][2] = shadow(652, 670, 0.935, 0.905, 820, 690);
  work.scntCam[1] = 3;
  work.shadows[0][0].en2 = 1440;
  MergeSplitShadows(spec, work);
  EXPECT_EQ(work.scntCam[1], 3);
}

TEST(ShadowRuns, BoundariesFromBothEndsAndLostMiddleShadows) {
  Lines lines;
  std::vector<std::uint8_t>& live = lines.live[0];
  auto runs = [&](int maxPeaks, std::vector<std::int32_t>& out) {
    std::int32_t list[12] = {};
    const int n = FindShadowRuns(list, maxPeaks, live.data(), lines.ref[0].data(), 100, 1500, 0, 100,
                                 EntryLevel(300, 250), 250, 1, 2);
    out.assign(list, list + 2 * std::min(n, maxPeaks));
    return n;
  };
  std::vector<std::int32_t> got;
  std::fill(live.begin() + 300, live.begin() + 311, 20);
  EXPECT_EQ(runs(4, got), 1);
  EXPECT_EQ(got, (std::vector<std::int32_t>{300, 310}));
  std::fill(live.begin() + 500, live.begin() + 506, 20);
  EXPECT_EQ(runs(4, got), 2);
  EXPECT_EQ(got, (std::vector<std::int32_t>{300, 310, 500, 505}));
  live[700] = 20;  // a single pixel with minpix 1
  EXPECT_EQ(runs(4, got), 3);
  EXPECT_EQ(got, (std::vector<std::int32_t>{300, 310, 500, 505, 700, 700}));
  std::fill(live.begin() + 900, live.begin() + 910, 20);
  std::fill(live.begin() + 1100, live.begin() + 1110, 20);
  // Five shadows, four kept: the scans work inward from both ends and lose the middle one.
  EXPECT_EQ(runs(4, got), 5);
  EXPECT_EQ(got, (std::vector<std::int32_t>{300, 310, 500, 505, 900, 909, 1100, 1109}));
}

TEST_F(Detection, EdgeMarginAtTheWindowStartFallsOnePixelOutside) {
  // The shadow starts right at the window's first pixel: no shallow pixel in the margin.
  std::fill(lines.live[0].begin() + 100, lines.live[0].begin() + 130, 40);
  DrawDip(lines.live[1], 700, 720, 8);
  ASSERT_EQ(Detect(), 0);
  const ShadowRecord& r = work.shadows[0][0];
  EXPECT_EQ(r.en1, 99);
  EXPECT_EQ(r.ev11, r.th);
  EXPECT_EQ(r.en1l(), 99 * 65536);
}

TEST(LinePeaks, FlatValleyGivesItsMiddleAndOnlyTwoOutputsAreCleared) {
  const SensorSpec spec = enginetest::ModelSpec(4);
  std::vector<std::uint8_t> line(1600, 100);
  line[500] = line[501] = line[502] = 20;
  int out = 0;
  EXPECT_EQ(FindPeakOrEdge(line.data(), spec, 0, 498, 16, 10, 0, 0, &out), 1);
  EXPECT_EQ(out, 501 * 16);
  // With an even number of equal pixels the middle is an integer half, rounded toward zero.
  std::vector<std::uint8_t> even(1600, 100);
  even[600] = even[601] = 20;
  EXPECT_EQ(FindPeakOrEdge(even.data(), spec, 0, 598, 16, 10, 0, 0, &out), 1);
  EXPECT_EQ(out, 600 * 16);

  // A rising edge to the right of the valley, crossing the absolute level 50 half-way.
  for (int p = 510; p < 1600; ++p) line[p] = 200;
  line[509] = 20;
  line[510] = 80;
  int outs[4] = {-1, -1, 77, 88};
  const int positions[2] = {512, 501};
  EXPECT_EQ(FindLinePeakEdges(1, 1, line.data(), spec, positions, outs), 3);
  EXPECT_EQ(outs[0], static_cast<int>(std::floor((509 + 30.0 / 60.0) * 16 + 0.5)));
  EXPECT_EQ(outs[1], 501 * 16);
  EXPECT_EQ(outs[2], 77);
  EXPECT_EQ(outs[3], 88);
  EXPECT_EQ(FindLinePeakEdges(1, 2, line.data(), spec, positions, outs), 0);
  EXPECT_EQ(outs[0], 0);
  EXPECT_EQ(outs[3], 88);
}

}  // namespace
