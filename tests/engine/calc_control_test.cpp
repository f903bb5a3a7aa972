/*
 * Tests the calc control's per-frame steps and the helpers around them. The FrameSteps fixture
 * runs a two-camera model on the virtual clock, and each test either writes the live lines and
 * calls Step or calls one helper directly. Step bundles the fixture's members through Records into
 * one ProcessCalcFrame call, and the control reports back through RecordingSink. The free tests
 * cover the calc-type status bits, the post step, reference tracking and its pacing, and the mouse
 * injector.
 */
#include "engine/calc_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/calc_support.h"
#include "engine/calibration_transform.h"
#include "engine/dual_tracker.h"
#include "engine_test_support.h"
#include "plat/clock.h"
#include "plat/sent_input.h"

namespace {

using enginetest::Lines;

// Take hands back the events gathered so far and empties the list, so each check sees only what
// happened since the last Take.
class RecordingSink : public ICalcEventSink {
 public:
  void ThrowCalcEvent(CalcEvent event) override { events.push_back(event); }
  std::vector<int> Take() { return std::exchange(events, {}); }
  std::vector<int> events;
};

class FrameSteps : public ::testing::Test {
 protected:
  // The virtual clock keeps time still until a test advances it, which the tracking and pacing
  // tests rely on.
  void SetUp() override {
    plat::clock().setMode(plat::ClockMode::Virtual);
    control.SetCalcType(kCalcTypeDual);
    DualTrackerSetState(&tracker);
    DualTrackerSetGeometry(spec.cameraDistance, &params);
    DualTrackerReset();
    enginetest::ConvertAllLenses(params, work);
    CalInitDefaultData(4, 1, {-20000, 200}, {20000, 40000}, {2185, 2185, 2185, 2185}, calibration);
  }
  // Built again on every call, so lines or results a test changed since the last step are the ones
  // the next step sees; the two null slots stay empty throughout.
  CalcFrameRecords Records() {
    return {spec, lines.livePtr, lines.refMutable, params, calibration, nullptr, nullptr, work, last, result};
  }
  void Step() { control.ProcessCalcFrame(Records()); }

