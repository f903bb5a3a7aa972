/*
 * Locates and refines the row path of a light line in a sensor image, one small step per call, so
 * the work can be spread over frames. AdjStartSequence chooses a phase list and copies the
 * caller's record into the module's working copy. Each AdjStep advances the current phase: success
 * copies the work record and row table out, and failure rebuilds the table from the caller's
 * record and moves to the next phase until the end marker 3. AdjStepRefine runs its own capture,
 * search and verify stages. All progress sits in the single module from M(), so only one sequence
 * can run at a time, and the image and stats buffer must be set beforehand.
 */
#include <algorithm>
#include <cstring>

#include "light_line_internal.h"

using adj::M;

namespace {

// Phase lists: 1 coarse, 2 fine, 0 rebuild only, 3 end of list.
constexpr int kPhaseLists[4][4] = {{1, 2, 3, 3}, {2, 1, 3, 3}, {1, 3, 3, 3}, {2, 3, 3, 3}};
constexpr int kRefinePhases[2] = {2, 3};
// The least score gain from a refine search that still moves the path.
constexpr int kRefineThreshold = 10;
// Pixels trimmed from each window end before the verify comparison.
constexpr int kVerifyMargin = 8;
// Limits on four times the mean and the largest per-segment difference, which is about 12 grey
// levels each.
constexpr int kVerifyMeanLimit = 50;
constexpr int kVerifyMaxLimit = 50;

enum class Outcome { Running, Done, Failed };

void ClearStep() {
  adj::Module& m = M();
  // Dropping the phase list makes AdjStep return 1 until a new sequence starts.
  m.step = {};
  m.phases = nullptr;
  m.phasePos = 0;
}

void BeginPhase(int phase) {
  adj::Module& m = M();
  m.step.state = phase;
  m.step.row = 0;
  m.step.step = 0;
  m.step.count = 0;
  m.step.limit = 0;
}

void StartCapture(int firstRow, int rows) {
  adj::Module& m = M();
  m.step.row = static_cast<std::int16_t>(firstRow);
  m.step.count = 0;
  // Rows go into slots 0 to rows-1 in order, because AdjCaptureRow writes to slot step.count.
  m.step.limit = static_cast<std::int16_t>(rows);
}

// One row into the next slot; true once the planned rows are in.
bool CaptureNext(const SensorSpec& config, const AdjWindow& window) {
  adj::Module& m = M();
  // A row outside the image gives a null pointer, which AdjCaptureRow captures as dark pixels.
  AdjCaptureRow(config, adj::ImageRow(m.step.row), window);
  ++m.step.count;
  ++m.step.row;
  return m.step.count >= m.step.limit;
}

void StartRowScan(int from, int to) {
  adj::Module& m = M();
  m.step.row = static_cast<std::int16_t>(from);
  m.scanEnd = to;
}

// One row of the scan; the status once the scan has ended, else 0.
int ScanNextRow(const SensorSpec& config, const AdjWindow& window) {
  adj::Module& m = M();
  const adj::Span w = adj::WindowSpan(config, window);
  const std::uint8_t* row = adj::ImageRow(m.step.row);
  std::uint16_t sum = 0;
  for (int p = w.first; row != nullptr && p <= w.last; ++p)
    sum = static_cast<std::uint16_t>(sum + row[p] / 8);
  if (sum > m.brightSum) m.brightSum = sum, m.brightRow = m.step.row;
  if (sum < m.darkSum) m.darkSum = sum, m.darkRow = m.step.row;
  if (m.step.row < m.scanEnd) {
    ++m.step.row;
    return 0;
  }
  const int pixels = w.empty() ? 0 : w.last - w.first + 1;
  const bool missing = m.brightSum - m.darkSum < pixels * (window.mlvl >> 5);
  if (!missing) return m.fullRange ? 2 : 1;
  if (m.fullRange) return 3;
  // No contrast near the expected row: look through the whole image, keeping what was seen.
  m.fullRange = true;
  // The scan stays 9 rows away from both image edges.
  StartRowScan(9, m.rows - 9);
  return 0;
}

int SearchStep(const adj::Module& m) {
  const std::uint16_t* smoother = m.region[m.step.camera & 3];
  // The camera index is masked to 0 to 3. Step 2 is used when that camera's smoother is set and
  // its first value is non-zero.
  return smoother != nullptr && *smoother != 0 ? 2 : 1;
}

// The fine search: mode 1 by the model's point count.
bool SearchForModel(const SensorSpec& config, const AdjWindow& window, AdjSearchResult* result) {
  adj::Module& m = M();
  // Only 3- or 4-point models are searched; the search edits m.work and m.workTable in place.
  const int points = adj::PointCount(config);
  if (points == 3) {
    *result = AdjSearchOffsets3(config, m.work, window, m.workTable, 1, SearchStep(m));
  } else if (points == 4) {
    *result = AdjSearchOffsets4(config, m.work, window, m.workTable, 1, SearchStep(m));
  } else {
    return false;
  }
  return true;
}

Outcome StepCoarse(const SensorSpec& config, const AdjWindow& window, AdjBandPair* band) {
  adj::Module& m = M();
  // Coarse phase states: 1 sets up the scan, 3 scans rows, 4 captures stat rows, 5 fits the model,
  // and 7 (default) builds the row table.
  switch (m.step.state) {
    case 1: {
      m.step.state = 3;
      m.scanStatus = 0;
      m.fullRange = false;
      m.brightRow = -1, m.brightSum = 0;
      m.darkRow = -1, m.darkSum = 65535;
      // A 64-row band starting 32 rows above vpos, kept between rows 9 and rows-9; for example,
      // vpos 100 scans rows 68 to 131.
      const int from = std::max(9, m.work.vpos - 32);
      StartRowScan(from, std::min(from + 63, m.rows - 9));
      return Outcome::Running;
    }
    case 3: {
      const int status = ScanNextRow(config, window);
      if (status == 0) return Outcome::Running;
      m.scanStatus = status;
      if (status == 3) return Outcome::Failed;
      m.work.vpos = static_cast<std::int16_t>(m.brightRow);
      AdjClearWorkBuffer();
      // Capture starts six rows above the brightest row, pulled up so all kAdjStatRows rows end by
      // rows-9, but never above row 9.
      const int first = std::max(9, std::min(m.brightRow - 6, m.rows - 9 - (kAdjStatRows - 1)));
      StartCapture(first, kAdjStatRows);
      m.step.state = 4;
      return Outcome::Running;
    }
    case 4:
      if (CaptureNext(config, window)) m.step.state = 5;
      return Outcome::Running;
    case 5:
      if (AdjFitLineModel(config, m.work, window, band) == 0) return Outcome::Failed;
      m.step.state = 7;
      return Outcome::Running;
    default:
      return AdjBuildRowTable(config, m.work, m.workTable) == 0 ? Outcome::Done : Outcome::Failed;
  }
}

Outcome StepFine(const SensorSpec& config, const AdjWindow& window) {
  adj::Module& m = M();
  switch (m.step.state) {
    case 2:
      // Five rows from vpos-2 to vpos+2, so slot 2 holds the current path row that mode-1 scoring
      // treats as the start.
      StartCapture(m.work.vpos - 2, 5);
      m.step.state = 4;
      return Outcome::Running;
    case 4:
      if (CaptureNext(config, window)) m.step.state = 6;
      return Outcome::Running;
    case 6: {
      AdjSearchResult r{};
      if (!SearchForModel(config, window, &r)) return Outcome::Failed;
      m.step.state = 7;
      return Outcome::Running;
    }
    default:
      return AdjBuildRowTable(config, m.work, m.workTable) == 0 ? Outcome::Done : Outcome::Failed;
  }
}

// The rows the refine moved to must look like the row now captured at the new base (slot 5).
bool VerifyRows(const SensorSpec& config, const AdjWindow& window, const AdjRowTable& start,
                const AdjRowTable& moved) {
  const adj::Module& m = M();
  // Only segments lying wholly inside the trimmed window are compared. A moved row that falls
  // outside the five captured slots compares as average 0.
  const int width = std::max<int>(1, config.segmentWidth);
  const int from = (window.first + kVerifyMargin + width - 1) / width;
  const int to = std::min((window.last - kVerifyMargin + 1) / width - 1, kAdjSegments - 1);
  if (from > to || from < 0 || m.stats == nullptr) return false;
  int sum = 0;
  int most = 0;
  for (int s = from; s <= to; ++s) {
    const int slot = (moved.base + moved.offset[s]) - (start.base + start.offset[s]) + 2;
    const int average = slot >= 0 && slot < kAdjStatRows ? m.stats[slot][s].average : 0;
    const int e = std::abs(average - m.stats[5][s].average);
    sum += e;
    most = std::max(most, e);
  }
  // Integer division makes the mean test pass up to a mean of 12.5 and the max test pass up to 12.
  return 4 * sum / (to - from + 1) <= kVerifyMeanLimit && 4 * most <= kVerifyMaxLimit;
}

// Moves the base row toward the path when every offset lies on one side of it.
void Rebalance(const SensorSpec& config, AdjLineRecord& r, int rows) {
  // Example: shifts {3,5,4} at vpos 100 give c=3, so vpos becomes 103 and the shifts {0,2,1}. The
  // move is capped so vpos stays between 1 and rows.
  const int points = adj::PointCount(config);
  int lo = r.shift[0];
  int hi = r.shift[0];
  for (int k = 1; k < points; ++k) lo = std::min<int>(lo, r.shift[k]), hi = std::max<int>(hi, r.shift[k]);
  int c = 0;
  if (lo > 0) {
    c = std::min(lo, rows - r.vpos);
  } else if (hi < 0) {
    c = std::max(hi, 1 - r.vpos);
  }
  r.vpos = static_cast<std::int16_t>(r.vpos + c);
  for (int k = 0; k < points; ++k) r.shift[k] = static_cast<std::int8_t>(r.shift[k] - c);
}

}  // namespace

