#pragma once

// Reads a lens-correction file (or a parameter file, which holds the same keys) for every camera
// of the connected sensor, shows the values pending on the lens pages and, on the user's answer,
// sends them to the sensor or drops them. One loader serves one click of the parameter window's
// button; the pages are borrowed from that window.
#include "win/cstring.h"
#include "win/types.h"

class CParamCalibChildDlg;

class CLensDataLoader {
 public:
  static constexpr int kMaxCameras = 4;
  static constexpr int kValueCount = 10;  // cp, p_h, x offset, phy0, a0 to a5

  CLensDataLoader(int cameraCount, CParamCalibChildDlg* const pages[kMaxCameras]);

  // 1 when all nine keys of the camera were read into values; else 0 with error set to the text
  // naming the first key that is missing or does not hold a usable number (no text for a camera
  // outside 0..3).
  static int ReadCameraLens(LPCWSTR path, int camera, float values[kValueCount], CString& error);
  // Asks for the file, reads it, shows the values pending and asks whether to apply them.
  void LoadAndApply();

 private:
  int m_cameraCount;
  CParamCalibChildDlg* m_pages[kMaxCameras]{};
  float m_lens[kMaxCameras][kValueCount]{};
};
