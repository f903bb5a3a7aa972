/*
 * Reduces a calculation result to the shadow centres of up to four cameras, judges whether such a
 * sample is usable, and formats it for a list and a tab-separated file. PeakPixelDataRL::Fill
 * takes R and L from cameras 0 and 1. It takes C, D and the per-camera shadow counts only with
 * four cameras and a work record. EvaluateSampleFor then checks the status bits, the counts and
 * the centre positions. FormatSampleLine writes the columns named by SampleFileHeader, filling
 * only csts and the centres and writing 0 elsewhere.
 */
#include "app/sampling_records.h"

#include <bit>

#include "engine/calc_records.h"
#include "win/time.h"

namespace {

constexpr int kFourCameras = 4;
// A centre counts only well inside the line: strictly between this margin and the line's end.
constexpr int kEdgeMargin = 9;
constexpr std::uint32_t kTouchValidBit = 0x1;
// Both bits must be set for a two-camera sample to count.
constexpr std::uint32_t kTwoCameraBits = 0xC0;
// csts, then the L and R centre halves; every other column of the files is 0.
constexpr int kColumnCsts = 2;
constexpr int kColumnLFraction = 14;
constexpr int kColumnLPixel = 15;
constexpr int kColumnRFraction = 30;
constexpr int kColumnRPixel = 31;
constexpr int kTwoCameraColumns = 51;

constexpr const char16_t* kHeader =
    u"icnt\tcsts\txo\tyo\twdl\twdr\tscnt\tpress\txc\tyc\tlzero\tlpv\tlpp\tlppl(L)\tlppl(H)\tlth\tlwd\tlen1\t"
    u"len2\tlev11\tlev12\tlev21\tlev22\tlaverage\tltheta\tlphy\trzero\trpv\trpp\trppl(L)\trppl(H)\trth\trwd\t"
    u"ren1\tren2\trev11\trev12\trev21\trev22\traverage\trtheta\trphy\tclk_start\tclk_peak\tclk_edge\t"
    u"clk_detail\tclk_theta\tclk_phy\tclk_coord\tclk_shadow\tclk_end";
constexpr const char16_t* kFourCameraHeader = u"\tcppl(L)\tcppl(H)\tdppl(L)\tdppl(H)";

PeakPixelDataRL::Centre CentreOf(const ShadowRecord& shadow) {
  // The centre's low and high halves come from ppll and pplh, the file's (L) and (H) columns.
  return {shadow.ppll, static_cast<std::uint16_t>(shadow.pplh)};
}

bool Inside(const PeakPixelDataRL::Centre& centre, int pixelsPerLine) {
  // Strict at both ends: with 1024 pixels per line, only pixels 10 to 1014 pass.
  return centre.pixel > kEdgeMargin && centre.pixel < pixelsPerLine - kEdgeMargin;
}

}  // namespace

void PeakPixelDataRL::Clear() {
  csts = 0;
  R = L = C = D = {0, 0};
  for (std::uint16_t& count : shadowCount) count = 0;
}

void PeakPixelDataRL::Fill(const CalcResult& result, const CalcWork* work, int cameraCount) {
  Clear();
  csts = result.csts;
  R = CentreOf(result.shadows[0][0]);
  L = CentreOf(result.shadows[1][0]);
  // With fewer cameras or no work record, C, D and the shadow counts stay 0 from Clear, which the
  // four-camera check in EvaluateSampleFor rejects.
  if (cameraCount < kFourCameras || !work) return;
  C = CentreOf(result.shadows[2][0]);
  D = CentreOf(result.shadows[3][0]);
  for (int camera = 0; camera < kFourCameras; ++camera) shadowCount[camera] = work->scntCam[camera];
}

void StampedSample::Clear() {
  m_sample.Clear();
  m_stamp = 0;
  m_held = false;
}

void StampedSample::Set(const PeakPixelDataRL& sample) {
  m_sample = sample;
  m_stamp = timeGetTime();
  m_held = true;
}

bool StampedSample::IsFresh(DWORD ms) const {
  // DWORD subtraction gives the elapsed milliseconds even when timeGetTime wraps around.
  return m_held && timeGetTime() - m_stamp <= ms;
}

