/*
 * A child window that plots one value for each image row of one camera as rows arrive. OnBroadcast
 * copies a single line into m_line only when no earlier line is waiting, then posts a message. The
 * handler for that message reduces the line, according to the current mode, to a window sum, one
 * pixel or a segment mean. It stores the result at that row's place in m_values. A timer redraws
 * the plot as a background bitmap with dotted guide lines, redrawn only when marked due, overlaid
 * with one dot per row. The parent sets the mode and index through SetProfileMode.
 */
#include "app/dbg_adjust2_child_dlg.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "device/dev_record.h"
#include "device/dev_records.h"
#include "device/touch_dev_base.h"
#include "engine/calc_records.h"

using namespace res::dbg_adjust2_child;

CDbgAdjust2ChildDlg::CDbgAdjust2ChildDlg(CTouchDevBase* device, int camera, CWnd* parent)
    : CDialog(IDD, parent), m_device(device), m_camera(camera) {
  if (device) {
    m_spec = *device->GetSpec();
    const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(*device, camera);
    // The guide row starts at this camera's capture peak row and later follows the largest window
    // sum.
    m_guideRow = capture->peak.vpos;
  }
  m_line.assign(m_spec.pixelsPerLine, 0);
  // Rows run from 0 through imageRows inclusive, hence the extra slot; OnBroadcast accepts a row
  // equal to imageRows.
  m_values.assign(static_cast<size_t>(m_spec.imageRows) + 1, 0);
}

CDbgAdjust2ChildDlg::~CDbgAdjust2ChildDlg() {
  m_plotDC.FreeCanvas();
  m_backgroundDC.FreeCanvas();
  m_profilePen.DeleteObject();
  m_guidePen.DeleteObject();
  if (m_hWnd) DestroyWindow();
  Unsubscribe();
}

BOOL CDbgAdjust2ChildDlg::Create(int x, int y, CWnd* parent) {
  m_position = {x, y};
  return CDialog::Create(IDD, parent);
}

void CDbgAdjust2ChildDlg::GetSize(int& width, int& height) {
  width = kWidth;
  height = kHeight;
}

void CDbgAdjust2ChildDlg::SetProfileMode(int mode, int index) {
  m_mode = mode;
  m_index = index;
}

DWORD CDbgAdjust2ChildDlg::GetValue(int rowNumber) const {
  // Rows outside the profile read as 0.
  if (rowNumber < 0 || rowNumber >= static_cast<int>(m_values.size())) return 0;
  return m_values[static_cast<size_t>(rowNumber)];
}

BOOL CDbgAdjust2ChildDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  MoveWindow(m_position.x, m_position.y, kWidth, kHeight);
  // When the canvas calls back, it gets the background with the guides brought up to date; the
  // dots come back on the next DrawProfile.
  m_canvas.Attach(kCanvas, this, [this] {
    DrawGuidesIfDue();
    ShowBitmap(m_backgroundDC);
  });
  if (m_canvas.m_hWnd) m_canvas.MoveWindow(0, 0, kWidth, kHeight);
  m_profilePen.CreatePen(PS_SOLID, 1, kProfileColor);
  m_guidePen.CreatePen(PS_DOT, 1, kGuideColor);
  // Without both bitmaps, every drawing method returns early.
  m_bitmapsMade = CreateCanvasPair(m_canvas, m_backgroundDC, m_plotDC, kWidth, kHeight) != FALSE;
  Subscribe();
  SetTimer(kDrawTimer, kDrawMs, nullptr);
  return TRUE;
}

void CDbgAdjust2ChildDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (!IsFromDevice(m_device, record)) return;
  if (eventNumber == EBC_PARAMS_UPDATED) {
    // Changed parameters mark the guides to be redrawn on the next draw.
    m_guidesDrawn = false;
    return;
  }
  if (eventNumber != EBC_DEV_GOT_SINGLE_LINE) return;
  // A row is taken only while the previous one has been computed; the rest of the rows pass by.
  // A row number outside the image has no place in the profile.
  if (record->camera == m_camera && !m_busy && record->data && record->line >= 0 &&
      record->line <= m_spec.imageRows) {
    std::memcpy(m_line.data(), record->data, m_line.size());
    m_lineRow = record->line;
    m_busy = true;
  }
  // The message is posted for every single-line event, whether or not the line was taken. The
  // handler computes only while m_busy is set, so extra posts do nothing.
  PostMessage(WM_ROWPROFILE_ROW_READY);
}

