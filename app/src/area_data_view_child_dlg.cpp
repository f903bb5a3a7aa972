/*
 * Shows one camera's capture window of rows as a 2D image. Broadcast single lines are copied by
 * row number into a row buffer, and the window's last row posts a render message. Render then
 * builds a 32-bit pixel buffer with the readout rows and marks, copies it into a memory bitmap and
 * broadcasts the extracted readout line. Paint stretches that bitmap onto the image control, and a
 * timer shows the panel only while the device is in 2D mode. Size mode 1 draws at half size and
 * always hides the marks.
 */
#include "app/area_data_view_child_dlg.h"

#include <algorithm>
#include <cstring>

#include "app/area_image_math.h"
#include "device/dev_record.h"
#include "device/touch_dev_base.h"
#include "win/controls.h"
#include "win/messages.h"
#include "win/time.h"
#include "win/window_dc.h"

using namespace res::area_data_view;

namespace {

// With no device, a fixed row count stands in so that sizes can still be computed.
int WindowRows(CTouchDevBase* device) {
  if (!device) return CAreaDataViewChildDlg::kRowsWithoutDevice;
  const auto* capture = &DevRecord<DevRecordTable::kDeviceCapture>(*device);
  return capture->windowRows;
}

}  // namespace

CAreaDataViewChildDlg::CAreaDataViewChildDlg(CTouchDevBase* device, int camera, CWnd* parent, int sizeMode)
    : CDialog(IDD, parent),
      m_device(device),
      m_camera(camera),
      m_pixels(0),
      m_rows(WindowRows(device)),
      m_sizeMode(sizeMode),
      m_displayCx(sizeMode == 1 ? 400 : 800),
      m_displayCy(sizeMode == 1 ? WindowRows(device) / 2 : WindowRows(device)),
      m_overlaysHidden(sizeMode == 1 ? 1 : 0) {
  if (device) m_spec = *device->GetSpec();
  m_pixels = m_spec.pixelsPerLine;
  const CSize size = CalcSize(device, sizeMode);
  m_panelCx = size.cx;
  m_panelCy = size.cy;
  // In size mode 1 a click cannot show the marks; otherwise it toggles them and redraws from the
  // stored rows.
  MapCommand(kImage, STN_CLICKED, [this] {
    m_overlaysHidden = m_sizeMode == 1 ? 1 : !m_overlaysHidden;
    PostMessage(WM_AREAVIEW_RENDER);
  });
}

CAreaDataViewChildDlg::~CAreaDataViewChildDlg() {
  // Unsubscribing first stops broadcasts from reaching buffers that are being freed; the old
  // bitmap goes back into the DC before either is deleted.
  Unsubscribe();
  if (m_bitmapMade && m_previousBitmap) m_memDC.SelectObject(m_previousBitmap);
  m_memDC.DeleteDC();
  m_bitmap.DeleteObject();
  if (m_hWnd) DestroyWindow();
}

// The image sits 4 pixels in, so 4 + 800 + 4 = 808 wide, or half that in size mode 1. For example,
// 100 rows give 808 x 106, or 404 x 53.
CSize CAreaDataViewChildDlg::CalcSize(CTouchDevBase* device, int sizeMode) {
  const int rows = WindowRows(device);
  if (sizeMode == 1) return CSize(404, (rows + 6) / 2);
  return CSize(808, rows + 6);
}

BOOL CAreaDataViewChildDlg::Create(int x, int y, CWnd* parent) {
  m_panelRect = {x, y, x + m_panelCx, y + m_panelCy};
  return CDialog::Create(IDD, parent);
}

BOOL CAreaDataViewChildDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_readoutLine.assign(m_pixels, 0);
  m_readoutRows.assign(m_pixels, 0);
  // Buffers are sized before Subscribe, so no row can arrive before there is room for it.
  m_rowsBuffer.AllocBytes(m_rows, m_pixels);
  m_pixelBuffer.assign(static_cast<std::size_t>(m_pixels) * m_rows, 0);
  BITMAPINFOHEADER& header = m_bitmapInfo.bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = m_pixels;
  header.biHeight = m_rows;  // bottom-up: image row 0 at the bottom
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_BITFIELDS;
  header.biSizeImage = static_cast<DWORD>(m_pixels * m_rows * 4);
  // These masks keep COLORREF's byte order, so RGB and BlendColor values go straight into the
  // pixel buffer.
  m_bitmapInfo.masks[0] = 0x0000FF;
  m_bitmapInfo.masks[1] = 0x00FF00;
  m_bitmapInfo.masks[2] = 0xFF0000;

  MoveWindow(&m_panelRect);
  m_image.Attach(kImage, this, [this] { Paint(); });
  if (m_sizeMode == 1) {
    m_image.MoveWindow(2, 1, m_displayCx, m_displayCy);
  } else {
    m_image.MoveWindow(4, 2, m_displayCx, m_displayCy);
  }
  CDC* imageDC = m_image.GetDC();
  if (imageDC && m_memDC.CreateCompatibleDC(imageDC) &&
      m_bitmap.CreateCompatibleBitmap(imageDC, std::max(m_pixels, 1), std::max(m_rows, 1))) {
    m_previousBitmap = m_memDC.SelectObject(&m_bitmap);
    m_bitmapMade = 1;
    FillBlack();
  }
  if (imageDC) m_image.ReleaseDC(imageDC);
  m_backgroundBrush.CreateSolidBrush(kBackground);
  Subscribe();
  SetTimer(kShowTimer, kShowMs, nullptr);
  return TRUE;
}

