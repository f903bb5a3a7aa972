/*
 * Draws a top-down plot of the touches and camera shadow rays for one device, and watches for a
 * two-touch hold that closes all windows. Touch broadcasts copy the latest calculated touches into
 * m_touches. A timer then redraws the grid into a back buffer, draws touches and rays on an
 * overlay that is alpha-blended onto it, and blits the result to the canvas. Create must run
 * before the dialog initialises, because SetupGdi sizes everything from the stored placement. When
 * the back buffers cannot be made, drawing goes straight to the canvas with no blending.
 */
#include "app/quad_plot_child_dlg.h"

#include <algorithm>
#include <cstdlib>

#include "app/hub_messages.h"
#include "app/ray_clip.h"
#include "device/dev_record.h"
#include "device/touch_dev_base.h"
#include "engine/camera_geometry.h"
#include "win/window_dc.h"

using namespace res::xy_plot_child;

// m_range is the device's camera distance and sets both the plot scale and the camera box; with no
// device it comes from an unfilled m_spec.
CQuadPlotChildDlg::CQuadPlotChildDlg(CTouchDevBase* device, CWnd* parent)
    : CDialog(IDD, parent), m_device(device) {
  if (device) m_spec = *device->GetSpec();
  m_range = m_spec.cameraDistance;
}

CQuadPlotChildDlg::~CQuadPlotChildDlg() {
  m_backgroundBrush.DeleteObject();
  m_gridPen.DeleteObject();
  m_rayPen.DeleteObject();
  m_touchPen.DeleteObject();
  m_touchBrush.DeleteObject();
  FreeBackBuffers();
  if (m_hWnd) DestroyWindow();
  Unsubscribe();
}

BOOL CQuadPlotChildDlg::Create(int x, int y, int width, int height, CWnd* parent) {
  // Kept as left, top, right, bottom; SetupGdi turns it back into a size when OnInitDialog runs.
  m_placement = {x, y, x + width, y + height};
  return CDialog::Create(IDD, parent);
}

BOOL CQuadPlotChildDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetupGdi();
  InitCameraPositions();
  Subscribe();
  SetTimer(kRedrawTimer, kRedrawMs, nullptr);
  return TRUE;
}

void CQuadPlotChildDlg::SetupGdi() {
  const int width = m_placement.right - m_placement.left;
  const int height = m_placement.bottom - m_placement.top;
  MoveWindow(m_placement.left, m_placement.top, width, height);
  // The canvas sits 10 pixels in from each side, so it is 20 pixels smaller than the dialog in
  // each direction.
  m_plotWidth = width - 20;
  m_plotHeight = height - 20;
  m_frame.Attach(kCanvas, this, [this] { Redraw(); });
  if (m_frame.m_hWnd) m_frame.MoveWindow(10, 10, m_plotWidth, m_plotHeight);
  // Leaves an 8-pixel margin on each side. With a 516-pixel canvas and range 1000 the scale is
  // 0.5, so ToPlot maps x from -500..500 onto 8..508. A range of 0 gives scale 0, which puts every
  // point at (8, 8).
  m_scale = m_range > 0 ? static_cast<double>(m_plotWidth - 16) / m_range : 0.0;
  m_backgroundBrush.CreateSolidBrush(kBackground);
  m_gridPen.CreatePen(PS_SOLID, 1, kGridColor);
  m_rayPen.CreatePen(PS_SOLID, 1, kRayColor);
  m_touchPen.CreatePen(PS_SOLID, 1, kTouchColor);
  m_touchBrush.CreateSolidBrush(kTouchColor);
  CreateBackBuffers();
}

void CQuadPlotChildDlg::CreateBackBuffers() {
  // If the pair cannot be made, m_buffersMade keeps its value and Redraw draws directly on the
  // canvas.
  if (!CreateCanvasPair(m_frame, m_backDC, m_overlayDC, m_plotWidth, m_plotHeight)) return;
  m_backDC.SetBkMode(TRANSPARENT);
  m_overlayDC.SetBkMode(TRANSPARENT);
  m_buffersMade = 1;
}