void AdjSetImage(const std::uint8_t* pixels, int rows, int pixelsPerLine) {
  M().image = pixels;
  // A null image zeroes the sizes, so ImageRow returns null for every row.
  M().rows = pixels != nullptr ? rows : 0;
  M().pixelsPerLine = pixels != nullptr ? pixelsPerLine : 0;
}

void AdjSetWorkBuffer(void* buffer, int size) {
  // A buffer smaller than kAdjStatsSize leaves stats null, and AdjStep and AdjStepRefine then
  // return 1.
  M().stats = buffer != nullptr && size >= kAdjStatsSize ? static_cast<AdjStatEntry(*)[kAdjSegments]>(buffer)
                                                         : nullptr;
}

void AdjClearWorkBuffer() {
  if (M().stats != nullptr) std::memset(M().stats, 0, kAdjStatsSize);
}

void AdjSetRegion(int camera, const std::uint16_t* verticalSmoother) {
  if (camera >= 0 && camera < 4) M().region[camera] = verticalSmoother;
}

const std::uint16_t* AdjGetRegion(int camera) {
  return camera >= 0 && camera < 4 ? M().region[camera] : nullptr;
}

void AdjResetEngine() {
  M() = adj::Module{};
}

void AdjStartSequence(int sequence, int camera, const AdjLineRecord& record) {
  adj::Module& m = M();
  m.work = record;
  ClearStep();
  m.scanStatus = 0;
  // Out-of-range sequence numbers are clamped to the nearest list; the caller's record is left
  // untouched until a phase succeeds.
  m.phases = kPhaseLists[std::clamp(sequence, 0, 3)];
  m.phasePos = 0;
  m.step.camera = camera;
  BeginPhase(m.phases[0]);
}

