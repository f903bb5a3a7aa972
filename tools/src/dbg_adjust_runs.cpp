// The light-line adjust debug window's engine runs (step sequence, single rebuild, interactive
// refine), their result texts and the image dumps.
#include <algorithm>

#include "dbg_adjust_state.h"
#include "device/dev_record.h"
#include "device/log_file_writer.h"
#include "device/touch_dev_base.h"
#include "device/work_area.h"
#include "tools/dbg_adjust_dlg.h"
#include "win/message_box.h"
#include "win/window_dc.h"

namespace {

using namespace res::dbg_adjust;

// The refusal texts differ by a numeric suffix so each RunRefine refusal reason can be told apart.
constexpr LPCWSTR kNotReady = u"まだ準備ができていません。";
constexpr LPCWSTR kNoCameraSelected = u"まだ準備ができていません。1";
constexpr LPCWSTR kNoWindow = u"まだ準備ができていません。2";
constexpr LPCWSTR kImageNotReady = u"まだ準備ができていません。3";
constexpr LPCWSTR kNoTrialYet = u"まだ準備ができていません。4";
constexpr LPCWSTR kNoVposSaved = u"まだ、準備ができていないようです。";
constexpr LPCWSTR kScanFailed = u"失敗";
constexpr LPCWSTR kRefineFailed = u"えらーですぜ";
// Lit-row search tests every 50th pixel of a row: columns 0, 50, 100 and so on.
constexpr int kLitRowProbeStep = 50;

// The detection window is the camera's first and last from the calc params, with the shared mlvl.
AdjWindow WindowOf(CTouchDevBase& device, int camera) {
  const CalcParams& params = *device.GetCalcParams();
  return {params.cam[camera].first, params.cam[camera].last, params.mlvl};
}

// Gives the engine the row-statistics work area; called before each scan and refine run.
void UseStatisticsArea() {
  int size = 0;
  void* area = GetWorkArea(kWorkAreaAdjRowStats, &size);
  AdjSetWorkBuffer(area, size);
}

// Only cameras 0 and 1 get a region, pointing at the vsmoother field of their capture record.
void SetRegions(CTouchDevBase& device) {
  for (int camera = 0; camera < 2; ++camera) {
    const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(device, camera);
    AdjSetRegion(camera, &capture->vsmoother);
  }
}

// Every camera's scan record from its peak record, and its detection window.
void BuildScanTables(CTouchDevBase& device, int cameras) {
  DbgAdjustState& state = AdjustDebugState();
  for (int camera = 0; camera < cameras && camera < DbgAdjustState::kCameras; ++camera) {
    const PeakRecord& peak = DevRecord<DevRecordTable::kCameraCapture0>(device, camera).peak;
    AdjLineRecord& scan = state.run.scan[camera];
    // Cleared first so fields not copied below start from their defaults on every rebuild.
    scan = AdjLineRecord{};
    scan.vpos = peak.vpos;
    // peakseg values are narrowed to 8 bits and shifts to signed 8 bits for the engine's scan
    // record.
    scan.peakseg = static_cast<std::uint8_t>(peak.peakseg);
    scan.peakseg2 = static_cast<std::uint8_t>(peak.peakseg2);
    scan.shift[0] = static_cast<std::int8_t>(peak.shift0);
    scan.shift[1] = static_cast<std::int8_t>(peak.shift1);
    scan.shift[2] = static_cast<std::int8_t>(peak.shift2);
    scan.shift[3] = static_cast<std::int8_t>(peak.shift3);
    // This flag is what RunScanAdjust and RunRefine test before running a camera.
    state.run.windowSet[camera] = 1;
  }
}

}  // namespace

// Clears scanDone, rebuilds the scan records of all cameras, then starts the chosen variant's
// sequence for the selected camera.
void CDbgAdjustDlg::StartAdjust() {
  if (!m_device) return;
  DbgAdjustState& state = AdjustDebugState();
  state.run.scanDone = 0;
  BuildScanTables(*m_device, m_spec.cameraCount);
  const int camera = CameraWithWindow();
  if (camera != kNoCamera) AdjStartSequence(state.run.variant, camera, state.run.scan[camera]);
}

// Refuses silently without a device, camera or built window, and with a message when sampling is
// not done.
void CDbgAdjustDlg::RunScanAdjust() {
  DbgAdjustState& state = AdjustDebugState();
  const int camera = CameraWithWindow();
  if (!m_device || camera == kNoCamera || !state.run.windowSet[camera]) return;
  if (!m_ready) {
    AfxMessageBox(kNotReady, MB_OK);
    return;
  }
  UseStatisticsArea();
  // AdjStep is repeated until it reports done; a nonzero return stops with a message. Once
  // scanDone is set, later presses only show the result until StartAdjust clears it.
  for (;;) {
    if (state.run.scanDone) {
      ShowResult();
      return;
    }
    SetRegions(*m_device);
    int done = 0;
    if (AdjStep(m_spec, &done, state.run.scan[camera], WindowOf(*m_device, camera), state.run.table[camera],
                state.run.band[camera]) != 0) {
      AfxMessageBox(kScanFailed, MB_OK);
      return;
    }
    if (done) state.run.scanDone = 1;
  }
}

// Rebuilds from the device's current peak records and applies the line model once, without waiting
// for sampling.
void CDbgAdjustDlg::RebuildOnce() {
  if (!m_device) return;
  BuildScanTables(*m_device, m_spec.cameraCount);
  const int camera = CameraWithWindow();
  if (camera == kNoCamera) return;
  DbgAdjustState& state = AdjustDebugState();
  AdjApplyLineModel(m_spec, state.run.scan[camera], WindowOf(*m_device, camera), state.run.table[camera]);
  ShowResult();
}

