// The scope step's entry and its four-camera form: three passes of 2D images under three
// light-line patterns give every camera's first and last pixel and its light-line peak segment.
#include <algorithm>

#include "device/dev_record.h"
#include "device/message_pump.h"
#include "device/stop_watch.h"
#include "device/touch_dev_base.h"
#include "tuning/tuning_wiz_dlg.h"
#include "tuning/wizard_texts.h"
#include "variant/build_variant.h"

namespace {

namespace id = res::tuning_wiz;

// Marks that no single camera is named for an angle failure.
constexpr int kNoCamera = 255;
constexpr DWORD kPatternSettleMs = 200;
constexpr DWORD kCollectPollMs = 80;
constexpr DWORD kAfterSuccessMs = 100;
constexpr int kRowSearchLevel = 400;
constexpr int kEdgeSearchLevel = 600;
constexpr int kLowestFirst = 10;
// The first pixel is clamped to at least 10 and the last to at most pixels - 11: 1000 pixels cap
// the last at 989.
constexpr int kLastFromEnd = 11;

// Chooses which ScopeResult field a pass's found position goes to.
enum ScopeTarget { kTargetFirst, kTargetPeak, kTargetLast };

// One capture pass: the light-line pattern (parameter 30), whether the window is the middle half
// (else an outer quarter, right or left by camera), and per camera the search side and target.
struct ScopePass {
  int pattern;
  bool middle;
  bool rightQuarter[4];
  int side[4];
  ScopeTarget target[4];
};

// Across the three passes each camera gets first, last and peak once each: the two outer passes
// swap quarter and target per camera, and the third searches the middle half from both sides for
// the peak.
constexpr ScopePass kPasses[] = {
    {3,
     false,
     {true, false, false, true},
     {kScopeSideFromLeft, kScopeSideFromRight, kScopeSideFromRight, kScopeSideFromLeft},
     {kTargetLast, kTargetFirst, kTargetFirst, kTargetLast}},
    {9,
     false,
     {false, true, true, false},
     {kScopeSideFromRight, kScopeSideFromLeft, kScopeSideFromLeft, kScopeSideFromRight},
     {kTargetFirst, kTargetLast, kTargetLast, kTargetFirst}},
    {5,
     true,
     {},
     {kScopeSideBoth, kScopeSideBoth, kScopeSideBoth, kScopeSideBoth},
     {kTargetPeak, kTargetPeak, kTargetPeak, kTargetPeak}},
};

}  // namespace

void CTuningWizDlg::OnBnClickedAdjustScope() {
  if (!CanStartStep()) return;
  // Four-camera sensors take the 2D-image form; any other count takes the two-camera form.
  if (m_spec.cameraCount == 4) {
    AdjustScope4Cam();
    return;
  }
  AdjustScope2Cam();
}

// Finds scopes from 2D images, compensates camera angles, then re-initialises the light lines; the
// first failure picks the rejection text.
void CTuningWizDlg::AdjustScope4Cam() {
  BeginStep(kStateScopeStarts, id::kAdjustScope);
  int failedCamera = kNoCamera;
  ShowMessage(WizardText(kTextScopeAdjusting), kMessageBlack);
  EnsureCameraLines();
  if (m_closing) {
    EndStep();
    return;
  }

  // Holding Shift keeps the waveforms moving during the capture.
  const bool halt = GetAsyncKeyState(VK_SHIFT) >= 0;
  // Views stop only when Shift was up at the check, and the same halt flag restarts exactly those
  // views.
  for (auto& view : m_waveViews)
    if (view && halt) view->SetStop(1);
  int result = DetectScopeFrom2DImages();
  for (auto& view : m_waveViews)
    if (view && halt) view->SetStop(0);

  CString failureText;
  if (result == kScopeFound && !m_closing) {
    m_paramsChanged = 1;
    ShowMessage(WizardText(kTextScopeAdjusted), kMessageBlack);
    // failedCamera is passed in to name the camera in an angle failure's message.
    result = CompensateCameraAngles(failedCamera);
    if (result == kScopeFound && !m_closing) {
      // Light lines are re-initialised without the initial position the level step sets.
      const int lightLines = AdjustLightLines(0);
      if (m_closing) {
        EndStep();
        return;
      }
      if (lightLines) {
        ShowMessage(WizardText(kTextScopesAndOrientations), kMessageBlack);
        SetUiState(kStateScopeDone);
        m_beeper.Play(kFinishedJingle);
        EndStep();
        AutoAdvance(2);
        return;
      }
      failureText = WizardText(kTextLightLinesFailed);
      ShowMessage(failureText, kMessageRed);
    }
  }
  if (!m_closing) {
    // Codes not listed keep the text already set, so a light-line failure, reached with result
    // still kScopeFound, keeps its message.
    switch (result) {
      case kScopeNoImages:
        failureText = WizardText(kTextNoDataInTime);
        break;
      case kScopeLevelTooLow:
        failureText = WizardText(kTextLevelTooLow);
        break;
      case kScopeTooBright:
        failureText = WizardText(kTextTooBright);
        break;
      case kScopeNoCorner:
        failureText = WizardText(kTextCornersNotFound);
        break;
      case kScopeAngleError:
        if (failedCamera == kNoCamera)
          failureText = WizardText(kTextAngleFailed);
        else
          failureText.Format(WizardText(kTextAngleFailedAt), WizardCameraName(failedCamera));
        break;
      default:
        break;
    }
    // Skipped for kScopeFound, whose failure text was shown already.
    if (result != kScopeFound) ShowMessage(failureText, kMessageRed);
    ReportResult(kResultReject, failureText);
  }
  EndStep();
}