  SensorSpec spec = enginetest::ModelSpec(4);
  CalcParams params = enginetest::ModelParams(4);
  CalibrationData calibration{};
  CalcWork work{};
  CalcResult result{};
  LastOutput last{};
  Lines lines;
  RecordingSink sink;
  // The control is built from sink, so sink must be declared above it; members are initialised in
  // declaration order.
  CCalcControl control{sink};
  DualTrackerState tracker{};
};

TEST_F(FrameSteps, FirstComputedFrameIsTheFourteenthAfterAReset) {
  control.SetCalcState(kCalcStateWarmUp);
  int firstComputed = 0;
  // Stops at the first frame that throws CalcDone.
  for (int frame = 1; frame <= 20 && firstComputed == 0; ++frame) {
    // The line changes every frame, so the reference shows which frame it was taken from.
    std::fill(lines.live[0].begin(), lines.live[0].end(), static_cast<std::uint8_t>(100 + frame));
    Step();
    for (int e : sink.Take()) {
      if (e == kCalcEventCalcDone) firstComputed = frame;
    }
  }
  EXPECT_EQ(firstComputed, 14);
  // 112 is 100 + 12, so the reference was taken from frame 12, two frames before the first
  // computed one.
  EXPECT_EQ(lines.ref[0][0], 112);
  EXPECT_EQ(control.GetCalcState(), kCalcStateCalculate);
}

TEST_F(FrameSteps, DarkReferenceRejectsTheCalculationAndRejectedFramesStayEmpty) {
  control.SetCalcState(kCalcStateCaptureReference);
  // mlvl 100: a pixel below 25 is dark. L's window 180..1500 has 1321 pixels; 3 % is 39.
  std::fill(lines.live[1].begin() + 200, lines.live[1].begin() + 240, 10);
  Step();
  Step();
  EXPECT_EQ(control.GetCalcState(), kCalcStateReferenceRejected);
  EXPECT_EQ(sink.Take(), std::vector<int>{});
  // Once the reference is rejected, a step clears the status word and throws nothing.
  result.csts = 0x1234;
  Step();
  EXPECT_EQ(result.csts, 0u);
  EXPECT_EQ(sink.Take(), std::vector<int>{});

  std::vector<std::uint8_t> line(200, 200);
  std::fill(line.begin() + 10, line.begin() + 13, 20);
  // A 100-pixel window at 3 % allows 3 dark pixels: three pass with 1, a fourth fails with 0.
  EXPECT_EQ(CheckDarkRatio(line.data(), 10, 109, 100, 3), 1);
  line[13] = 20;
  EXPECT_EQ(CheckDarkRatio(line.data(), 10, 109, 100, 3), 0);
}

TEST_F(FrameSteps, TouchEventsAndTheCalibratedOutputHold) {
  result.coord[0] = {0, 20100, 0, 0};
  std::vector<int> codes;
  for (bool noTouch : {false, false, true, true}) {
    // The last output is saved before each frame, so the release frame can repeat the last
    // touching point.
    SaveLastOutput(result, last);
    if (!noTouch) result.coord[0].xc = static_cast<std::int16_t>(result.coord[0].xc + 1000);
    result.crhi[0] = {};
    control.NotifyTouchState(noTouch);
    codes.push_back(CalibrateOutput(0, noTouch, calibration, 32767, result, last));
  }
  EXPECT_EQ(sink.Take(), (std::vector<int>{17, 12, 17, 12, 17, 13, 17}));
  EXPECT_EQ(codes, (std::vector<int>{1, 1, 1, 0}));
  // The release repeated the last touching point.
  EXPECT_EQ(last.crhi[0].swInfo, 0);
  // After two touching frames xc is 2000; 2 * 2000 / 2 = 2000 * (65535 - 4370) / 40000 gives 3058,
  // and 32768 + 3058 = 35826.
  EXPECT_EQ(last.crhi[0].hcoord.x, 32768 + 2 * 1000 * (65535 - 2 * 2185) / 40000 / 1);
}

TEST_F(FrameSteps, FailedTransformWithoutEarlierTouchReleasesNothing) {
  // This makes the transform fail, so only the saved last output can supply a point.
  calibration.precise.nx1 = 10;
  result.coord[0] = {100, 20000, 0, 0};
  EXPECT_EQ(CalibrateOutput(0, false, calibration, 32767, result, last), 0);
  EXPECT_EQ(result.crhi[0].hcoord.x, 0);
  last.crhi[0] = {{1000, 2000}, 1, 0};
  last.coord[0] = {5, 6, 7, 8};
  // With an earlier touching point, the failure outputs it once more with swInfo 0 and copies the
  // last raw coordinate back as well.
  EXPECT_EQ(CalibrateOutput(0, false, calibration, 32767, result, last), 1);
  EXPECT_EQ(result.crhi[0].hcoord.x, 1000);
  EXPECT_EQ(result.crhi[0].swInfo, 0);
  EXPECT_EQ(result.coord[0].xc, 5);
}

TEST_F(FrameSteps, TrackingRepairsARejectedReference) {
  params.calc_option |= 1;
  control.SetCalcState(kCalcStateCaptureReference);
  // 60 dark pixels, well over the limit, reject the reference.
  std::fill(lines.live[1].begin() + 200, lines.live[1].begin() + 260, 10);
  Step();
  Step();
  ASSERT_EQ(control.GetCalcState(), kCalcStateReferenceRejected);
  sink.Take();
  // The light comes back; the next tracking step (once a second without a touch, rise shift 1)
  // lifts the dark pixels halfway, and the re-check lets the calculation run.
  std::fill(lines.live[1].begin(), lines.live[1].end(), 200);
  plat::clock().advance(plat::millis(20000));
  Step();
  // The gap 200 - 10 = 190 is shifted by the rise of 1, so the pixel goes from 10 to 105.
  EXPECT_EQ(lines.ref[1][230], 10 + (190 >> 1));
  EXPECT_EQ(control.GetCalcState(), kCalcStateCalculate);
  EXPECT_EQ(sink.Take(), (std::vector<int>{kCalcEventRefTrackingOn, kCalcEventRefTrackingOn}));
}

TEST_F(FrameSteps, ComputedFramesThrowEventsAndDriveTheMouse) {
  // Shadows at the lens pixels of a point on the middle line: R at 900, L at 700.
  auto touch = [&](bool on) {
    // Each shadow is 20 pixels of level 30 on a line of 200.
    for (int c = 0; c < 2; ++c) {
      std::fill(lines.live[c].begin(), lines.live[c].end(), 200);
      if (on)
        std::fill(lines.live[c].begin() + (c == 0 ? 890 : 690), lines.live[c].begin() + (c == 0 ? 910 : 710),
                  30);
    }
  };
  for (int mouse : {0, 1}) {
    plat::clearSentInputs();
    DualTrackerReset();
    control.SetMouseOutput(mouse);
    control.SetCalcState(kCalcStateCalculate);
    std::vector<int> outputs;
    for (bool on : {true, true, false, false}) {
      touch(on);
      Step();
      // 11 is touching with a coordinate, 10 is a release that still carries one, and 0 is no
      // output.
      outputs.push_back(result.crhi[0].swInfo + (result.crhi[0].hcoord.x != 0 ? 10 : 0));
    }
    EXPECT_EQ(sink.Take(), (std::vector<int>{17, 12, 17, 12, 17, 13, 17}));
    // Calibrated output either way: touching, touching, release at the last point, nothing.
    EXPECT_EQ(outputs, (std::vector<int>{11, 11, 10, 0}));
    EXPECT_NEAR(result.coord[0].xc, 0, 50);
    std::vector<DWORD> flags;
    for (const auto& s : plat::sentInputs()) flags.push_back(s.mouse.dwFlags);
    if (mouse == 0) {
      EXPECT_TRUE(flags.empty());
      EXPECT_EQ(control.MouseInjector(), nullptr);
    } else {
      // Absolute move with the left button down, an absolute move, then absolute move with the
      // left button up.
      EXPECT_EQ(flags, (std::vector<DWORD>{0x8003, 0x8001, 0x8005}));
    }
  }
}

TEST_F(FrameSteps, ResetAtOpenConvertsTheLensesAndStartsTheWarmUp) {
  CalcWork fresh{};
  control.SetCalcState(kCalcStateCalculate);
  control.ResetCalcControl(spec, params, fresh);
  EXPECT_EQ(sink.Take(), std::vector<int>{kCalcEventRefTrackingOff});
  EXPECT_EQ(control.GetCalcState(), kCalcStateWarmUp);
  // Without a camera distance the edge logic falls back to 1; with one, argument 0 picks 2 and a
  // nonzero argument is taken as given.
  EXPECT_EQ(fresh.eEdgeLogic, 1);  // the model gives no camera distance
  EXPECT_EQ(fresh.lens[0].scale, 4862);
  EXPECT_EQ(fresh.lens[1].scale, -4862);
  // The two cameras' scales differ only in sign.
  EXPECT_EQ(fresh.lens[1].centre, 800 << 16);
  EXPECT_EQ(fresh.lens[2].scale, 0);  // a two-camera model has no camera 2
  SensorSpec known = spec;
  known.cameraDistance = 6144;
  control.SetEdgeLogic(0, known, fresh);
  EXPECT_EQ(fresh.eEdgeLogic, 2);
  control.SetEdgeLogic(5, known, fresh);
  EXPECT_EQ(fresh.eEdgeLogic, 5);
}

TEST_F(FrameSteps, DetectShadowsOnceStartsFromEmptyLists) {
  auto dip = [&](int camera, int from, int to) {
    std::fill(lines.live[camera].begin() + from, lines.live[camera].begin() + to, 30);
  };
  dip(0, 400, 420);
  dip(0, 800, 820);
  dip(1, 600, 620);
  ShadowSnapshot out{};
  // Two shadows on camera 0 and one on camera 1 give counts 2 and 1, and the call returns 1.
  ASSERT_EQ(control.DetectShadowsOnce(Records(), out), 1);
  EXPECT_EQ(out.count[0], 2);
  EXPECT_EQ(out.count[1], 1);
  EXPECT_NE(out.shadows[0][1].en2l(), 0);
  // One shadow less on camera 0: the record it left behind is gone too.
  std::fill(lines.live[0].begin() + 800, lines.live[0].begin() + 820, 200);
  ASSERT_EQ(control.DetectShadowsOnce(Records(), out), 1);
  EXPECT_EQ(out.count[0], 1);
  EXPECT_EQ(out.shadows[0][1].en2l(), 0);
  EXPECT_EQ(out.shadows[0][1].pv, 0);
  // Camera L alone: the detect bit of camera R from the call before does not count.
  std::fill(lines.live[0].begin(), lines.live[0].end(), 200);
  EXPECT_EQ(control.DetectShadowsOnce(Records(), out), 0);
}

TEST(CalcTypes, StatusBitsAndBack) {
  struct Case {
    int type;
    std::uint32_t csts;
    int back;
  };
  for (const Case& c :
       {Case{2, 0xFFFB00C5u, 2}, Case{5, 0xFFFB10C5u, 5}, Case{8, 0xFFFF00C5u, 8}, Case{7, 0xFFFB00C1u, 1}}) {
    std::uint32_t csts = 0xFFFFFFFFu;
    ApplyCalcType(c.type, csts);
    EXPECT_EQ(csts, c.csts) << c.type;
    std::uint32_t clean = 0;
    ApplyCalcType(c.type, clean);
    EXPECT_EQ(CalcTypeFromFlags(clean), c.back) << c.type;
  }
  EXPECT_EQ(CalcTypeFromFlags(0x9004), 6);
  // 0xC0 is both cameras shadowed. A bit at 0x10000 or 0x20000 counts only when the camera count
  // given reaches that camera.
  EXPECT_TRUE(TwoCamerasDetect(0xC0, 2));
  EXPECT_FALSE(TwoCamerasDetect(0x10080, 2));
  EXPECT_TRUE(TwoCamerasDetect(0x10080, 3));
  EXPECT_FALSE(TwoCamerasDetect(0x20080, 3));
  EXPECT_TRUE(TwoCamerasDetect(0x20080, 4));
}

TEST(PostStep, TouchCountBecomesTheLastIndex) {
  CalcResult r{};
  CalcWork w{};
  for (auto [count, failed, expected] :
       {std::tuple{2, false, 1}, {1, false, 0}, {3, false, 2}, {2, true, 0}}) {
    r.scnt = static_cast<std::int16_t>(count);
    r.csts = 0x1005;
    r.coord[1].wdl = 40;
    // Any failure zeroes the count and the held count, clears bit 0 of csts and clears
    // coord[1].wdl.
    CalcPostStep(failed, 2, r, w);
    EXPECT_EQ(r.scnt, expected);
    EXPECT_EQ(w.scnt_hold, failed ? 0 : count);
    EXPECT_EQ((r.csts & 1) == 0, failed);
    EXPECT_EQ(r.coord[1].wdl, failed ? 0 : 40);
  }
}

TEST(ReferenceTracking, StepsFollowTheShifts) {
  struct Case {
    std::uint8_t line;
    std::uint8_t ref;
    int rise;
    int fall;
    std::uint8_t after;
  };
  // A gap of 1 is copied whole. Larger gaps move by the gap shifted by rise or fall: 200 over 100
  // goes up by 3, 0 over 100 goes down by 4, and a rise of 1 goes halfway to 150.
  for (const Case& c : {Case{101, 100, 5, 5, 101}, Case{99, 100, 5, 5, 99}, Case{200, 100, 5, 5, 103},
                        Case{0, 100, 5, 5, 96}, Case{100, 100, 5, 5, 100}, Case{200, 100, 1, 5, 150}}) {
    std::uint8_t ref = c.ref;
    TrackReference(&ref, &c.line, c.rise, c.fall, 1);
    EXPECT_EQ(ref, c.after) << int(c.line) << " over " << int(c.ref);
  }
}

TEST(ReferenceTracking, DefaultPacingWithAndWithoutATouch) {
  plat::clock().setMode(plat::ClockMode::Virtual);
  CalcParams p = enginetest::ModelParams(4);
  p.calc_option |= 1;
  CalcResult r{};
  CalcWork w{};
  int rise = -1;
  int fall = -1;
  plat::clock().advance(plat::millis(60000));
  // The first call only lines up the timer; its result is not checked.
  ReferenceUpdateDue(r, p, w, &rise, &fall, 2);  // lines the stopwatch up with the virtual clock
  plat::clock().advance(plat::millis(999));
  EXPECT_EQ(ReferenceUpdateDue(r, p, w, &rise, &fall, 2), 0);
  plat::clock().advance(plat::millis(1));
  // With no shadow an update is due every 1000 ms, with rise 1 and fall 5.
  EXPECT_EQ(ReferenceUpdateDue(r, p, w, &rise, &fall, 2), 1);
  EXPECT_EQ(rise, 1);
  EXPECT_EQ(fall, 5);
  r.csts = 0xC0;  // both cameras see a shadow
  plat::clock().advance(plat::millis(9999));
  EXPECT_EQ(ReferenceUpdateDue(r, p, w, &rise, &fall, 2), 0);
  plat::clock().advance(plat::millis(1));
  // With both cameras shadowed it is due every 10000 ms, with rise 5 and fall 5.
  EXPECT_EQ(ReferenceUpdateDue(r, p, w, &rise, &fall, 2), 1);
  EXPECT_EQ(rise, 5);
  EXPECT_EQ(fall, 5);
  p.calc_option = 1;  // no tracking under a touch
  plat::clock().advance(plat::millis(20000));
  EXPECT_EQ(ReferenceUpdateDue(r, p, w, &rise, &fall, 2), 0);
}

TEST(MouseOutput, PressMovesAndOneRelease) {
  plat::clearSentInputs();
  CMouseInjector m;
  m.Send(100, 200, true);
  m.Send(110, 210, true);
  m.Send(120, 220, true);
  m.Send(120, 220, false);
  // A second release sends only a move (0x8001), and the next touch presses again with 0x8003.
  m.Send(120, 220, false);
  m.Send(300, 400, true);
  std::vector<DWORD> flags;
  for (const auto& s : plat::sentInputs()) flags.push_back(s.mouse.dwFlags);
  EXPECT_EQ(flags, (std::vector<DWORD>{0x8003, 0x8001, 0x8001, 0x8005, 0x8001, 0x8003}));
  // The release input carries the last point's coordinates as they were passed in.
  EXPECT_EQ(plat::sentInputs()[3].mouse.dx, 120);
  EXPECT_EQ(plat::sentInputs()[3].mouse.dy, 220);
}

}  // namespace
