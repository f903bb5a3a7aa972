#pragma once

// One level row of the all-lines test's histogram (CcmHistGramElement).
namespace res::ccm_histogram_row {
enum : int {
  kTemplate = 180,
  kHighlight = 1186,
  kSwatch = 1218,
  kRange = 1219,
  kCount = 1220,
  kSeparator = 1221,
  kPercent = 1222,
};
}  // namespace res::ccm_histogram_row
