#pragma once

// One camera's waveform plot: the latest camera line over a cached background of level bands,
// detection levels, the first/last window, the light-line peak segment, the reference line and the
// capture parameters, with the line's statistics along the bottom and an optional therm row.
// Lines arrive by event; a 50 ms timer paints when a new one came. An offset adjuster started on
// the panel is fed the panel's camera lines until it ends. UI thread only.
#include <memory>

#include "app/offset_adjust_control.h"
#include "app/owner_painted_control.h"
#include "app/wave_mode.h"
#include "device/events.h"
#include "engine/sensor_spec.h"
#include "res/line_data_view_ids.h"
#include "win/dialog.h"

class CTouchDevBase;

// Read by the next line panel constructed: owners set it just before they construct panels.
void SetLineViewThermRow(int flag);

class CLineDataViewChildDlg : public CDialog, public CMsgThrower {
 public:
  static constexpr UINT IDD = res::line_data_view::kTemplate;
  // Posted to itself for every line taken while an offset adjuster runs.
  static constexpr UINT WM_LINEVIEW_OFFSET_FEED = WM_APP + 1000;
  static constexpr UINT_PTR kPaintTimer = 1;
  static constexpr UINT_PTR kSettleTimer = 2;
  static constexpr UINT kPaintMs = 50;
  static constexpr UINT kSettleMs = 2500;
  static constexpr int kPointBatch = 100;
  static constexpr int kThermRowHeight = 23;

  static constexpr COLORREF kBackground = RGB(135, 169, 224);
  static constexpr COLORREF kBandColor = RGB(230, 235, 250);
  static constexpr COLORREF kLivePen = RGB(51, 80, 204);
  static constexpr COLORREF kReferencePen = RGB(255, 0, 142);
  static constexpr COLORREF kBaselinePen = RGB(150, 150, 250);
  static constexpr COLORREF kLevel500Pen = RGB(153, 170, 255);
  static constexpr COLORREF kMlvlPen = RGB(100, 160, 255);
  static constexpr COLORREF kDlvlShPen = RGB(255, 32, 64);
  static constexpr COLORREF kWindowPen = RGB(255, 51, 102);
  static constexpr COLORREF kTextColor = RGB(51, 80, 204);
  static constexpr BYTE kPeakFillAlpha = 50;
  static constexpr BYTE kHatchAlpha = 45;

  CLineDataViewChildDlg(CTouchDevBase* device, int camera, CWnd* parent, int sizeMode, int heightType);
  ~CLineDataViewChildDlg() override;

  using CDialog::Create;
  virtual BOOL Create(int x, int y, CWnd* parent);

  static CSize CalcSize(int sizeMode, int heightType, int thermRow);
  CSize GetPanelSize() const { return CSize(m_panelCx, m_panelCy); }
  int GetPlotUnitHeight() const { return m_unitHeight; }
  int GetPlotHeight() const { return m_plotHeight; }
  int GetPlotWidth() const { return m_plotWidth; }
  int GetWaveMode() const { return m_waveMode; }

  void SetStop(int halt);
  void SetWaveMode(int mode);
  void ResetLine();
  void HideReferenceLine() { m_referenceHidden = 1; }
  void ShowReferenceLine() { m_referenceHidden = 0; }
  void ShowThermResult(const WORD result[2]);
  // A new offset adjuster on the panel's camera (a running one is dropped); kept while it runs.
  void StartOffsetAdjust();
  void FeedOffsetAdjust();
  bool IsOffsetAdjusting() const { return m_offsetAdjust != nullptr; }

  void OnBroadcast(int eventNumber, BroadcastEvent* record) override;

  // The cached background into the memory bitmap, and one paint of the plot on its control.
  void DrawBackground(int withReference);
  void DrawWave();

 protected:
  void DoDataExchange(CDataExchange*) override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnTimer(UINT_PTR id) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

 private:
  void OnPlotClicked();
  void OnThermCalc();
  void OnThermApply();
  void TakeLine(const BYTE* data);
  bool ReadParameterTexts();
  void RequestRepaint();
  void DrawParameterTexts(CDC& dc);
  void DrawReference(CDC& dc);
  void DrawStatistics(CDC& dc, int shadowMode);

  CTouchDevBase* m_device;
  SensorSpec m_spec{};
  int m_camera;
  int m_sizeMode;
  int m_heightType;
  int m_panelCx = 0, m_panelCy = 0;
  RECT m_panelRect{};
  int m_unitHeight;
  int m_plotHeight;
  int m_plotWidth;
  std::unique_ptr<BYTE[]> m_line;
  std::unique_ptr<BYTE[]> m_reference;
  int m_newLine = 0;
  int m_backgroundValid = 0;
  int m_halted = 0;
  int m_showTexts;
  COwnerPaintedControl m_plot;
  CBrush m_backgroundBrush;
  CPen m_livePen, m_referencePen, m_baselinePen, m_level500Pen, m_mlvlPen, m_dlvlShPen, m_windowPen;
  CDC m_memDC;
  CBitmap m_bitmap;
  CBitmap* m_previousBitmap = nullptr;
  int m_bitmapMade = 0;
  POINT m_points[kPointBatch]{};
  int m_gain = 0, m_offset = 0, m_integWidth = 0, m_vsmoother = 0, m_ledIntensity = 0;
  int m_waveMode = WAVE_MODE_RAW;
  int m_noSignal = 0;
  int m_referenceHidden = 0;
  WORD m_therm[2] = {0, 0};
  int m_thermRequested = 0;
  int m_thermReady = 0;
  std::unique_ptr<COffsetAdjustControl> m_offsetAdjust;
  int m_thermRow;
};
