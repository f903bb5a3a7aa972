#pragma once

// The arithmetic of the line panel's plot: where a pixel, a sample and a 10-bit level land, the
// level bands, the shadow depth and the statistics of a line. Kept apart from the window so the
// numbers can be checked on their own.
#include <cstdint>
#include <vector>

#include "win/cstring.h"
#include "win/types.h"

// The line plot's height for a height type: h x (1 + k), k = 0.7, 0.55, 0.1 for types 1, 2, 3
// and 1 for any other, k held as a float and the product truncated (84 x 1.7 gives 142).
int ScaleLineHeight(int heightType, int h);

// Pixel p of n across a plot of the given width (unsigned division, rounded to the nearest).
int LinePlotX(int p, int width, int pixels);
// An 8-bit sample: 255 at the top, 0 on the baseline y = unit.
int LinePlotY(int sample, int unit);
// A 10-bit level (detection levels, samples x 4) above the baseline, and its mirror below it.
int LinePlotLevelY(int level, int unit);
int LinePlotLevelMirrorY(int level, int unit);

// The shadow depth of a sample under its reference, -255 to 255: 255 is a full shadow.
int ShadowDepth(int reference, int sample);
// Where a depth is drawn: full depth at the top, depth 0 at the unit height.
int ShadowDepthY(int depth, int unit);

// One level band: a full-width stripe of the band colour.
struct LevelBand {
  int top;
  int height;
};
// The bands of the level ranges 100-200, 300-400, ... above the baseline, then their mirrors below
// it as far as they start inside the plot.
std::vector<LevelBand> LevelBands(int unit, int plotHeight);

// The figures along the bottom of the plot.
struct LineStatistics {
  int minimum;    // 8-bit; 255 when the window is empty
  int maximum;    // 8-bit; 0 when the window is empty
  int shadowMax;  // deepest depth, not below 0 (shadow mode only)
  int centre;     // the sample at n / 2
};
// Minimum and maximum over first <= p <= last (kept inside the line), the deepest shadow over the
// whole line when a reference is given, the centre sample.
LineStatistics ComputeLineStatistics(const BYTE* line, const BYTE* reference, int pixels, int first,
                                     int last);

// The built-in texts that follow the loaded language (string 109: "JPN", "CHS", else English).
struct LinePanelTexts {
  LPCWSTR labels[5];     // gain, offset, integration, vsmoother, LED intensity
  LPCWSTR minFormat;     // "%4d" of the minimum x 4
  LPCWSTR minSample;     // the widest minimum text, which places the second text
  LPCWSTR shadowFormat;  // "%4d" of the deepest shadow x 4
  LPCWSTR maxFormat;     // "%4d" of the maximum x 4 and "%4d" of the centre x 4
};
const LinePanelTexts& LinePanelTextsFor(const CString& language);
// The language the string table says is loaded (string 109).
CString LoadedLanguage();