int AdjStep(const SensorSpec& config, int* done, AdjLineRecord& record, const AdjWindow& window,
            AdjRowTable& table, AdjBandPair* band) {
  // Returns 0 while running or on success (*done set), and 1 when there is no sequence or every
  // listed phase has failed.
  adj::Module& m = M();
  *done = 0;
  // Stepping with no sequence started (or after one ended) has nothing to do.
  if (m.phases == nullptr || m.stats == nullptr) return 1;
  Outcome outcome = Outcome::Failed;
  switch (m.phases[m.phasePos]) {
    case 0:
      outcome = AdjBuildRowTable(config, m.work, m.workTable) == 0 ? Outcome::Done : Outcome::Failed;
      break;
    case 1:
      outcome = StepCoarse(config, window, band);
      break;
    case 2:
      outcome = StepFine(config, window);
      break;
    default:
      break;
  }
  if (outcome == Outcome::Running) return 0;
  if (outcome == Outcome::Done) {
    record = m.work;
    table = m.workTable;
    *done = 1;
    ClearStep();
    return 0;
  }
  // On failure the caller's table is restored from the caller's record, and the next phase
  // restarts from that record, discarding partial work.
  AdjBuildRowTable(config, record, table);
  ++m.phasePos;
  if (m.phases[m.phasePos] == 3) {
    ClearStep();
    return 1;
  }
  m.work = record;
  BeginPhase(m.phases[m.phasePos]);
  return 0;
}

