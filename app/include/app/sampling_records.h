#pragma once

// The records of the data-sampling window and the text it makes of them: one sample is the status
// word and the first shadow's centre of every camera of one calculated frame.
#include <cstdint>

#include "win/cstring.h"
#include "win/types.h"

struct CalcResult;
struct CalcWork;

struct PeakPixelDataRL {
  // The centre of a camera's first shadow as the engine keeps it (Q16): fraction and pixel.
  struct Centre {
    std::uint16_t fraction;
    std::uint16_t pixel;
  };

  PeakPixelDataRL() { Clear(); }
  void Clear();
  // Cameras 2 and 3 and the shadow counts only for four-camera sensors; work may then not be null.
  void Fill(const CalcResult& result, const CalcWork* work, int cameraCount);

  std::uint32_t csts;
  Centre R;
  Centre L;
  Centre C;
  Centre D;
  std::uint16_t shadowCount[4];  // cameras 0 to 3
};

// The latest valid sample with the run-time clock reading it was taken at.
class StampedSample {
 public:
  StampedSample() { Clear(); }
  void Clear();
  void Set(const PeakPixelDataRL& sample);
  // Whether a sample is held that was taken at most `ms` ago. A cleared holder is never fresh:
  // its zero stamp would otherwise pass for a sample in the run-time clock's first moments.
  bool IsFresh(DWORD ms) const;
  const PeakPixelDataRL& Sample() const { return m_sample; }

 private:
  PeakPixelDataRL m_sample;
  DWORD m_stamp = 0;
  bool m_held = false;
};

// The camera bits of the status word for a camera count.
std::uint32_t ShadowMaskForCameras(int cameraCount);
// At least two camera bits of the status word are set.
bool HasTwoShadowBits(std::uint32_t csts, int cameraCount);

// Whether the sample counts for the sampling list, and the status line it shows either way.
struct SampleVerdict {
  bool valid;
  CString status;
};
SampleVerdict EvaluateSampleFor(const PeakPixelDataRL& sample, int cameraCount, int pixelsPerLine);

// One line of the on-screen list, numbered from 1, CR LF ended.
CString FormatListLine(int number, const PeakPixelDataRL& sample, int cameraCount);
// The column names of the saved files, and one saved line (each column followed by a tab).
CString SampleFileHeader(int cameraCount);
CString FormatSampleLine(const PeakPixelDataRL& sample, int cameraCount);