std::uint32_t ShadowMaskForCameras(int cameraCount) {
  // Two bits for R and L, plus bit 16 for a third camera and bit 17 for a fourth.
  if (cameraCount < 3) return 0xC0;
  if (cameraCount == 3) return 0x100C0;
  return 0x300C0;
}

bool HasTwoShadowBits(std::uint32_t csts, int cameraCount) {
  // At least two cameras must report: with three cameras, csts 0x10040 has bits 6 and 16 set and
  // passes.
  return std::popcount(csts & ShadowMaskForCameras(cameraCount)) >= 2;
}

SampleVerdict EvaluateSampleFor(const PeakPixelDataRL& sample, int cameraCount, int pixelsPerLine) {
  SampleVerdict verdict{false, {}};
  if (cameraCount >= kFourCameras) {
    bool oneShadowEach = true;
    // Every shadow count must be exactly 1.
    for (std::uint16_t count : sample.shadowCount) oneShadowEach = oneShadowEach && count == 1;
    verdict.valid = HasTwoShadowBits(sample.csts, cameraCount) && oneShadowEach &&
                    Inside(sample.R, pixelsPerLine) && Inside(sample.L, pixelsPerLine) &&
                    Inside(sample.C, pixelsPerLine) && Inside(sample.D, pixelsPerLine);
    // Lists the counts in L, R, C, D order, so index 1 comes first.
    verdict.status.Format(u"L%d R%d C%d D%d", sample.shadowCount[1], sample.shadowCount[0],
                          sample.shadowCount[2], sample.shadowCount[3]);
    return verdict;
  }
  verdict.valid = (sample.csts & kTwoCameraBits) == kTwoCameraBits && Inside(sample.R, pixelsPerLine) &&
                  Inside(sample.L, pixelsPerLine);
  if (!verdict.valid)
    verdict.status = u"-- -";
  else
    verdict.status = (sample.csts & kTouchValidBit) ? u"RL D" : u"RL -";
  return verdict;
}

CString FormatListLine(int number, const PeakPixelDataRL& sample, int cameraCount) {
  CString line;
  if (cameraCount >= kFourCameras)
    line.Format(u"%02d:csts:%X, L:%d.%d, R:%d.%d, C:%d.%d, D:%d.%d\r\n", number, sample.csts, sample.L.pixel,
                sample.L.fraction, sample.R.pixel, sample.R.fraction, sample.C.pixel, sample.C.fraction,
                sample.D.pixel, sample.D.fraction);
  else
    line.Format(u"%02d: csts=%X, lppl=%d.%d, rppl=%d.%d\r\n", number, sample.csts, sample.L.pixel,
                sample.L.fraction, sample.R.pixel, sample.R.fraction);
  return line;
}

CString SampleFileHeader(int cameraCount) {
  CString header = kHeader;
  if (cameraCount >= kFourCameras) header += kFourCameraHeader;
  return header;
}

CString FormatSampleLine(const PeakPixelDataRL& sample, int cameraCount) {
  CString line;
  // Walks all 51 column names of kHeader, writing a tab after each value.
  for (int column = 1; column <= kTwoCameraColumns; ++column) {
    switch (column) {
      case kColumnCsts:
        // The cast makes status values with the high bit set print as negative numbers.
        line.AppendFormat(u"%d\t", static_cast<std::int32_t>(sample.csts));
        break;
      case kColumnLFraction:
        line.AppendFormat(u"%d\t", sample.L.fraction);
        break;
      case kColumnLPixel:
        line.AppendFormat(u"%d\t", sample.L.pixel);
        break;
      case kColumnRFraction:
        line.AppendFormat(u"%d\t", sample.R.fraction);
        break;
      case kColumnRPixel:
        line.AppendFormat(u"%d\t", sample.R.pixel);
        break;
      default:
        line += u"0\t";
    }
  }
  // These four extra values match kFourCameraHeader; the line ends with a tab, while the header
  // does not.
  if (cameraCount >= kFourCameras)
    line.AppendFormat(u"%d\t%d\t%d\t%d\t", sample.C.fraction, sample.C.pixel, sample.D.fraction,
                      sample.D.pixel);
  return line;
}