void CAreaDataViewChildDlg::FillBlack() {
  if (m_bitmapMade) m_memDC.FillSolidRect(0, 0, m_pixels, m_rows, RGB(0, 0, 0));
}

void CAreaDataViewChildDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (eventNumber != EBC_DEV_GOT_SINGLE_LINE || !IsFromDevice(m_device, record) || m_halted) return;
  // CamIndex turns the panel's camera number into the one the device puts in the records.
  if (record->camera != m_device->CamIndex(m_camera)) return;
  StoreRow(record->line, record->data);
}

void CAreaDataViewChildDlg::StoreRow(int rowNumber, const BYTE* data) {
  // The row-count check drops lines that arrive before OnInitDialog has allocated the buffer.
  if (!data || !m_device || m_rowsBuffer.GetRowCount() != m_rows) return;
  const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(*m_device, m_camera);
  const int index = rowNumber - capture->windowStart;
  if (index < 0 || index >= m_rows) return;
  std::memcpy(m_rowsBuffer.Row(index), data, m_pixels);
  // Posting the message defers drawing to this window's message loop instead of the broadcast
  // call.
  if (index == m_rows - 1) PostMessage(WM_AREAVIEW_RENDER);
}

LRESULT CAreaDataViewChildDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_AREAVIEW_RENDER) {
    Render();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CAreaDataViewChildDlg::Render() {
  if (!m_device || m_rowsBuffer.GetRowCount() != m_rows || m_rows <= 0) return;
  // The drawing is bracketed by two reads of the performance counter; nothing reads the span.
  LARGE_INTEGER started, finished;
  QueryPerformanceCounter(&started);

  const auto* params = &DevRecord<DevRecordTable::kCalcParams>(*m_device);
  const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(*m_device, m_camera);
  int statusReadout = 0;
  m_readoutRows = ComputeReadoutRows(m_spec, capture->peak, m_device->GetLightLineStatus(m_camera),
                                     capture->windowStart, statusReadout);
  m_statusReadout = statusReadout;

  std::vector<const BYTE*> rows(m_rows);
  for (int r = 0; r < m_rows; ++r) rows[r] = static_cast<const BYTE*>(m_rowsBuffer.Row(r));
  AreaOverlay overlay{};
  overlay.hidden = m_overlaysHidden != 0;
  overlay.statusReadout = m_statusReadout != 0;
  overlay.first = params->cam[m_camera].first;
  overlay.last = params->cam[m_camera].last;
  overlay.peakSegments[0] = capture->peak.peakseg;
  // A second peak segment exists only with four light-line points; -1 tells the renderer to skip
  // it.
  overlay.peakSegments[1] = m_spec.lightLinePoints == 4 ? capture->peak.peakseg2 : -1;
  overlay.segmentWidth = m_spec.segmentWidth;
  RenderAreaImage(rows.data(), m_rows, m_pixels, m_readoutRows.data(), overlay, m_pixelBuffer.data(),
                  m_readoutLine.data());

  if (m_bitmapMade) {
    m_memDC.SetDIBitsToDevice(0, 0, m_pixels, m_rows, 0, 0, 0, m_rows, m_pixelBuffer.data(),
                              reinterpret_cast<const BITMAPINFO*>(&m_bitmapInfo), DIB_RGB_COLORS);
  }
  QueryPerformanceCounter(&finished);

  BroadcastEvent record;
  record.device = m_device;
  record.camera = m_camera;
  record.line = 0;
  record.data = m_readoutLine.data();
  // The readout line lets other panels see this camera's extracted line.
  Throw(EBC_2D_LINE_EXTRACTED, &record);
  if (m_image.m_hWnd) m_image.Invalidate(FALSE);
}

void CAreaDataViewChildDlg::Paint() {
  if (!m_bitmapMade) return;
  CDC* dc = m_image.GetDC();
  if (!dc) return;
  dc->SetStretchBltMode(COLORONCOLOR);
  // COLORONCOLOR drops rows and columns rather than blending them, which suits the half-size mode.
  dc->StretchBlt(0, 0, m_displayCx, m_displayCy, &m_memDC, 0, 0, m_pixels, m_rows, SRCCOPY);
  m_image.ReleaseDC(dc);
}

void CAreaDataViewChildDlg::OnTimer(UINT_PTR id) {
  if (id != kShowTimer || !m_device) return;
  if (!m_device->Is2DMode()) {
    if (IsWindowVisible()) ShowWindow(SW_HIDE);
    m_shown = 0;
  } else if (!m_shown) {
    FillBlack();
    ShowWindow(SW_SHOWNOACTIVATE);
    m_shown = 1;
  }
}

void CAreaDataViewChildDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // Each show or hide resets the marks to the size mode's default.
  m_overlaysHidden = m_sizeMode == 1 ? 1 : 0;
}

HBRUSH CAreaDataViewChildDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_DLG) return m_backgroundBrush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}
