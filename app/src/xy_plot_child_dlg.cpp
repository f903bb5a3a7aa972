/*
 * Plots touch positions for one device on a canvas. A background bitmap holds the calculation
 * area, a dashed grid and a bar the width of the camera distance. StartPoints copies the
 * background into a points bitmap, DrawPoints adds a circle per touch and DrawShadowRays adds
 * camera rays, and then ShowBitmap copies the result to the canvas window. Device broadcasts only
 * store data and post private messages, so the drawing runs later in WindowProc. Device
 * coordinates become canvas pixels through an arithmetic right shift and the scale's offsets.
 */
#include "app/xy_plot_child_dlg.h"

#include <algorithm>
#include <cstdlib>

#include "app/ray_clip.h"
#include "device/dev_record.h"
#include "device/touch_dev_base.h"
#include "engine/camera_geometry.h"

using namespace res::xy_plot_child;

namespace {

// The rays' box inset, taken from the first sensor whose rays are drawn and kept for the run.
int RayInset(int cameraDistance) {
  // The static local is set on the first call only, and later calls return it whatever distance
  // they pass: a first distance of 640 gives 20 for the rest of the run.
  static const int inset = cameraDistance / 32;
  return inset;
}

}  // namespace

CXYPlotChildDlg::CXYPlotChildDlg(CTouchDevBase* device, int scaleIndex, CWnd* parent)
    : CDialog(IDD, parent), m_device(device) {
  if (device) m_spec = *device->GetSpec();
  // An out-of-range index leaves m_scale unchanged.
  SetScale(scaleIndex);
  m_canvasSize = {m_scale.width, m_scale.height};
}

CXYPlotChildDlg::~CXYPlotChildDlg() {
  m_pointPen.DeleteObject();
  m_barPen.DeleteObject();
  m_gridPen.DeleteObject();
  m_areaBrush.DeleteObject();
  FreeBitmaps();
  if (m_hWnd) DestroyWindow();
  Unsubscribe();
}

BOOL CXYPlotChildDlg::Create(int x, int y, CWnd* parent) {
  // The square placement is stored here and applied in OnInitDialog.
  m_placement = {x, y, x + kBitmapSize, y + kBitmapSize};
  return CDialog::Create(IDD, parent);
}

void CXYPlotChildDlg::SetScale(int index) {
  if (index >= 0 && index < kXYPlotScaleCount) m_scale = kXYPlotScales[index];
}

BOOL CXYPlotChildDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  MoveWindow(m_placement.left, m_placement.top, kBitmapSize, kBitmapSize);
  m_canvas.Attach(kCanvas, this, [this] {
    if (StartPoints()) ShowBitmap(m_backgroundDC);
  });
  if (m_canvas.m_hWnd) m_canvas.MoveWindow(0, 0, kBitmapSize, kBitmapSize);
  m_pointPen.CreatePen(PS_SOLID, 1, kPointColor);
  m_barPen.CreatePen(PS_SOLID, 3, kBarColor);
  m_gridPen.CreatePen(PS_DASH, 1, kGridColor);
  m_areaBrush.CreateSolidBrush(kAreaColor);
  CreateBitmaps();
  Subscribe();
  // The ray timer starts only when DrawsShadowRays is true, and OnTimer checks it again.
  if (DrawsShadowRays()) SetTimer(kRayTimer, kRayMs, nullptr);
  return TRUE;
}

void CXYPlotChildDlg::CreateBitmaps() {
  // This flag gates all drawing into both bitmaps.
  m_bitmapsMade = CreateCanvasPair(m_canvas, m_pointsDC, m_backgroundDC, kBitmapSize, kBitmapSize) ? 1 : 0;
}

void CXYPlotChildDlg::FreeBitmaps() {
  m_pointsDC.FreeCanvas();
  m_backgroundDC.FreeCanvas();
  m_bitmapsMade = 0;
}

void CXYPlotChildDlg::ApplyScale() {
  m_canvasSize = {m_scale.width, m_scale.height};
  // The background is marked stale so the next StartPoints redraws it at the new scale.
  m_backgroundValid = 0;
  SetWindowPos(nullptr, 0, 0, m_canvasSize.cx, m_canvasSize.cy, SWP_NOMOVE | SWP_NOZORDER);
  if (m_canvas.m_hWnd) m_canvas.MoveWindow(0, 0, m_canvasSize.cx, m_canvasSize.cy);
  if (StartPoints()) ShowBitmap(m_backgroundDC);
}

POINT CXYPlotChildDlg::ToCanvas(int x, int y) const {
  // With shift 2, centreX 200 and top 10, the device point (100, 40) maps to (225, 20).
  return {m_scale.centreX + (x >> m_scale.shift), m_scale.top + (y >> m_scale.shift)};
}

void CXYPlotChildDlg::DrawBackground() {
  if (!m_bitmapsMade) return;
  const XYPlotScale& k = m_scale;
  CDC& dc = m_backgroundDC;
  dc.FillSolidRect(0, 0, m_canvasSize.cx, m_canvasSize.cy, RGB(255, 255, 255));

  if (m_device) {
    const auto* params = &DevRecord<DevRecordTable::kCalcParams>(*m_device);
    // After shifting, the area runs from centreX less the magnitude of x_min to centreX plus
    // x_max, starting at k.top.
    const RECT area{k.centreX - std::abs(params->x_min >> k.shift), k.top,
                    k.centreX + (params->x_max >> k.shift),
                    (params->y_max >> k.shift) - (params->y_min >> k.shift)};
    dc.FillRect(&area, &m_areaBrush);
  }

  CPen* oldPen = dc.SelectObject(&m_gridPen);
  // Five horizontal lines at k.top plus 0 to 4 grid steps, and five vertical lines at centreX from
  // -2 to +2 grid steps.
  for (int i = 0; i <= 4; ++i) {
    dc.MoveTo(0, k.top + i * k.grid);
    dc.LineTo(m_canvasSize.cx, k.top + i * k.grid);
    dc.MoveTo(k.centreX + (i - 2) * k.grid, k.top);
    dc.LineTo(k.centreX + (i - 2) * k.grid, m_canvasSize.cy);
  }
  // A camera distance of 640 at shift 2 gives a bar of 160, drawn from centreX - 80 to centreX +
  // 80 on the top line.
  const int bar = m_spec.cameraDistance >> k.shift;
  dc.SelectObject(&m_barPen);
  dc.MoveTo(k.centreX - bar / 2, k.top);
  dc.LineTo(k.centreX - bar / 2 + bar, k.top);
  dc.SelectObject(oldPen);
  m_backgroundValid = 1;
}

