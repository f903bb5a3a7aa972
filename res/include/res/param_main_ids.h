#pragma once

// The parameter window (CParamMainDlg): the tab control over the pages.
namespace res::param_main {
enum : int {
  kTemplate = 136,
  kTab = 1032,
  kTranslucent = 1056,
  kReadLensData = 1139,
};
}  // namespace res::param_main
