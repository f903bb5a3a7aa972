/*
 * Integer helpers that map 8-bit samples, levels on a 1024 scale and pixel positions into plot
 * coordinates, with the baseline at y = unit. They also compute line statistics and pick the
 * localized texts the line panel draws.
 */
#include "app/line_plot_math.h"

#include <algorithm>

// Returns h times (1 + k): 2h for type 0 or any unknown type, and 1.7h, 1.55h and 1.1h for types 1
// to 3, truncated.
int ScaleLineHeight(int heightType, int h) {
  float k = 1.0f;
  if (heightType == 1) k = 0.7f;
  if (heightType == 2) k = 0.55f;
  if (heightType == 3) k = 0.1f;
  return static_cast<int>(static_cast<float>(h) * (1.0f + k));
}

// Rounded to the nearest column, and p equal to pixels maps to width. With 2048 pixels on 800
// columns, pixel 1024 lands at 400.
int LinePlotX(int p, int width, int pixels) {
  if (pixels <= 0) return 0;
  const auto n = static_cast<unsigned>(pixels);
  return static_cast<int>((static_cast<unsigned>(width) * static_cast<unsigned>(p) + n / 2) / n);
}

// Sample 255 lands at 0 and sample 0 on the baseline; 128 with unit 200 gives 100.
int LinePlotY(int sample, int unit) {
  return ((255 - sample) * unit + 127) / 255;
}

int LinePlotLevelY(int level, int unit) {
  return unit - ((level * unit + 512) >> 10);
}

int LinePlotLevelMirrorY(int level, int unit) {
  return unit + ((level * unit + 512) >> 10);
}

// Depth is in 1/255 of the reference, so reference 100 and sample 50 give 127. The divisor floor
// of 200 keeps dark references from inflating the depth.
int ShadowDepth(int reference, int sample) {
  const int r = reference * 4;
  const int d = ((r - sample * 4) * 255) / std::max(r, 200);
  return std::clamp(d, -255, 255);
}

int ShadowDepthY(int depth, int unit) {
  return ((255 - depth) * unit) / 255;
}

std::vector<LevelBand> LevelBands(int unit, int plotHeight) {
  const int height = (unit * 100 + 512) >> 10;
  std::vector<LevelBand> bands;
  // Each band spans levels v to v + 100 above the baseline.
  for (int v = 100; v <= 900; v += 200) bands.push_back({unit - (((v + 100) * unit + 512) >> 10), height});
  for (int v = 100; v <= 900; v += 200) {
    const int top = unit + ((unit * v + 512) >> 10);
    // Mirrored bands stop at the first one that would start outside the plot.
    if (top >= plotHeight) break;
    bands.push_back({top, height});
  }
  return bands;
}

LineStatistics ComputeLineStatistics(const BYTE* line, const BYTE* reference, int pixels, int first,
                                     int last) {
  LineStatistics s{255, 0, 0, 0};
  if (pixels <= 0) return s;
  // The window comes from the sensor's parameters; a last pixel at or past the line's end must not
  // take the scan past the buffer.
  const int from = std::max(first, 0);
  const int to = std::min(last, pixels - 1);
  // An empty window leaves the minimum at 255 and the maximum at 0.
  for (int p = from; p <= to; ++p) {
    s.minimum = std::min<int>(s.minimum, line[p]);
    s.maximum = std::max<int>(s.maximum, line[p]);
  }
  if (reference) {
    for (int p = 0; p < pixels; ++p) s.shadowMax = std::max(s.shadowMax, ShadowDepth(reference[p], line[p]));
  }
  // The centre is the middle pixel of the whole line, whatever the window.
  s.centre = line[pixels / 2];
  return s;
}

namespace {

constexpr LinePanelTexts kEnglish{
    {u"gain", u"offset", u"integ.", u"vsmoother", u"LED power"},
    u"min : %4d",
    u"min : 1000",
    u"shadow max : %4d",
    u"max : %4d  level at the center : %4d",
};
constexpr LinePanelTexts kJapanese{
    {u"ゲイン", u"オフセット", u"露光", u"縦平滑化", u"LED強度"},
    u"最小値 : %4d",
    u"最小値 : 1000",
    u"遮断最大値 : %4d",
    u"最大値 : %4d  中央のレベル : %4d",
};
constexpr LinePanelTexts kChinese{
    {u"增益", u"偏移", u"曝光", u"纵平滑化", u"LED强度"},
    u"最小值 : %4d",
    u"最小值 : 1000",
    u"遮断最大値 : %4d",
    u"最大值 : %4d  中央的水平 : %4d",
};

}  // namespace

// Any language code other than these two gets English.
const LinePanelTexts& LinePanelTextsFor(const CString& language) {
  if (language == u"JPN") return kJapanese;
  if (language == u"CHS") return kChinese;
  return kEnglish;
}

CString LoadedLanguage() {
  CString language;
  language.LoadString(109);
  return language;
}