bool CXYPlotChildDlg::StartPoints() {
  if (!m_bitmapsMade) return false;
  if (!m_backgroundValid) DrawBackground();
  // Every frame starts from the background, so earlier points disappear.
  m_pointsDC.BitBlt(0, 0, m_canvasSize.cx, m_canvasSize.cy, &m_backgroundDC, 0, 0, SRCCOPY);
  return true;
}

void CXYPlotChildDlg::ShowBitmap(CDC& source) {
  if (!m_canvas.m_hWnd) return;
  CDC* canvasDC = m_canvas.GetDC();
  if (!canvasDC) return;
  canvasDC->BitBlt(0, 0, m_canvasSize.cx, m_canvasSize.cy, &source, 0, 0, SRCCOPY);
  m_canvas.ReleaseDC(canvasDC);
}

void CXYPlotChildDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (!IsFromDevice(m_device, record)) return;
  if (eventNumber == EBC_TOUCH_DATA) {
    const CalcResult* result = m_device->GetCalcResult();
    // The circles are read from the four entries: a count beyond them would read past the copy.
    m_touchCount = std::clamp(result->scnt + 1, 0, kTouchSlots);
    std::copy(std::begin(result->coord), std::end(result->coord), m_touches);
    // The message is posted, so the drawing runs later on this window's thread, from the copy in
    // m_touches.
    PostMessage(WM_XYPLOT_DRAW_POINTS);
  } else if (eventNumber == EBC_TOUCH_RELEASED) {
    PostMessage(WM_XYPLOT_REDRAW_BACKGROUND);
  }
}

LRESULT CXYPlotChildDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_XYPLOT_DRAW_POINTS:
      DrawPoints();
      return 0;
    case WM_XYPLOT_REDRAW_BACKGROUND:
      if (StartPoints()) ShowBitmap(m_backgroundDC);
      return 0;
    case WM_PAINT: {
      // The base class paints first; the canvas is then overdrawn with the plain background, which
      // drops any drawn points.
      const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
      if (StartPoints()) ShowBitmap(m_backgroundDC);
      return result;
    }
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}

void CXYPlotChildDlg::DrawPoints() {
  if (!StartPoints()) return;
  CDC& dc = m_pointsDC;
  CPen* oldPen = dc.SelectObject(&m_pointPen);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  for (int i = 0; i < m_touchCount; ++i) {
    const TouchCoord& t = m_touches[i];
    const POINT c = ToCanvas(t.xc, t.yc);
    // Both widths are read as unsigned 16-bit values. The radius is their sum halved, shifted by
    // the scale, then halved again: wdl 100, wdr 60 and shift 1 give 160 -> 80 -> 40 -> 20.
    const unsigned widths = static_cast<std::uint16_t>(t.wdl) + static_cast<std::uint16_t>(t.wdr);
    const int r = static_cast<int>(((widths >> 1) >> m_scale.shift) >> 1);
    dc.Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
    dc.SetPixel(c, kCentreColor);
  }
  dc.SelectObject(oldPen);
  if (oldBrush) dc.SelectObject(oldBrush);
  ShowBitmap(m_pointsDC);
}

void CXYPlotChildDlg::OnTimer(UINT_PTR id) {
  if (id == kRayTimer && DrawsShadowRays()) DrawShadowRays();
}

void CXYPlotChildDlg::DrawShadowRays() {
  if (!m_device || !StartPoints()) return;
  const CameraGeom* cameras = DevRecord<DevRecordTable::kCameraGeom>(*m_device);
  const auto* work = &DevRecord<DevRecordTable::kCalcWork>(*m_device);
  const int D = m_spec.cameraDistance;
  const int m = RayInset(D);
  // The ray box is symmetric about x 0, inset by m on each side, with its top at m.
  const LONG left = m - D / 2, right = D / 2 - m, top = m;
  LONG bottom = 2 * D / 3 - m;
  // A right-low camera is preferred and a left-low camera is the fallback; when either exists, the
  // box's bottom becomes that camera's y less the inset.
  std::uint32_t far = FindCameraByType(kCameraRLow, cameras);
  if (far == kCameraNone) far = FindCameraByType(kCameraLLow, cameras);
  if (far != kCameraNone) bottom = cameras[far].y - m;

  CDC& dc = m_pointsDC;
  CPen* oldPen = dc.SelectObject(&m_pointPen);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  // Each ray's camera and end points are in device units and are converted with ToCanvas before
  // drawing.
  ForEachShadowRay(cameras, *work, kCameraSlots, {left, top, right, bottom}, [&](POINT camera, POINT end) {
    dc.MoveTo(ToCanvas(camera.x, camera.y));
    dc.LineTo(ToCanvas(end.x, end.y));
  });
  dc.SelectObject(oldPen);
  if (oldBrush) dc.SelectObject(oldBrush);
  ShowBitmap(m_pointsDC);
}