// The reasons are checked in order: camera, built window, finished sampling, then a vpos trial.
void CDbgAdjustDlg::RunRefine() {
  DbgAdjustState& state = AdjustDebugState();
  const int camera = CameraWithWindow();
  LPCWSTR refusal = nullptr;
  if (camera == kNoCamera)
    refusal = kNoCameraSelected;
  else if (!state.run.windowSet[camera])
    refusal = kNoWindow;
  else if (!m_ready)
    refusal = kImageNotReady;
  else if (!state.run.vposSaved[camera])
    refusal = kNoTrialYet;
  if (refusal) {
    AfxMessageBox(refusal, MB_OK);
    return;
  }
  if (!m_device) return;
  // The row table's base is the vpos saved before the first trial, which is why a trial must have
  // been made.
  state.run.table[camera].base = static_cast<std::uint16_t>(state.run.savedVpos[camera]);
  UseStatisticsArea();
  SetRegions(*m_device);
  for (;;) {
    int done = 0;
    // refineStart lives in the run state and goes by pointer, so whatever the engine leaves in it
    // carries over to the next refine.
    if (AdjStepRefine(m_spec, camera, &state.run.refineStart, &done, state.run.scan[camera],
                      WindowOf(*m_device, camera), state.run.table[camera]) != 0) {
      AfxMessageBox(kRefineFailed, MB_OK);
      return;
    }
    if (done) {
      ShowResult();
      return;
    }
  }
}

// Writes the row table and scan record texts, then three comma rows: segment numbers, band r1 and
// band r2, into the list and a new log file.
void CDbgAdjustDlg::ShowResult() {
  const int camera = CameraWithWindow();
  if (camera == kNoCamera) return;
  const DbgAdjustState& state = AdjustDebugState();
  const AdjRowTable& table = state.run.table[camera];
  const AdjLineRecord& scan = state.run.scan[camera];
  CString text;
  text.Format(u"LineMapTableArray = %d", table.offset[0]);
  CString item;
  for (int segment = 1; segment < kAdjSegments; ++segment) {
    item.Format(u",%d", table.offset[segment]);
    text += item;
  }
  SetText(kRowTable, text);
  text.Format(u"ScanTbl : vpos_base = %d, diff = %d  :PrepScanTbl: vpos = %d , shift0/1/2/3 = %d/%d/%d/%d ",
              table.base, table.lift, scan.vpos, scan.shift[0], scan.shift[1], scan.shift[2], scan.shift[3]);
  SetText(kScanTable, text);

  CString entry;
  for (int segment = 0; segment < kAdjSegments; ++segment) {
    item.Format(u",%d", segment);
    entry += item;
  }
  entry += u"\n";
  for (int segment = 0; segment < kAdjSegments; ++segment) {
    item.Format(u",%d", state.run.band[camera][segment].r1);
    entry += item;
  }
  entry += u"\n";
  for (int segment = 0; segment < kAdjSegments; ++segment) {
    item.Format(u",%d", state.run.band[camera][segment].r2);
    entry += item;
  }
  entry += u"\n";
  m_list.ResetContent();
  m_list.AddString(entry);
  CLogFileWriter log(u"Adjust_rvQ_", u"log");
  log.Write(0, entry);
}

// Dumps the half-open range [from, to), both ends within 0..imageRows; DumpRows(0, imageRows)
// dumps the whole image.
void CDbgAdjustDlg::DumpRows(int from, int to) {
  if (!m_ready) {
    AfxMessageBox(kNotReady, MB_OK);
    return;
  }
  const int rows = m_spec.imageRows;
  if (from < 0 || rows < from || to < from || rows < to) return;
  CLogFileWriter log(u"Output_", u"log");
  m_list.ResetContent();
  CClientDC dc(&m_list);
  // The list's font is selected so the measured widths match what the list draws; the old font is
  // put back afterwards.
  CFont* oldFont = dc.SelectObject(m_list.GetFont());
  int widest = 0;
  CString line;
  CString value;
  for (int row = from; row < to; ++row) {
    const BYTE* pixels = GetImageRow(row);
    line.Empty();
    for (int column = 0; column < m_spec.pixelsPerLine; ++column) {
      value.Format(u"%d,", pixels[column]);
      line += value;
    }
    m_list.AddString(line);
    log.Write(0, line);
    widest = std::max<int>(widest, dc.GetTextExtent(line).cx);
  }
  dc.SelectObject(oldFont);
  // Lets the list scroll to its widest line, with 10 pixels to spare.
  m_list.SetHorizontalExtent(widest + 10);
}

void CDbgAdjustDlg::DumpLitRows() {
  const int camera = AdjustDebugState().run.camera;
  if (camera < 0 || camera >= DbgAdjustState::kCameras || !AdjustDebugState().run.vposSaved[camera]) {
    AfxMessageBox(kNoVposSaved, MB_OK);
    return;
  }
  // The first row with light in any 50th pixel; a first lit row 0 or none dumps nothing.
  for (int row = 0; m_allocated && row < m_spec.imageRows; ++row) {
    const BYTE* pixels = GetImageRow(row);
    for (int column = 0; column < m_spec.pixelsPerLine; column += kLitRowProbeStep) {
      if (pixels[column] != 0) {
        // Dumps the row above the lit one through six below it, 8 rows: lit row 100 gives rows 99
        // to 106. Near the bottom, where row+7 exceeds imageRows, nothing dumps.
        DumpRows(row - 1, row + 7);
        return;
      }
    }
  }
}