LRESULT CDbgAdjust2ChildDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ROWPROFILE_ROW_READY) {
    if (m_busy) ComputeRow();
    // Clearing m_busy lets the next arriving line be taken.
    m_busy = false;
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CDbgAdjust2ChildDlg::ComputeRow() {
  DWORD value = 0;
  switch (m_mode) {
    case kWindowSum:
      value = WindowSum();
      // The largest sum seen moves the guide row to its row. For example, a sum of 100 at row 5
      // followed by 120 at row 9 puts the guide at row 9.
      if (value > m_maxSum) {
        m_maxSum = value;
        m_guideRow = m_lineRow;
        m_guidesDrawn = false;
      }
      break;
    case kPixel:
      if (m_index >= 0 && m_index < static_cast<int>(m_line.size()))
        value = m_line[static_cast<size_t>(m_index)];
      // Other modes reset the maximum, so a return to the sum mode starts the search afresh.
      m_maxSum = 0;
      break;
    case kSegmentMean:
      value = SegmentMean();
      m_maxSum = 0;
      break;
    default:
      break;
  }
  // m_lineRow was range-checked when the line was taken; an unknown mode stores 0.
  m_values[static_cast<size_t>(m_lineRow)] = value;
}

namespace {

// The camera's detection window [first, last) within the line; a window from the settings that
// reaches past the line is cut at its end.
std::pair<int, int> DetectionWindow(CTouchDevBase* device, int camera, int pixels) {
  if (!device) return {0, 0};
  const auto* params = &DevRecord<DevRecordTable::kCalcParams>(*device);
  const CamCalcParams& cam = params->cam[camera];
  // For example, settings of first 10 and last 700 on a 640-pixel line give [10, 640).
  return {std::min<int>(cam.first, pixels), std::min<int>(cam.last, pixels)};
}

}  // namespace

DWORD CDbgAdjust2ChildDlg::WindowSum() const {
  const auto [first, last] = DetectionWindow(m_device, m_camera, static_cast<int>(m_line.size()));
  DWORD sum = 0;
  // Each pixel is divided by 8 before it is added; DrawProfile then shifts the total 7 more bits
  // to fit the plot.
  for (int p = first; p < last; ++p) sum += m_line[static_cast<size_t>(p)] / 8;
  return sum;
}

DWORD CDbgAdjust2ChildDlg::SegmentMean() const {
  auto [first, last] = DetectionWindow(m_device, m_camera, static_cast<int>(m_line.size()));
  const int width = m_spec.segmentWidth;
  // The segment [index*width, (index+1)*width) is cut by the detection window. For example, width
  // 32, index 2 and window [10, 640) give [64, 96).
  first = std::max(first, m_index * width);
  last = std::min(last, (m_index + 1) * width);
  // A negative index or an empty range gives 0, which also keeps the division below from dividing
  // by zero.
  if (m_index < 0 || first >= last) return 0;
  DWORD sum = 0;
  for (int p = first; p < last; ++p) sum += m_line[static_cast<size_t>(p)];
  return sum / static_cast<DWORD>(last - first);
}

void CDbgAdjust2ChildDlg::DrawGuidesIfDue() {
  if (m_guidesDrawn || !m_bitmapsMade) return;
  CDC& dc = m_backgroundDC;
  dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
  int windowRows = 0;
  if (m_device) {
    windowRows = DevRecord<DevRecordTable::kDeviceCapture>(*m_device).windowRows;
  }
  // The guides lie half the capture window's rows above and below the guide row, clamped to [0,
  // imageRows]. For example, 20 window rows around row 100 give rows 90 and 110.
  const int h = windowRows / 2;
  const int rows = m_spec.imageRows;
  const int lower = std::max(m_guideRow - h, 0);
  const int upper = std::min(m_guideRow + h, rows);
  CPen* oldPen = dc.SelectObject(&m_guidePen);
  for (int row : {lower, upper}) {
    // Row 0 is drawn at the bottom, because y is imageRows minus the row.
    dc.MoveTo(0, rows - row);
    dc.LineTo(kWidth, rows - row);
  }
  dc.SelectObject(oldPen);
  m_guidesDrawn = true;
}

void CDbgAdjust2ChildDlg::OnTimer(UINT_PTR id) {
  if (id != kDrawTimer) return;
  DrawGuidesIfDue();
  DrawProfile();
}

void CDbgAdjust2ChildDlg::DrawProfile() {
  if (!m_bitmapsMade) return;
  CDC& dc = m_plotDC;
  // Each frame starts from a copy of the background, which wipes the previous dots.
  dc.BitBlt(0, 0, kWidth, kHeight, &m_backgroundDC, 0, 0, SRCCOPY);
  const int rows = m_spec.imageRows;
  // Window sums are shifted right 7 bits (divided by 128) to fit the width; the other modes plot
  // their raw values.
  const int shift = m_mode == kWindowSum ? 7 : 0;
  // One point per row, not a joined curve: a row that never came shows at 0 without pulling a
  // line across from its neighbours.
  CPen* oldPen = dc.SelectObject(&m_profilePen);
  for (int i = 0; i <= rows; ++i) {
    const int x = static_cast<int>(m_values[static_cast<size_t>(i)] >> shift);
    dc.MoveTo(x, rows - i);
    dc.LineTo(x + 1, rows - i);
  }
  dc.SelectObject(oldPen);
  ShowBitmap(m_plotDC);
}

void CDbgAdjust2ChildDlg::ShowBitmap(CDC& source) {
  if (!m_canvas.m_hWnd) return;
  CDC* canvasDC = m_canvas.GetDC();
  if (!canvasDC) return;
  canvasDC->BitBlt(0, 0, kWidth, kHeight, &source, 0, 0, SRCCOPY);
  m_canvas.ReleaseDC(canvasDC);
}
