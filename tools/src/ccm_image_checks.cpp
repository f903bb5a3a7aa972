/*
 * Computes the image statistics used by the all-lines test: a line's rounded mean with its minimum
 * and maximum, a new offset and gain derived from a dark mean, and a check of column means for
 * vertical lines that stand out from their neighbours. Results carry a code and operator text.
 * Levels are reported multiplied by four.
 */
#include "tools/ccm_image_checks.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The mean level that the calculated offset aims a dark line at.
constexpr int kDarkTarget = 5;
constexpr int kGainSpan = 4080;  // 16 x 255: offset 36 pairs with gain 16
constexpr int kGainOffsetBase = 219;
constexpr int kLowestThreshold = 4;
constexpr int kLevelScale = 4;  // byte levels are shown as the 10-bit levels the operator knows

// (count / 2 + sum) / count.
int RoundedMean(long long sum, long long count) {
  // Sum 7 over 2 gives (1 + 7) / 2 = 4, so halves round up; a count of zero or less gives 0.
  return count > 0 ? static_cast<int>((count / 2 + sum) / count) : 0;
}

}  // namespace

// min and max are written as 0 for a null or empty input; a negative length also yields a mean of
// 0.
int CalcLineAverage(const BYTE* bytes, int length, int* min, int* max) {
  int low = 0, high = 0;
  long long sum = 0;
  if (bytes && length > 0) {
    low = high = bytes[0];
    for (int i = 0; i < length; ++i) {
      sum += bytes[i];
      low = std::min<int>(low, bytes[i]);
      high = std::max<int>(high, bytes[i]);
    }
  }
  if (min) *min = low;
  if (max) *max = high;
  return bytes ? RoundedMean(sum, length) : 0;
}

int CalcCcmOffset(int mean, int currentOffset, int offsetAdjustMin, const ParamLimit& offsetRow,
                  const ParamLimit& gainRow, int& offset, int& gain, CString& reason) {
  // A current offset of 36 and a mean of 25 give 36 − (400 − 80) / 16 = 16. A mean of 5 keeps the
  // offset, and a mean of 3 gives 36 − (−32 / 16) = 38, with the division truncating toward zero.
  const int calculated = currentOffset - (16 * mean - 16 * kDarkTarget) / 16;
  // The stricter of the settings' minimum and the parameter row's minimum applies.
  const int lower = std::max(offsetAdjustMin, offsetRow.min);
  if (calculated > offsetRow.max) {
    reason.Format(u"calculated offset %d is TOO LARGE.", calculated);
    return 0;
  }
  if (calculated < lower) {
    reason.Format(u"calculated offset %d is TOO SMALL.", calculated);
    return 0;
  }
  // Only an offsetAdjustMin at the very bottom of the row lets the divisor reach 0; the
  // darkest offset there is, wants the most gain there is.
  const int divisor = calculated + kGainOffsetBase;
  // A calculated offset of 16 gives 4080 / 235 = 17 before clamping to the gain row's range.
  gain = divisor > 0 ? std::clamp(kGainSpan / divisor, gainRow.min, gainRow.max) : gainRow.max;
  offset = calculated;
  reason.Empty();
  return 1;
}

// Each column's mean over the rows inside the fringes is compared with the mean of up to n columns
// on each side, itself included, within the evaluated span. A column whose gap reaches r percent
// of that neighbour mean counts as a defect. With a neighbour mean of 100 and r = 5 the threshold
// is (500 + 50) / 100 = 5, so a column at 94 counts.
CcmLineCheck CheckVerticalLines(const BYTE* image, int width, int height, const CcmLineCheckLimits& limits) {
  CcmLineCheck check;
  const int fx = limits.fringeX, fy = limits.fringeY, n = limits.evalLines, r = limits.thresholdRate;
  // Column means over the rows that count.
  std::vector<int> m(static_cast<size_t>(std::max(width, 0)), 0);
  // With no rows inside the fringes every column mean stays 0, so the first evaluated column ends
  // the check as too dark.
  const int rows = height - 2 * fy;
  for (int x = 0; x < width && rows > 0; ++x) {
    long long sum = 0;
    for (int y = fy; y < height - fy; ++y) sum += image[static_cast<size_t>(y) * width + x];
    m[static_cast<size_t>(x)] = RoundedMean(sum, rows);
  }

  const int last = width - fx - 1;
  int bestGap = -1;
  for (int x = fx; x <= last; ++x) {
    // Near the edges the window shrinks, so at x = fx it has no columns on the left.
    const int left = std::min(n, x - fx);
    const int right = std::min(n, last - x);
    long long sum = 0;
    for (int k = x - left; k <= x + right; ++k) sum += m[static_cast<size_t>(k)];
    const int avg = RoundedMean(sum, left + right + 1);
    const int gap = m[static_cast<size_t>(x)] - avg;
    const int threshold = (r * avg + 50) / 100;
    // A neighbour mean of 60 with r = 5 gives a threshold of 3, which ends the whole check as too
    // dark even if defects were already counted.
    if (threshold < kLowestThreshold) {
      check.result = kCcmTestTooDark;
      check.text.Format(
          u"ALERT : To evaluate level gaps,\r\nTOO LOW average level %d around pix position %d \r\nor TOO "
          u"SMALL %s "
          u"%d .",
          kLevelScale * avg, x, u"defectThresholdRate", r);
      return check;
    }
    // Ties keep the leftmost column as the largest gap.
    if (std::abs(gap) > bestGap) {
      bestGap = std::abs(gap);
      check.position = x;
      check.level = m[static_cast<size_t>(x)];
      check.average = avg;
      check.gap = gap;
    }
    if (std::abs(gap) >= threshold) ++check.defects;
  }

  // A gap of −6 against a neighbour mean of 100 reports −6.0 %.
  const double ratio = check.average != 0 ? 100.0 * check.gap / check.average : 0.0;
  CString line;
  CString report = u"---- Max Level Gap ----";
  report += u"\r\n";
  line.Format(u"ratio : %+.1f %% ( level %d / nearby ave. %d )", ratio, kLevelScale * check.level,
              kLevelScale * check.average);
  report += line;
  report += u"\r\n";
  line.Format(u"pix position : %d", check.position);
  report += line;
  report += u"\r\n";
  if (check.defects > 0) {
    check.result = kCcmTestDefects;
    check.text.Format(u"FAILED : Vertical line check found %d defect line(s)", check.defects);
  } else {
    check.result = kCcmTestOk;
    check.text = u"OK : Vertical line check.";
  }
  check.text += u"\r\n";
  check.text += report;
  return check;
}
