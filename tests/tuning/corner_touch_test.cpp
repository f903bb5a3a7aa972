// The two-camera scope step's arithmetic: the dark level of the search around the centre, the lit
// end of a line, the corner touches judged from touch-shadow records, and the stability check.
#include "tuning/corner_touch.h"

#include <gtest/gtest.h>

#include <vector>

#include "testkit/session.h"
#include "tuning/touch_stable_checker.h"

namespace {

TEST(FirstLastDarkLevel, AtLeastOneHundredRaisedTowardsThreeHundred) {
  struct Case {
    int mlvl, level;
  };
  // 100 x (1 + 200 x 0.5 / 300) = 133; 250 x (1 + 50 x 0.5 / 300) = 270.8.
  for (const Case& c : {Case{0, 133}, Case{100, 133}, Case{250, 270}, Case{300, 300}, Case{420, 420}})
    EXPECT_EQ(FirstLastDarkLevel(c.mlvl), c.level) << c.mlvl;
}

TEST(FindLitEnd, TheFirstDarkSampleFromTheStartTwoPixelsInsideUnlessClose) {
  // A line lit (60 x 4 = 240) from 10 to 89, dark (20 x 4 = 80) outside; dark level 133.
  std::vector<BYTE> line(100, 20);
  for (int x = 10; x <= 89; ++x) line[static_cast<std::size_t>(x)] = 60;
  struct Case {
    const char* name;
    int start, stop, step;
    int result, end;
  };
  const Case cases[] = {
      {"down to the dark", 50, 4, -1, 1, 11},      // dark at 9, far from the start: 9 + 2
      {"up to the dark", 50, 94, 1, 1, 88},        // dark at 90: 90 - 2
      {"dark just after start", 11, 4, -1, 1, 9},  // two pixels away: the dark pixel itself
      {"dark at the start", 5, 4, -1, 0, -1},     {"no dark before the stop", 50, 12, -1, 1, 4},  // `none`
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int end = -1;
    EXPECT_EQ(FindLitEnd(line.data(), c.start, c.stop, c.step, 133, 4, end), c.result);
    if (c.result) {
      EXPECT_EQ(end, c.end);
    }
  }
}

// A shadow record with the given deepest pixels and a width of 20 (edges pp - 10, pp + 10).
ShadowSnapshot Shadows(std::vector<int> camera0, std::vector<int> camera1) {
  ShadowSnapshot record{};
  const std::vector<int>* cameras[] = {&camera0, &camera1};
  for (int c = 0; c < 2; ++c) {
    record.count[c] = static_cast<std::uint16_t>(cameras[c]->size());
    for (std::size_t i = 0; i < cameras[c]->size() && i < kShadowSlots; ++i) {
      ShadowRecord& s = record.shadows[c][i];
      s.pp = static_cast<std::int16_t>((*cameras[c])[i]);
      s.wd = 20;
      s.en1 = static_cast<std::int16_t>(s.pp - 10);
      s.en2 = static_cast<std::int16_t>(s.pp + 10);
    }
  }
  return record;
}

CornerTouchLimits Limits() {
  CornerTouchLimits limits;
  limits.pixels = 1600;  // A = 240, B = 64; windows 400 to 1200
  limits.segmentWidth = 32;
  limits.firstOfR = 100;
  limits.lastOfL = 1500;
  return limits;
}

TEST(EvaluateCornerShadows, TheLeftCornerGivesLsLastAndRsPeakSegment) {
  struct Case {
    const char* name;
    std::vector<int> r, l;
    int result, position, segment;
  };
  const Case cases[] = {
      {"one shadow: beyond its right edge by its width", {1000}, {1400}, 0, 1430, 31},
      {"capped at the current last", {1000}, {1490}, 0, 1500, 31},
      // 3 % of W apart: one finger seen twice, the middle of the two.
      {"two shadows close together", {1000}, {1400, 1448}, 0, 1424, 31},
      {"two shadows apart", {1000}, {1400, 1470}, 0, 1430, 31},
      {"L's shadow too far inside", {1000}, {1250}, 5, 0, 0},
      {"R's shadow outside its window", {1250}, {1400}, 5, 0, 0},
      {"R sees two shadows", {700, 1000}, {1400}, 5, 0, 0},
      {"L sees none", {1000}, {}, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int position = 0, segment = 0;
    EXPECT_EQ(EvaluateCornerShadows(kCornerLeft, Shadows(c.r, c.l), Limits(), position, segment), c.result);
    if (c.result == 0) {
      EXPECT_EQ(position, c.position);
      EXPECT_EQ(segment, c.segment);
    }
  }
}

TEST(EvaluateCornerShadows, TheRightCornerGivesRsFirstAndLsPeakSegment) {
  struct Case {
    const char* name;
    std::vector<int> r, l;
    int result, position, segment;
  };
  const Case cases[] = {
      {"one shadow: before its left edge by its width", {200}, {600}, 0, 170, 18},
      {"raised to the current first", {110}, {600}, 0, 100, 18},
      {"the last of two close shadows", {150, 200}, {600}, 0, 175, 18},
      {"R's last shadow beyond first + A", {400}, {600}, 5, 0, 0},
      {"seven shadows on R", {101, 110, 120, 130, 140, 150, 200}, {600}, 5, 0, 0},
      {"L's shadow outside its window", {200}, {1300}, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int position = 0, segment = 0;
    EXPECT_EQ(EvaluateCornerShadows(kCornerRight, Shadows(c.r, c.l), Limits(), position, segment), c.result);
    if (c.result == 0) {
      EXPECT_EQ(position, c.position);
      EXPECT_EQ(segment, c.segment);
    }
  }
  int position = 0, segment = 0;
  EXPECT_EQ(EvaluateCornerShadows(2, Shadows({200}, {600}), Limits(), position, segment), 5);
}

TEST(TouchStableChecker, AStillTouchCountsBeyondThreeHundredMillisecondsAndSevenRecords) {
  testkit::Session session;
  CTouchStableChecker checker;
  const ShadowSnapshot still = Shadows({700}, {900});
  std::vector<int> results;
  for (int i = 0; i < 10; ++i) {
    results.push_back(checker.Feed(still));
    session.advance(50);
  }
  // Records at 0, 50, ... ms: the 7th comes at 300 ms (not beyond it), the 8th at 350 ms.
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 50, 100, 150}));
}

TEST(TouchStableChecker, AMoveOfTwoPixelsOrAGapOverSixHundredMillisecondsStartsAgain) {
  testkit::Session session;
  struct Case {
    const char* name;
    ShadowSnapshot next;
    DWORD gapMs;
  };
  const Case cases[] = {
      {"moved by 2", Shadows({702}, {900}), 50},
      {"another shadow", Shadows({700}, {500, 900}), 50},
      {"late", Shadows({700}, {900}), 601},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTouchStableChecker checker;
    for (int i = 0; i < 8; ++i) {
      checker.Feed(Shadows({700}, {900}));
      session.advance(50);
    }
    ASSERT_GT(checker.Feed(Shadows({701}, {899})), 0);  // a pixel off stays still
    session.advance(c.gapMs);
    EXPECT_EQ(checker.Feed(c.next), 0);
    // The next record starts a new reference: nothing to report for a while.
    session.advance(50);
    EXPECT_EQ(checker.Feed(c.next), 0);
  }
}

}  // namespace