void CQuadPlotChildDlg::FreeBackBuffers() {
  m_backDC.FreeCanvas();
  m_overlayDC.FreeCanvas();
  m_buffersMade = 0;
}

void CQuadPlotChildDlg::InitCameraPositions() {
  const int R = m_range;
  // A box inset by R/100 from a span R wide, centred on x = 0 and 2R/3 deep: for R = 1000 it is
  // -490, 10, 490, 656.
  m_boxLeft = R / 100 - R / 2;
  m_boxTop = R / 100;
  m_boxRight = R / 2 - R / 100;
  m_boxBottom = 2 * R / 3 - R / 100;
  if (!m_device) return;
  const auto* cameras = DevRecord<DevRecordTable::kCameraGeom>(*m_device);
  std::uint32_t low = FindCameraByType(kCameraRLow, cameras);
  // The bottom edge follows a low camera, trying R-low first, so the rays stop just above that
  // camera.
  if (low == kCameraNone) low = FindCameraByType(kCameraLLow, cameras);
  if (low != kCameraNone) m_boxBottom = cameras[low].y - R / 100;
}

void CQuadPlotChildDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (eventNumber != EBC_TOUCH_DATA || !IsFromDevice(m_device, record)) return;
  const CalcResult* result = m_device->GetCalcResult();
  // The engine never reports more touches than it has slots; the copy holds to them all the same.
  const int n = std::clamp(result->scnt + 1, 0, kTouchSlots);
  for (int i = 0; i < n; ++i) {
    const TouchCoord& c = result->coord[i];
    // Widths are narrowed to WORD; DrawTouches averages them into a circle size.
    m_touches[i] = {c.xc, c.yc, static_cast<WORD>(c.wdl), static_cast<WORD>(c.wdr)};
    m_touchIds[i] = result->touch_id[i];
  }
  // Set last; DrawTouches clears the count again once the touches are drawn.
  m_touchCount = n;
}

void CQuadPlotChildDlg::OnTimer(UINT_PTR id) {
  if (id == kRedrawTimer) Redraw();
}

HBRUSH CQuadPlotChildDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_DLG) return m_backgroundBrush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

POINT CQuadPlotChildDlg::ToPlot(int x, int y) const {
  // Shifts x by half the range so x = 0 lands mid-plot, then scales and adds the 8-pixel margin. y
  // gets no shift, so y = 0 is the top margin.
  return {static_cast<LONG>((x + m_range / 2) * m_scale + 8), static_cast<LONG>(y * m_scale + 8)};
}

void CQuadPlotChildDlg::Redraw() {
  if (!m_frame.m_hWnd) return;
  CDC* frameDC = m_frame.GetDC();
  if (!frameDC) return;
  const int w = m_plotWidth, h = m_plotHeight;
  // A step of 1% of the width, or 2% when 1% is under 10 pixels: width 500 gives 5 and then 10,
  // while width 1200 gives 12.
  int step = w / 100;
  if (step < 10) step = w / 50;
  CDC& dc = m_buffersMade ? m_backDC : *frameDC;
  dc.FillSolidRect(0, 0, w, h, kPlotFill);
  // A canvas under 50 pixels wide has no grid step; a step of 0 would never leave the loops.
  if (step > 0) {
    CPen* oldPen = dc.SelectObject(&m_gridPen);
    for (int x = step; x < w; x += step) {
      dc.MoveTo(x, 2);
      dc.LineTo(x, h - 2);
    }
    for (int y = step; y < h; y += step) {
      dc.MoveTo(2, y);
      dc.LineTo(w - 2, y);
    }
    dc.SelectObject(oldPen);
  }

  // Touches and rays are drawn only when there is a device that is not in 2D window capture and
  // has its LED on.
  const bool overlay = m_device && m_device->GetCaptureMode() != kCapture2DWindow && m_device->GetLedOn();
  if (overlay) {
    CDC& top = m_buffersMade ? m_overlayDC : *frameDC;
    // The overlay starts as a copy of the grid, so the blend below keeps the grid wherever nothing
    // is drawn on top.
    if (m_buffersMade) top.BitBlt(0, 0, w, h, &m_backDC, 0, 0, SRCCOPY);
    DrawTouches(top);
    DrawShadowRays(top);
  }
  if (m_buffersMade) {
    if (overlay) {
      const BLENDFUNCTION blend{AC_SRC_OVER, 0, kOverlayAlpha, 0};
      // Blends the overlay back onto the grid at kOverlayAlpha, giving semi-transparent touches
      // and rays.
      m_backDC.AlphaBlend(0, 0, w, h, &m_overlayDC, 0, 0, w, h, blend);
    }
    // Only the finished back buffer reaches the canvas, so a redraw never shows a half-drawn
    // frame.
    frameDC->BitBlt(0, 0, w, h, &m_backDC, 0, 0, SRCCOPY);
  }
  m_frame.ReleaseDC(frameDC);
}

