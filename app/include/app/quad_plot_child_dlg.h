#pragma once

// The quad data view's plot: the sensor's touch area with the computed touches and every camera's
// shadow rays, redrawn every 150 ms. Holding two fingers still on its left half for 4 s ends the
// program through the hub.
#include "app/memory_canvas.h"
#include "app/owner_painted_control.h"
#include "device/events.h"
#include "device/stop_watch.h"
#include "engine/calc_records.h"
#include "engine/sensor_spec.h"
#include "res/xy_plot_child_ids.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"

class CTouchDevBase;

class CQuadPlotChildDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::xy_plot_child::kTemplate;
  static constexpr UINT_PTR kRedrawTimer = 1;
  static constexpr UINT kRedrawMs = 150;
  static constexpr DWORD kExitHoldMs = 4000;
  static constexpr BYTE kOverlayAlpha = 153;  // 60 % of the touches and rays over the grid
  static constexpr COLORREF kBackground = RGB(50, 169, 224);
  static constexpr COLORREF kPlotFill = RGB(215, 235, 255);
  static constexpr COLORREF kGridColor = RGB(162, 208, 248);
  static constexpr COLORREF kRayColor = RGB(0, 0, 255);
  static constexpr COLORREF kTouchColor = RGB(255, 65, 137);

  struct Touch {
    short x;
    WORD y;
    WORD wdl;
    WORD wdr;
  };

  CQuadPlotChildDlg(CTouchDevBase* device, CWnd* parent);
  ~CQuadPlotChildDlg() override;

  using CDialog::Create;
  virtual BOOL Create(int x, int y, int width, int height, CWnd* parent);

  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  // A touch coordinate on the drawing area.
  POINT ToPlot(int x, int y) const;
  CSize GetDrawingSize() const { return CSize(m_plotWidth, m_plotHeight); }
  bool HasBackBuffers() const { return m_buffersMade != 0; }

 protected:
  void DoDataExchange(CDataExchange*) override {}
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnTimer(UINT_PTR id) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

 private:
  void SetupGdi();
  void CreateBackBuffers();
  void FreeBackBuffers();
  void InitCameraPositions();
  void Redraw();
  void DrawTouches(CDC& dc);
  void RunExitGesture();
  void DrawShadowRays(CDC& dc);

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  int m_range = 0;  // R: the camera distance
  RECT m_placement{};
  int m_plotWidth = 0;
  int m_plotHeight = 0;
  double m_scale = 0;
  int m_boxLeft = 0;
  int m_boxTop = 0;
  int m_boxRight = 0;
  int m_boxBottom = 0;
  Touch m_touches[kTouchSlots]{};
  BYTE m_touchIds[kTouchSlots]{};
  int m_touchCount = 0;

  COwnerPaintedControl m_frame;
  CBrush m_backgroundBrush;
  CPen m_gridPen;
  CPen m_rayPen;
  CPen m_touchPen;
  CBrush m_touchBrush;
  CMemoryCanvas m_backDC;
  CMemoryCanvas m_overlayDC;
  int m_buffersMade = 0;

  int m_tracking = 0;
  Touch m_heldTouches[2]{};
  CStopWatch m_holdWatch;
};