// Per pass: set the pattern, build the capture window, let it settle, collect one full window from
// each camera, then find a row and the edge of its bright run on the pass's side. After all three
// passes the clamped first and last and the peak segment are written to the sensor.
int CTuningWizDlg::DetectScopeFrom2DImages() {
  const int pixels = m_spec.pixelsPerLine;
  const int cameras = std::min<int>(m_spec.cameraCount, 4);
  // The rows are set once; each pass only moves the columns.
  m_device->Set2DWindow(m_captureFirstRow, m_captureRowCount);

  int result = kScopeFound;
  for (const ScopePass& pass : kPasses) {
    m_device->SetLedOffAll(pass.pattern);
    ScopeCaptureRecord record;
    record.firstRow = m_captureFirstRow;
    record.rowCount = m_captureRowCount;
    // A middle pass takes the half starting a quarter in; an outer pass takes a quarter at the
    // left or at three quarters.
    record.width = pass.middle ? m_halfWidth : m_quarterWidth;
    for (int camera = 0; camera < 4; ++camera)
      record.columnOffset[camera] = pass.middle                 ? m_quarterOffset
                                    : pass.rightQuarter[camera] ? m_threeQuarterOffset
                                                                : 0;
    // A close during any wait ends all passes with kScopeClosing.
    if (!WaitChecked(kPatternSettleMs)) {
      result = kScopeClosing;
      break;
    }

    ResetImageCapture(record);
    CStopWatch watch;
    for (;;) {
      if (!WaitChecked(kCollectPollMs)) {
        result = kScopeClosing;
        break;
      }
      if (AllImagesComplete()) break;
      // Not every camera completed its window in time.
      if (watch.Elapsed() >= static_cast<DWORD>(kScopeDataWaitMs)) {
        result = kScopeNoImages;
        break;
      }
    }
    // Collection stops before the images are read, so no new line lands in them mid-search.
    m_collecting = 0;
    if (result != kScopeFound) break;

    for (int camera = 0; camera < cameras && result == kScopeFound; ++camera) {
      int row = 0, position = 0;
      const BYTE* image = m_images[camera].get();
      result = FindOptimumLine(camera, image, m_capture, kRowSearchLevel, m_spec.imageRows, row);
      if (result == kScopeFound)
        result =
            FindBrightRunEdge(camera, row, pass.side[camera], image, m_capture, kEdgeSearchLevel, position);
      if (result != kScopeFound) break;
      ScopeResult& scope = m_scopeResult[camera];
      (pass.target[camera] == kTargetFirst  ? scope.first
       : pass.target[camera] == kTargetPeak ? scope.peak
                                            : scope.last) = position;
    }
    if (result != kScopeFound) break;
  }

  // Written only when all three passes succeeded, so no camera gets a partial result.
  if (result == kScopeFound) {
    for (int camera = 0; camera < cameras; ++camera) {
      ScopeResult& scope = m_scopeResult[camera];
      scope.first = std::max(scope.first, kLowestFirst);
      scope.last = std::min(scope.last, pixels - kLastFromEnd);
      m_device->SetParamCam(scope.first, EPRM_FIRST, camera);
      m_device->SetParamCam(scope.last, EPRM_LAST, camera);
      const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(*m_device, camera);
      PeakRecord peak = capture->peak;
      // Peak pixel to segment, with a width of at least 1: pixel 500 in 64-wide segments gives 7.
      peak.peakseg = static_cast<std::uint16_t>(scope.peak / std::max<int>(m_spec.segmentWidth, 1));
      m_device->SetPeakRecord(camera, peak, 1);
    }
  }

  // Collection, pattern and line capture are restored on every exit, failures included.
  m_collecting = 0;
  m_device->SetLedOffAll(0);
  m_device->SetCaptureMode(kCaptureLines, 1);
  if (result == kScopeFound) WaitPumping(kAfterSuccessMs);
  return result;
}

// Stores the window the incoming lines are cut to, clears each camera's progress and image, then
// turns collection on last.
void CTuningWizDlg::ResetImageCapture(const ScopeCaptureRecord& record) {
  m_capture = record;
  for (int camera = 0; camera < 4; ++camera) {
    m_rows[camera] = RowCollection{};
    if (m_images[camera]) std::fill_n(m_images[camera].get(), m_imageSize, BYTE{0});
  }
  m_collecting = 1;
}

// Only the cameras present, up to four, must be done.
bool CTuningWizDlg::AllImagesComplete() const {
  for (int camera = 0; camera < std::min<int>(m_spec.cameraCount, 4); ++camera)
    if (!m_rows[camera].done) return false;
  return true;
}

void CTuningWizDlg::CollectImageLine(int camera, const BYTE* line, int row) {
  if (camera < 0 || camera > 3 || !line || !m_images[camera]) return;
  RowCollection& rows = m_rows[camera];
  // Lines after completion or outside the window's rows are dropped.
  if (rows.done || row < m_capture.firstRow || row >= m_capture.firstRow + m_capture.rowCount) return;
  // The first row seen is where collection started; its return marks a full cycle, so collection
  // need not begin at the window's first row.
  if (rows.firstRowSeen < 0) {
    rows.firstRowSeen = row;
  } else if (row == rows.firstRowSeen) {
    // One whole cycle of the window has come in.
    rows.done = 1;
    return;
  }
  // Rows are stored by position in the window: with first row 20, row 25 goes to offset 5 times
  // width.
  const int index = row - m_capture.firstRow;
  std::copy_n(
      line + m_capture.columnOffset[camera], m_capture.width,
      m_images[camera].get() + static_cast<std::size_t>(index) * static_cast<std::size_t>(m_capture.width));
  // rowsStored counts stored lines; only done decides completion.
  ++rows.rowsStored;
}
