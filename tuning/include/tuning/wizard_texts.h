#pragma once

// The tuning wizard's built-in texts: one process-wide table of 31 rows, English at start. When
// the loaded string table is the Chinese one, 18 rows change to Chinese for the rest of the run.
#include "win/types.h"

enum WizardTextRow : int {
  kTextPass = 1,
  kTextReject = 2,
  kTextCancel = 3,
  kTextPassInstruction = 4,
  kTextRejectInstruction = 5,
  kTextDisconnected = 6,
  kTextConnecting = 7,
  kTextWinUsbFailed = 8,
  kTextFirstLastFailed = 9,
  kTextCanceled = 10,
  kTextNoTouchInTime = 11,
  kTextTouchLeftCorner = 12,
  kTextTouchRightCorner = 13,
  kTextScopeAdjusted = 14,
  kTextScopeAdjusting = 15,
  kTextScopesAndOrientations = 16,
  kTextCalibrated = 17,
  kTextNothingToFlash = 18,
  kTextFlashFailed = 19,
  kTextFlashWritten = 20,
  kTextIntegrationFailed = 21,  // %s: camera name
  kTextOffsetFailed = 22,
  kTextLightLinesFailed = 23,
  kTextLevelAdjusted = 24,
  kTextLevelSummaryLine = 25,  // %s offset %d, gain %d, integration %d
  kTextNoDataInTime = 26,
  kTextLevelTooLow = 27,
  kTextTooBright = 28,
  kTextCornersNotFound = 29,
  kTextAngleFailed = 30,
  kTextAngleFailedAt = 31,  // %s: camera name
  kWizardTextRows = 31,
};

// Row 1 to 31 of the table; an empty text for any other row.
LPCWSTR WizardText(int row);
// Reads string 109 of the string table; "CHS" switches the Chinese rows in. Other values leave the
// table as it is.
void LoadWizardTexts();
// The camera names the texts use: "R", "L", "R Low", "L Low"; empty outside 0 to 3.
LPCWSTR WizardCameraName(int camera);
