#pragma once

// The X-Y plot's canvas: a plan of the touch area with the computed touches as circles and, for
// the four-camera sensor, every camera's shadow rays, at one of four scales.
#include "app/memory_canvas.h"
#include "app/owner_painted_control.h"
#include "device/dev_records.h"
#include "device/events.h"
#include "engine/calc_records.h"
#include "engine/sensor_spec.h"
#include "res/xy_plot_child_ids.h"
#include "win/dialog.h"
#include "win/gdi_classes.h"
#include "win/messages.h"

class CTouchDevBase;

constexpr UINT WM_XYPLOT_DRAW_POINTS = WM_APP + 1000;
constexpr UINT WM_XYPLOT_REDRAW_BACKGROUND = WM_APP + 1001;

// One scale: sensor units are shifted right by `shift`; the plan is width x height with its top
// at `top`, grid lines every `grid` pixels and x 0 at `centreX`.
struct XYPlotScale {
  short shift;
  short width;
  short height;
  short top;
  short grid;
  short centreX;
};

inline constexpr int kXYPlotScaleCount = 4;
inline constexpr XYPlotScale kXYPlotScales[kXYPlotScaleCount] = {
    {6, 552, 552, 20, 256, 276},  // "Twice Scale"
    {7, 552, 552, 20, 128, 276},  // "Same Scale"
    {7, 276, 276, 10, 128, 138},  // "Mini Twice Scale"
    {8, 276, 276, 10, 64, 138},   // "Mini Same Scale"
};

class CXYPlotChildDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::xy_plot_child::kTemplate;
  static constexpr int kBitmapSize = 552;
  static constexpr UINT_PTR kRayTimer = 1;
  static constexpr UINT kRayMs = 150;
  static constexpr COLORREF kPointColor = RGB(31, 92, 61);
  static constexpr COLORREF kBarColor = RGB(128, 128, 0);
  static constexpr COLORREF kGridColor = RGB(51, 153, 102);
  static constexpr COLORREF kAreaColor = RGB(51, 153, 102);
  static constexpr COLORREF kCentreColor = RGB(0, 0, 255);

  CXYPlotChildDlg(CTouchDevBase* device, int scaleIndex, CWnd* parent);
  ~CXYPlotChildDlg() override;

  using CDialog::Create;
  virtual BOOL Create(int x, int y, CWnd* parent);

  // Takes the row of index 0 to 3; any other index keeps the current row.
  void SetScale(int index);
  const XYPlotScale& GetScale() const { return m_scale; }
  // Resizes the canvas to the current scale and redraws the plan.
  void ApplyScale();
  // A sensor point on the canvas at the current scale.
  POINT ToCanvas(int x, int y) const;
  int GetTouchCount() const { return m_touchCount; }
  bool HasBitmaps() const { return m_bitmapsMade != 0; }

  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

 protected:
  void DoDataExchange(CDataExchange*) override {}
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnTimer(UINT_PTR id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateBitmaps();
  void FreeBitmaps();
  void DrawBackground();
  // The background into the points bitmap, rebuilt first when it is no longer valid.
  bool StartPoints();
  void DrawPoints();
  // The rays are drawn from the four cameras' geometry, so only a four-camera sensor has them.
  bool DrawsShadowRays() const { return m_spec.cameraCount == kMaxCameras; }
  void DrawShadowRays();
  void ShowBitmap(CDC& source);

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  SIZE m_canvasSize{};
  RECT m_placement{};
  int m_backgroundValid = 0;
  COwnerPaintedControl m_canvas;
  CPen m_pointPen;
  CPen m_barPen;
  CPen m_gridPen;
  CBrush m_areaBrush;
  CMemoryCanvas m_pointsDC;
  CMemoryCanvas m_backgroundDC;
  int m_bitmapsMade = 0;
  XYPlotScale m_scale = kXYPlotScales[0];
  TouchCoord m_touches[kTouchSlots]{};
  int m_touchCount = 0;
};
