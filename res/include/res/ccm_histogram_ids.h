#pragma once

// The all-lines test's histogram panel (CcmHistoGramChildDlg): an empty child that holds the
// rows of ccm_histogram_row_ids.h.
namespace res::ccm_histogram {
enum : int {
  kTemplate = 181,
};
}  // namespace res::ccm_histogram
