#pragma once

// The tuning wizard's bitmaps: the check mark of a finished step and the arrows of the
// corner-touch instruction popup.
namespace res {

enum : int {
  kBitmapArrowLeft = 186,   // 40 x 66
  kBitmapArrowRight = 187,  // 40 x 66
  kBitmapCheckMark = 195,   // 18 x 16
};

// Registers the three bitmaps (InstallResources does it).
void InstallWizardBitmaps();

}  // namespace res
