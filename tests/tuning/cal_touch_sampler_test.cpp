// The sampler fed as the calibration screen feeds it: one raw touch report at a time, on the
// virtual clock, with the gaps between reports that decide whether a run goes on.
#include "tuning/cal_touch_sampler.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "plat/clock.h"
#include "testkit/session.h"

namespace {

struct Touch {
  DWORD afterMs;  // virtual time since the previous report
  short x;
  unsigned short y;
};

class CalTouchSamplerTest : public ::testing::Test {
 protected:
  void Feed(const std::vector<Touch>& touches) {
    for (const Touch& t : touches) {
      if (t.afterMs) session.advance(t.afterMs);
      sampler.AddSample16(t.x, t.y);
    }
  }
  // Ten reports 20 ms apart at one place: a steady touch.
  void Rest(short x, unsigned short y) {
    for (int i = 0; i < 10; ++i) Feed({{20, x, y}});
  }
  std::optional<POINTDEV> Average() {
    POINTDEV out{};
    if (!sampler.GetAverage16(&out)) return std::nullopt;
    return out;
  }

  testkit::Session session;
  CCalTouchSampler sampler;
};

TEST_F(CalTouchSamplerTest, SteadyAfterTenReportsOrMoreThanHalfASecond) {
  struct Case {
    const char* name;
    std::vector<Touch> touches;
    bool stable;
    UINT span;
  };
  const std::vector<Case> cases = {
      {"one report", {{0, 100, 200}}, false, 0},
      {"two reports 10 ms apart", {{0, 100, 200}, {10, 100, 200}}, false, 0},
      {"three reports spanning 500 ms", {{0, 100, 200}, {250, 100, 200}, {250, 100, 200}}, false, 0},
      {"three reports spanning 520 ms", {{0, 100, 200}, {260, 100, 200}, {260, 100, 200}}, true, 520},
      {"ten reports 1 ms apart",
       {{0, 1, 2},
        {1, 1, 2},
        {1, 1, 2},
        {1, 1, 2},
        {1, 1, 2},
        {1, 1, 2},
        {1, 1, 2},
        {1, 1, 2},
        {1, 1, 2},
        {1, 1, 2}},
       true,
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sampler.Reset();
    Feed(c.touches);
    UINT span = 12345;
    EXPECT_EQ(sampler.IsStable(&span), c.stable ? 1 : 0);
    EXPECT_EQ(span, c.stable ? c.span : 12345u);
    EXPECT_EQ(Average().has_value(), c.stable);
  }
}

TEST_F(CalTouchSamplerTest, ALateReportEndsTheRunAndIsDropped) {
  // 300 ms still continues; 301 ms ends the run, and the late report at x = 900 is not kept.
  Feed({{0, 100, 100}, {300, 100, 100}, {301, 900, 100}});
  EXPECT_FALSE(sampler.IsStable(nullptr));
  // The next report starts a fresh run: its average holds nothing of the first one.
  Feed({{10, 140, 100}, {260, 140, 100}, {260, 140, 100}});
  const auto average = Average();
  ASSERT_TRUE(average);
  EXPECT_EQ(average->x, 140);
}

TEST_F(CalTouchSamplerTest, MovementBeyondFiftyFromFirstOrLastEndsTheRun) {
  struct Case {
    const char* name;
    std::vector<Touch> touches;
    bool continues;
  };
  const std::vector<Case> cases = {
      {"50 from the first", {{0, 1000, 1000}, {10, 1050, 1050}}, true},
      {"51 in x from the first", {{0, 1000, 1000}, {10, 1051, 1000}}, false},
      {"51 in y from the first", {{0, 1000, 1000}, {10, 1000, 949}}, false},
      {"drifting in steps of 30", {{0, 1000, 1000}, {10, 1030, 1000}, {10, 1060, 1000}}, false},
      {"jumping across the first", {{0, 1000, 1000}, {10, 1040, 1000}, {10, 960, 1000}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sampler.Reset();
    Feed(c.touches);
    // A run that went on is steady once it spans more than 500 ms; a broken one has only the
    // reports that came after the break.
    Feed({{300, c.touches.back().x, c.touches.back().y}, {300, c.touches.back().x, c.touches.back().y}});
    EXPECT_EQ(sampler.IsStable(nullptr), c.continues ? 1 : 0);
  }
}

TEST_F(CalTouchSamplerTest, AverageRoundsHalvesAwayFromZeroOverTheLastTen) {
  struct Case {
    short low, high;
    short expected;
  };
  for (const Case& c : {Case{1, 2, 2}, Case{-1, -2, -2}, Case{-29999, -30000, -30000}}) {
    SCOPED_TRACE(c.low);
    sampler.Reset();
    for (int i = 0; i < 10; ++i) Feed({{5, i < 5 ? c.low : c.high, 500}});
    const auto average = Average();
    ASSERT_TRUE(average);
    EXPECT_EQ(average->x, c.expected);
    EXPECT_EQ(average->y, 500);
  }
  // y is unsigned: the top of its range is not a negative number.
  sampler.Reset();
  Rest(0, 65535);
  ASSERT_TRUE(Average());
  EXPECT_EQ(Average()->y, 65535);
  // Fifteen reports: the ring keeps the newest ten.
  sampler.Reset();
  for (int i = 0; i < 15; ++i) Feed({{5, static_cast<short>(i < 5 ? 0 : 40), 0}});
  ASSERT_TRUE(Average());
  EXPECT_EQ(Average()->x, 40);
}

TEST_F(CalTouchSamplerTest, AFingerLeftOnATakenMarkStartsNoRun) {
  // Mark 1 taken at (1000, 1000).
  Rest(1003, 998);
  const auto first = Average();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->x, 1003);
  sampler.AddAccepted16(first->x, first->y);
  sampler.Reset();

  // Still resting within 800 of it (the corner of the square included): nothing starts.
  Rest(1803, 1798);
  EXPECT_FALSE(sampler.IsStable(nullptr));
  // The next mark, just outside the square in x only, starts a run.
  Rest(1804, 998);
  ASSERT_TRUE(Average());
  EXPECT_EQ(Average()->x, 1804);

  // Undo frees the mark again; a restart forgets everything.
  sampler.AddAccepted16(1804, 998);
  sampler.RemoveLastAccepted();
  sampler.Reset();
  Rest(1804, 998);
  EXPECT_TRUE(sampler.IsStable(nullptr));
  sampler.ClearAccepted();
  sampler.Reset();
  Rest(1003, 998);
  EXPECT_TRUE(sampler.IsStable(nullptr));
}

TEST_F(CalTouchSamplerTest, HistoryKeepsTheNewestHundredMarks) {
  for (int i = 0; i < 120; ++i) sampler.AddAccepted(POINT{i * 1000, 0});
  EXPECT_TRUE(sampler.IsAwayFromAccepted(POINT{19 * 1000, 0}));
  EXPECT_FALSE(sampler.IsAwayFromAccepted(POINT{20 * 1000, 0}));
  EXPECT_FALSE(sampler.IsAwayFromAccepted(POINT{119 * 1000, 0}));
  sampler.RemoveLastAccepted();
  // Undo drops the newest: 300 past it is now 1300 from the one before.
  EXPECT_TRUE(sampler.IsAwayFromAccepted(POINT{119 * 1000 + 300, 0}));
}

TEST_F(CalTouchSamplerTest, RunsAcrossTheWrapOfTheMillisecondCounter) {
  plat::clock().setVirtualNow((0x100000000ull - 100) * 1000);
  Feed({{0, 10, 10}, {260, 10, 10}, {260, 10, 10}});
  UINT span = 0;
  EXPECT_TRUE(sampler.IsStable(&span));
  EXPECT_EQ(span, 520u);
}

}  // namespace
