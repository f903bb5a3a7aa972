/*
 * Checks the arithmetic behind the line-data panel: pixel columns, sample and 10-bit level
 * heights, height types, panel sizes, level bands, shadow depth, line statistics and the panel
 * texts for each language. Most tests are table-driven, and each failing case streams its inputs.
 * The last test installs the string tables in a test session and switches its language, so that
 * LinePanelTextsFor(LoadedLanguage()) runs end to end.
 */
#include "app/line_plot_math.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/line_data_view_child_dlg.h"
#include "res/resources.h"
#include "testkit/session.h"

namespace {

// One column case: pixel p of a line `pixels` long is expected at column x of a plot `width` wide.
struct XCase {
  int p, width, pixels, x;
};

TEST(LinePlotMath, PixelColumnsRoundToTheNearest) {
  const XCase cases[] = {
      {0, 800, 1280, 0},    {1, 800, 1280, 1}, {2, 800, 1280, 1}, {1279, 800, 1280, 799},
      {799, 800, 800, 799}, {1, 400, 800, 1},  {3, 400, 800, 2},  {5, 400, 800, 3},
  };
  // The expected columns are p * width / pixels rounded to the nearest, with halves going up: 2 *
  // 800 / 1280 = 1.25 gives 1, and 5 * 400 / 800 = 2.5 gives 3.
  for (const XCase& c : cases) EXPECT_EQ(LinePlotX(c.p, c.width, c.pixels), c.x) << c.p << "/" << c.pixels;
}

TEST(LinePlotMath, SamplesAndLevelsMapOntoTheUnitHeight) {
  // {unit, sample, y}
  const std::array<int, 3> samples[] = {{93, 255, 0}, {93, 0, 93}, {93, 128, 46}, {84, 0, 84}, {46, 0, 46}};
  // Sample 255 is at the top (y 0) and 0 is at the unit height: (255 - 128) * 93 / 255 = 46.3
  // gives 46.
  for (const auto& [unit, v, y] : samples) EXPECT_EQ(LinePlotY(v, unit), y) << unit << " " << v;
  // {unit, 10-bit level, y, mirror}
  const std::array<int, 4> levels[] = {
      {93, 500, 48, 138}, {93, 1020, 0, 186}, {93, 0, 93, 93}, {84, 500, 43, 125}};
  for (const auto& [unit, level, y, mirror] : levels) {
    EXPECT_EQ(LinePlotLevelY(level, unit), y) << unit << " " << level;
    // The mirror lies as far below the baseline as y lies above it, which is 2 * unit - y: 186 -
    // 48 = 138, and 168 - 43 = 125.
    EXPECT_EQ(LinePlotLevelMirrorY(level, unit), mirror) << unit << " " << level;
  }
}

TEST(LinePlotMath, HeightTypesScaleWithAFloatFactor) {
  // {type, unit, height}: both builds' plot heights; unknown types count as x2.
  const std::array<int, 3> cases[] = {{0, 84, 168}, {1, 84, 142}, {2, 84, 130}, {3, 84, 92},  {0, 93, 186},
                                      {1, 93, 158}, {2, 93, 144}, {3, 93, 102}, {7, 93, 186}, {-1, 84, 168}};
  // Type 0 and unknown types double the unit (84 gives 168). Types 1 to 3 give smaller heights,
  // and these are pinned for both units, so any change in rounding of the float factor shows up
  // here.
  for (const auto& [type, unit, h] : cases) EXPECT_EQ(ScaleLineHeight(type, unit), h) << type << " " << unit;
}

TEST(LinePlotMath, PanelSizesOfTheMonitorBuild) {
  // The first argument picks half size and the second the height type. The third adds the therm
  // row, which makes the panel 217 high instead of 194.
  EXPECT_EQ(CLineDataViewChildDlg::CalcSize(0, 0, 1), CSize(808, 217));
  EXPECT_EQ(CLineDataViewChildDlg::CalcSize(0, 0, 0), CSize(808, 194));
  EXPECT_EQ(CLineDataViewChildDlg::CalcSize(0, 1, 0), CSize(808, 166));
  EXPECT_EQ(CLineDataViewChildDlg::CalcSize(0, 2, 0), CSize(808, 152));
  EXPECT_EQ(CLineDataViewChildDlg::CalcSize(0, 3, 0), CSize(808, 110));
  // Half size ignores the height type and the therm row.
  EXPECT_EQ(CLineDataViewChildDlg::CalcSize(1, 0, 1), CSize(404, 55));
}

TEST(LinePlotMath, BandsAboveTheBaselineAndTheirMirrorsInsideThePlot) {
  // Five bands sit above the baseline at 93, followed by their mirrors. A band at top t mirrors to
  // 2 * 93 - t - 9, so 75 gives 102 and 2 gives 175, and both still fit a plot 186 high.
  const auto tall = LevelBands(93, 186);
  const int tops[] = {75, 57, 39, 20, 2, 102, 120, 138, 157, 175};
  ASSERT_EQ(tall.size(), std::size(tops));
  for (std::size_t i = 0; i < tall.size(); ++i) {
    EXPECT_EQ(tall[i].top, tops[i]) << i;
    EXPECT_EQ(tall[i].height, 9);
  }
  // A plot that ends just under the baseline has no mirrored band.
  EXPECT_EQ(LevelBands(93, 102).size(), 5u);
}

TEST(LinePlotMath, ShadowDepthAgainstTheReference) {
  // Equal inputs give no depth, and the results span -255 to 255.
  EXPECT_EQ(ShadowDepth(80, 80), 0);
  EXPECT_EQ(ShadowDepth(50, 0), 255);  // the divisor is at least 200
  EXPECT_EQ(ShadowDepth(200, 100), 127);
  EXPECT_EQ(ShadowDepth(10, 100), -255);
  // ShadowDepthY maps depth 255 to the top, 0 to the unit and -255 to twice the unit.
  EXPECT_EQ(ShadowDepthY(255, 93), 0);
  EXPECT_EQ(ShadowDepthY(0, 93), 93);  // the middle of a x2 plot
  EXPECT_EQ(ShadowDepthY(-255, 93), 186);
}

TEST(LinePlotMath, StatisticsStayInsideTheLine) {
  // The byte behind the line would be the maximum if the scan ran past the end.
  const BYTE buffer[9] = {10, 20, 30, 40, 50, 60, 70, 80, 255};
  // The window starts at 2 and the scan stops at the line's eighth byte, so 255 is never read. The
  // centre 50 is buffer[4]. With no reference, shadowMax stays 0.
  const LineStatistics s = ComputeLineStatistics(buffer, nullptr, 8, 2, 8);
  EXPECT_EQ(s.minimum, 30);
  EXPECT_EQ(s.maximum, 80);
  EXPECT_EQ(s.centre, 50);
  EXPECT_EQ(s.shadowMax, 0);

  // A start past the end leaves the starting extremes, 255 and 0 on the byte scale, which are 1020
  // and 0 after scaling by 4.
  const LineStatistics empty = ComputeLineStatistics(buffer, nullptr, 8, 5, 4);
  EXPECT_EQ(empty.minimum * 4, 1020);
  EXPECT_EQ(empty.maximum * 4, 0);

  const BYTE reference[8] = {50, 50, 50, 50, 50, 50, 50, 50};
  const BYTE shadowed[8] = {50, 50, 0, 50, 60, 50, 50, 50};
  // A single pixel dropping from 50 to 0 against the reference gives the full 255.
  EXPECT_EQ(ComputeLineStatistics(shadowed, reference, 8, 0, 7).shadowMax, 255);
  const BYTE brighter[8] = {60, 60, 60, 60, 60, 60, 60, 60};
  EXPECT_EQ(ComputeLineStatistics(brighter, reference, 8, 0, 7).shadowMax, 0);  // never below 0
}

// Formats through CString and converts the result, so it can be compared with u"" literals.
template <typename... Args>
std::u16string Formatted(LPCWSTR format, Args... args) {
  CString text;
  text.Format(format, args...);
  return std::u16string(text.GetString());
}

TEST(LinePlotMath, BuiltInTextsFollowTheLoadedLanguage) {
  const LinePanelTexts& english = LinePanelTextsFor(u"ENU");
  EXPECT_EQ(std::u16string(english.labels[0]), u"gain");
  EXPECT_EQ(std::u16string(english.labels[4]), u"LED power");
  EXPECT_EQ(Formatted(english.minFormat, 1020), u"min : 1020");
  EXPECT_EQ(Formatted(english.maxFormat, 400, 200), u"max :  400  level at the center :  200");
  EXPECT_EQ(Formatted(english.shadowFormat, 12), u"shadow max :   12");
  // An unknown language code falls back to the same English table object, not a copy.
  EXPECT_EQ(&LinePanelTextsFor(u"DEU"), &english);

  const LinePanelTexts& japanese = LinePanelTextsFor(u"JPN");
  EXPECT_EQ(std::u16string(japanese.labels[1]), u"オフセット");
  EXPECT_EQ(std::u16string(japanese.labels[4]), u"LED強度");
  EXPECT_EQ(Formatted(japanese.minFormat, 8), u"最小値 :    8");
  EXPECT_EQ(Formatted(japanese.maxFormat, 1020, 512), u"最大値 : 1020  中央のレベル :  512");
  EXPECT_EQ(std::u16string(japanese.shadowFormat), u"遮断最大値 : %4d");

  const LinePanelTexts& chinese = LinePanelTextsFor(u"CHS");
  EXPECT_EQ(std::u16string(chinese.labels[0]), u"增益");
  EXPECT_EQ(std::u16string(chinese.labels[3]), u"纵平滑化");
  // minSample is ready-made text, not a format.
  EXPECT_EQ(std::u16string(chinese.minSample), u"最小值 : 1000");
  EXPECT_EQ(Formatted(chinese.maxFormat, 4, 8), u"最大值 :    4  中央的水平 :    8");
  // The Chinese shadow text keeps the Japanese characters.
  EXPECT_EQ(std::u16string(chinese.shadowFormat), u"遮断最大値 : %4d");
}

TEST(LinePlotMath, TheStringTableNamesTheLanguage) {
  // The session owns the language, so the string tables are installed into it before the loop
  // switches languages.
  testkit::Session session;
  res::InstallStringTables();
  const std::pair<plat::ResourceLanguage, LPCWSTR> cases[] = {{plat::ResourceLanguage::English, u"gain"},
                                                              {plat::ResourceLanguage::Japanese, u"ゲイン"},
                                                              {plat::ResourceLanguage::Chinese, u"增益"}};
  for (const auto& [language, gain] : cases) {
    session.setLanguage(language);
    // Each language's gain label shows that the language loaded from the string table selects the
    // matching text table.
    EXPECT_EQ(std::u16string(LinePanelTextsFor(LoadedLanguage()).labels[0]), gain);
  }
}

}  // namespace