void CQuadPlotChildDlg::DrawTouches(CDC& dc) {
  // Having no touches since the last draw also drops any exit gesture in progress.
  if (m_touchCount <= 0) {
    m_tracking = 0;
    return;
  }
  CPen* oldPen = dc.SelectObject(&m_touchPen);
  CBrush* oldBrush = dc.SelectObject(&m_touchBrush);
  for (int i = 0; i < m_touchCount; ++i) {
    const Touch& t = m_touches[i];
    // Half of the mean width: wdl 40 and wdr 60 give c = 25, a 50-unit circle around the touch.
    const int c = (t.wdl + t.wdr) / 4;
    const POINT from = ToPlot(t.x - c, t.y - c);
    const POINT to = ToPlot(t.x + c, t.y + c);
    dc.Ellipse(from.x, from.y, to.x, to.y);
  }
  // Runs before the count is cleared below, since the gesture reads m_touchCount and m_touches.
  RunExitGesture();
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  // Each broadcast is drawn once; a timer redraw with no new touch data in between draws no
  // touches and resets the gesture.
  m_touchCount = 0;
}

void CQuadPlotChildDlg::RunExitGesture() {
  // Armed only by exactly two touches, both left of the plot's centre line (x < 0).
  const bool armed = m_touchCount == 2 && m_touches[0].x < 0 && m_touches[1].x < 0;
  if (!armed) {
    m_tracking = 0;
    return;
  }
  // The first armed frame records the positions and starts the hold clock.
  if (!m_tracking) {
    m_heldTouches[0] = m_touches[0];
    m_heldTouches[1] = m_touches[1];
    m_tracking = 1;
    m_holdWatch.Restart();
    return;
  }
  // Only x is compared, within 1% of the range: 10 units for range 1000.
  const int tolerance = m_range / 100;
  const bool still = std::abs(m_touches[0].x - m_heldTouches[0].x) < tolerance &&
                     std::abs(m_touches[1].x - m_heldTouches[1].x) < tolerance;
  if (!still) {
    m_tracking = 0;
  } else if (m_holdWatch.HasElapsed(kExitHoldMs)) {
    // After kExitHoldMs of steady holding, the main window is asked to close every window;
    // tracking restarts, so the request is posted once per hold.
    PostToMain(WM_HUB_CLOSE_ALL, 0, 0);
    m_tracking = 0;
  }
}

void CQuadPlotChildDlg::DrawShadowRays(CDC& dc) {
  if (!m_device) return;
  const CameraGeom* cameras = DevRecord<DevRecordTable::kCameraGeom>(*m_device);
  const auto* work = &DevRecord<DevRecordTable::kCalcWork>(*m_device);
  CPen* oldPen = dc.SelectObject(&m_rayPen);
  // Rays are clipped to the camera box set by InitCameraPositions and are mapped to plot pixels as
  // they are drawn.
  ForEachShadowRay(cameras, *work, m_spec.cameraCount, {m_boxLeft, m_boxTop, m_boxRight, m_boxBottom},
                   [&](POINT camera, POINT end) {
                     dc.MoveTo(ToPlot(camera.x, camera.y));
                     dc.LineTo(ToPlot(end.x, end.y));
                   });
  dc.SelectObject(oldPen);
}