int AdjApplyLineModel(const SensorSpec& config, const AdjLineRecord& record, const AdjWindow&,
                      AdjRowTable& table) {
  return AdjBuildRowTable(config, record, table);
}

int AdjStepRefine(const SensorSpec& config, int camera, int* startFlag, int* done, AdjLineRecord& record,
                  const AdjWindow& window, AdjRowTable& table) {
  // Setting *startFlag starts a refine. Later calls advance through Capture, Search, CaptureCheck
  // and Verify, and return 1 on any failure.
  adj::Module& m = M();
  *done = 0;
  if (*startFlag != 0) {
    *startFlag = 0;
    if (m.stats == nullptr) return 1;
    m.work = record;
    m.workTable = table;
    ClearStep();
    m.phases = kRefinePhases;
    m.step.camera = camera;
    BeginPhase(2);
    StartCapture(record.vpos - 2, 5);
    m.refine = adj::RefineStage::Capture;
    return 0;
  }
  switch (m.refine) {
    case adj::RefineStage::Capture:
      if (CaptureNext(config, window)) m.refine = adj::RefineStage::Search;
      return 0;
    case adj::RefineStage::Search: {
      // refineStart keeps the path as it was before the search, which moves m.work.
      AdjBuildRowTable(config, m.work, m.refineStart);
      AdjSearchResult r{};
      if (!SearchForModel(config, window, &r)) break;
      const int gain = r.bestScore - r.startScore;
      // Too small a gain finishes with *done set but with the caller's record and table unchanged.
      if (gain <= 0 || gain < kRefineThreshold) {
        *done = 1;
        m.refine = adj::RefineStage::Idle;
        ClearStep();
        return 0;
      }
      Rebalance(config, m.work, m.rows);
      AdjBuildRowTable(config, m.work, m.workTable);
      m.refine = adj::RefineStage::CaptureCheck;
      return 0;
    }
    case adj::RefineStage::CaptureCheck:
      // Forcing count to 5 puts the row at the new base into slot 5, where VerifyRows reads it.
      m.step.row = m.work.vpos;
      m.step.count = 5;
      AdjCaptureRow(config, adj::ImageRow(m.work.vpos), window);
      m.refine = adj::RefineStage::Verify;
      return 0;
    case adj::RefineStage::Verify:
      if (!VerifyRows(config, window, m.refineStart, m.workTable)) break;
      record = m.work;
      table = m.workTable;
      *done = 1;
      m.refine = adj::RefineStage::Idle;
      ClearStep();
      return 0;
    case adj::RefineStage::Idle:
      break;
  }
  m.refine = adj::RefineStage::Idle;
  ClearStep();
  return 1;
}

int AdjGetScanResult(int* row) {
  // *row is written only after a scan found contrast (status 1 or 2).
  if (M().scanStatus != 1 && M().scanStatus != 2) return 0;
  *row = M().brightRow;
  return 1;
}

int AdjGetFirstCapturedRow() {
  return M().firstCapturedRow;
}
