/*
 * Draws one camera's latest line as a waveform over a cached background in a plot panel, at full
 * size or at half size (sizeMode 1). Broadcasts copy lines into m_line and set m_newLine, and a
 * paint timer then calls DrawWave. DrawWave rebuilds the background bitmap in m_memDC only when
 * m_backgroundValid is 0, blits it, and draws the live line and statistics straight onto the plot.
 * Events, setting changes and a one-shot settle timer clear m_backgroundValid rather than drawing
 * at once. An optional bottom row computes p1 from peak edges for sending to the sensor, and an
 * offset adjuster can be fed each new line through a posted message.
 */
#include "app/line_data_view_child_dlg.h"

#include <algorithm>
#include <cstring>

#include "app/line_plot_math.h"
#include "device/camera_digits.h"
#include "device/dev_record.h"
#include "device/touch_dev_base.h"
#include "engine/calc_main.h"
#include "variant/build_variant.h"
#include "win/controls.h"
#include "win/gdiplus.h"
#include "win/messages.h"
#include "win/window_dc.h"

using namespace res::line_data_view;

namespace {

// Read only when a panel is constructed, so SetLineViewThermRow affects panels made afterwards;
// half-size panels ignore it.
int g_thermRowFlag = 0;

constexpr int kFullPlotWidth = 800;
constexpr int kFullPanelWidth = 808;

// Half-size panels halve both the unit height and the scaled plot height.
int UnitHeight(int sizeMode) {
  return sizeMode == 1 ? kLinePlotUnitHeight / 2 : kLinePlotUnitHeight;
}

int PlotHeight(int sizeMode, int heightType) {
  const int h = ScaleLineHeight(heightType, kLinePlotUnitHeight);
  return sizeMode == 1 ? h / 2 : h;
}

}  // namespace

void SetLineViewThermRow(int flag) {
  g_thermRowFlag = flag;
}

CLineDataViewChildDlg::CLineDataViewChildDlg(CTouchDevBase* device, int camera, CWnd* parent, int sizeMode,
                                             int heightType)
    : CDialog(IDD, parent),
      m_device(device),
      m_camera(camera),
      m_sizeMode(sizeMode),
      m_heightType(sizeMode == 1 ? 3 : heightType),
      m_thermRow(sizeMode == 1 ? 0 : g_thermRowFlag) {
  if (device) m_spec = *device->GetSpec();
  // The size is fixed here from the mode, so Create only needs a position.
  const CSize size = CalcSize(m_sizeMode, m_heightType, m_thermRow);
  m_panelCx = size.cx;
  m_panelCy = size.cy;
  m_unitHeight = UnitHeight(m_sizeMode);
  m_plotHeight = PlotHeight(m_sizeMode, m_heightType);
  m_plotWidth = m_sizeMode == 1 ? kFullPlotWidth / 2 : kFullPlotWidth;
  m_showTexts = m_sizeMode == 1 ? 0 : 1;

  MapCommand(kPlot, STN_CLICKED, [this] { OnPlotClicked(); });
  MapCommand(kThermCalc, BN_CLICKED, [this] { OnThermCalc(); });
  MapCommand(kThermApply, BN_CLICKED, [this] { OnThermApply(); });
}

CLineDataViewChildDlg::~CLineDataViewChildDlg() {
  Unsubscribe();
  // The bitmap is selected out before the DC and bitmap are deleted, since GDI does not delete a
  // bitmap that is still selected into a DC.
  if (m_bitmapMade && m_previousBitmap) m_memDC.SelectObject(m_previousBitmap);
  m_memDC.DeleteDC();
  m_bitmap.DeleteObject();
  if (m_hWnd) DestroyWindow();
}

CSize CLineDataViewChildDlg::CalcSize(int sizeMode, int heightType, int thermRow) {
  // Half size always uses height type 3, halved, with the 8-pixel margin; full size adds
  // kThermRowHeight when the bottom row is on. With a unit height of 200, type 0 gives 400 + 8 =
  // 408, and half size gives (220 + 8) / 2 = 114.
  if (sizeMode == 1) return CSize(kFullPanelWidth / 2, (PlotHeight(0, 3) + 8) / 2);
  return CSize(kFullPanelWidth, PlotHeight(0, heightType) + 8 + (thermRow ? kThermRowHeight : 0));
}

BOOL CLineDataViewChildDlg::Create(int x, int y, CWnd* parent) {
  m_panelRect = {x, y, x + m_panelCx, y + m_panelCy};
  return CDialog::Create(IDD, parent);
}

BOOL CLineDataViewChildDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const int n = m_spec.pixelsPerLine;
  // Both line buffers hold pixelsPerLine bytes from the copied spec, and every later copy into
  // them uses that same length.
  m_line = std::make_unique<BYTE[]>(n);
  m_reference = std::make_unique<BYTE[]>(n);
  MoveWindow(&m_panelRect);

  const int margin = m_sizeMode == 1 ? 2 : 4;
  // The plot's paint hook is DrawWave, so invalidating the plot redraws its whole content.
  m_plot.Attach(kPlot, this, [this] { DrawWave(); });
  m_plot.MoveWindow(margin, margin, m_plotWidth, m_plotHeight);

  CWnd* apply = GetDlgItem(kThermApply);
  CWnd* calc = GetDlgItem(kThermCalc);
  CWnd* result = GetDlgItem(kThermResult);
  const int cx = m_panelCx, cy = m_panelCy;
  // Calc starts enabled and Apply disabled until a result exists; OnTimer later enables Calc only
  // while a signal is present.
  if (m_thermRow) {
    apply->MoveWindow(cx - 94, cy - 23, 90, 21);
    apply->ShowWindow(SW_SHOW);
    apply->EnableWindow(FALSE);
    calc->MoveWindow(cx - 188, cy - 23, 90, 21);
    calc->ShowWindow(SW_SHOW);
    calc->EnableWindow(TRUE);
    result->MoveWindow(8, cy - 22, cx - 200, 19);
    result->ShowWindow(SW_SHOW);
  } else {
    for (CWnd* control : {apply, calc, result}) control->ShowWindow(SW_HIDE);
    apply->EnableWindow(FALSE);
    calc->EnableWindow(FALSE);
  }

  m_backgroundBrush.CreateSolidBrush(kBackground);
  m_livePen.CreatePen(PS_SOLID, 1, kLivePen);
  m_referencePen.CreatePen(PS_SOLID, 1, kReferencePen);
  m_baselinePen.CreatePen(PS_SOLID, 1, kBaselinePen);
  m_level500Pen.CreatePen(PS_SOLID, 1, kLevel500Pen);
  m_mlvlPen.CreatePen(PS_DASH, 1, kMlvlPen);
  m_dlvlShPen.CreatePen(PS_DASH, 1, kDlvlShPen);
  m_windowPen.CreatePen(PS_SOLID, 1, kWindowPen);

  // The off-screen bitmap matches the plot size. If any step fails, m_bitmapMade stays 0 and
  // DrawWave draws the line with no background.
  CDC* plotDC = m_plot.GetDC();
  if (plotDC && m_memDC.CreateCompatibleDC(plotDC) &&
      m_bitmap.CreateCompatibleBitmap(plotDC, m_plotWidth, m_plotHeight)) {
    m_previousBitmap = m_memDC.SelectObject(&m_bitmap);
    m_bitmapMade = 1;
    m_memDC.SetBkMode(TRANSPARENT);
    m_memDC.SetTextColor(kBackground);
  }
  if (plotDC) m_plot.ReleaseDC(plotDC);

  Subscribe();
  SetTimer(kPaintTimer, kPaintMs, nullptr);
  // The settle timer fires once and forces one more background rebuild shortly after start.
  SetTimer(kSettleTimer, kSettleMs, nullptr);
  ReadParameterTexts();
  m_backgroundValid = 0;
  return TRUE;
}

// True when a value differs from the one drawn last.
bool CLineDataViewChildDlg::ReadParameterTexts() {
  if (!m_device) return false;
  // Seeded with the cached values so the comparison below reports only real changes. LED intensity
  // is read with camera 0 for every panel.
  int values[5] = {m_gain, m_offset, m_integWidth, m_vsmoother, m_ledIntensity};
  m_device->GetParam(EPRM_GAIN, values[0], m_camera);
  m_device->GetParam(EPRM_OFFSET, values[1], m_camera);
  m_device->GetParam(EPRM_INTEG_WIDTH, values[2], m_camera);
  m_device->GetParam(EPRM_VSMOOTHER, values[3], m_camera);
  m_device->GetParam(EPRM_LED_INTENSITY, values[4], 0);
  const bool changed = values[0] != m_gain || values[1] != m_offset || values[2] != m_integWidth ||
                       values[3] != m_vsmoother || values[4] != m_ledIntensity;
  m_gain = values[0];
  m_offset = values[1];
  m_integWidth = values[2];
  m_vsmoother = values[3];
  m_ledIntensity = values[4];
  return changed;
}

void CLineDataViewChildDlg::SetStop(int halt) {
  // Resuming rebuilds the background so that the reference, frozen while halted, is fetched again.
  if (m_halted && !halt) m_backgroundValid = 0;
  m_halted = halt;
}

void CLineDataViewChildDlg::SetWaveMode(int mode) {
  // Any mode outside the raw to reflection range falls back to raw.
  m_waveMode = mode >= WAVE_MODE_RAW && mode <= WAVE_MODE_REFLECTION ? mode : WAVE_MODE_RAW;
  m_backgroundValid = 0;
  RequestRepaint();
}

void CLineDataViewChildDlg::ResetLine() {
  // The zeroed line is drawn flat on the next paint tick through m_newLine.
  if (m_line) std::memset(m_line.get(), 0, m_spec.pixelsPerLine);
  m_newLine = 1;
  m_backgroundValid = 0;
  RequestRepaint();
}

void CLineDataViewChildDlg::RequestRepaint() {
  // FALSE skips erasing, because DrawWave blits a full background over the plot.
  if (m_plot.m_hWnd) m_plot.Invalidate(FALSE);
}

void CLineDataViewChildDlg::TakeLine(const BYTE* data) {
  // Drawing waits for the paint timer. While an adjuster runs, its step is posted to this window
  // so it runs from the message loop rather than inside the broadcast.
  if (!data || !m_line) return;
  std::memcpy(m_line.get(), data, m_spec.pixelsPerLine);
  m_newLine = 1;
  if (m_offsetAdjust) PostMessage(WM_LINEVIEW_OFFSET_FEED);
}

void CLineDataViewChildDlg::StartOffsetAdjust() {
  m_offsetAdjust = std::make_unique<COffsetAdjustControl>(m_device, m_camera);
  // An adjuster that fails to start is dropped, so TakeLine posts nothing for it.
  if (m_offsetAdjust->Start() != COffsetAdjustControl::kStarted) m_offsetAdjust.reset();
}

void CLineDataViewChildDlg::FeedOffsetAdjust() {
  if (!m_offsetAdjust) return;
  // Any result other than kWaiting ends the adjuster, and only kDone tells other pages about the
  // new parameters.
  const COffsetAdjustControl::StepResult result =
      m_offsetAdjust->Step(m_line.get(), COffsetAdjustControl::kKeepSavedGain);
  if (result == COffsetAdjustControl::kWaiting) return;
  m_offsetAdjust.reset();
  if (result != COffsetAdjustControl::kDone) return;
  // The capture page shows the camera's new offset and gain.
  BroadcastEvent record;
  record.device = m_device;
  record.camera = m_camera;
  Throw(EBC_CAM_PARAMS_CHANGED, &record);
}

LRESULT CLineDataViewChildDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LINEVIEW_OFFSET_FEED) {
    FeedOffsetAdjust();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CLineDataViewChildDlg::OnBroadcast(int eventNumber, BroadcastEvent* record) {
  if (!IsFromDevice(m_device, record)) return;
  if (eventNumber == EBC_DEV_CLOSING || eventNumber == EBC_DEV_LOST) {
    // The device goes soon: a running adjuster stops where it is, and the panel keeps its last
    // line without reaching the device again.
    m_offsetAdjust.reset();
    m_device = nullptr;
    return;
  }
  // A halted panel ignores every other event, so m_line keeps the frozen line.
  if (m_halted) return;
  switch (eventNumber) {
    case EBC_DEV_GOT_2D1D_LINES:
      // Device lines carry the device's camera index, which CamIndex maps from m_camera; extracted
      // lines carry m_camera itself.
      if (record->camera == m_device->CamIndex(m_camera)) TakeLine(record->data);
      break;
    case EBC_2D_LINE_EXTRACTED:
      if (record->camera == m_camera) TakeLine(record->data);
      break;
    case EBC_REF_TRACKING_ON:
    case EBC_DEV_GOT_REF_LINES:
    case EBC_PARAMS_UPDATED:
      // Reference changes only mark the background stale, and the next DrawWave rebuilds it.
      if (!m_referenceHidden) m_backgroundValid = 0;
      break;
    case EBC_MLVL_CHANGED:
      // The mlvl line is drawn only in raw mode and the dlvl_sh line only in shadow mode, so each
      // change repaints only the panels that show it.
      if (m_waveMode == WAVE_MODE_RAW) {
        m_backgroundValid = 0;
        RequestRepaint();
      }
      break;
    case EBC_DLVL_SH_CHANGED:
      if (m_waveMode == WAVE_MODE_SHADOW && record->camera == m_camera) {
        m_backgroundValid = 0;
        RequestRepaint();
      }
      break;
    case EBC_LINE_RANGE_CHANGED:
      if (record->camera == m_camera) {
        m_backgroundValid = 0;
        RequestRepaint();
      }
      break;
    default:
      break;
  }
}

void CLineDataViewChildDlg::OnTimer(UINT_PTR id) {
  if (id == kSettleTimer) {
    KillTimer(kSettleTimer);
    m_backgroundValid = 0;
    return;
  }
  if (id != kPaintTimer || !m_device) return;
  const bool in2D = m_device->Is2DMode();
  // There is no signal in 2D mode or with the LED off, and the reference is then left out of the
  // background. If the state changes while in 2D mode, the line is also zeroed.
  const int noSignal = in2D || !m_device->GetLedOn() ? 1 : 0;
  if (noSignal != m_noSignal) {
    if (in2D && m_line) std::memset(m_line.get(), 0, m_spec.pixelsPerLine);
    m_noSignal = noSignal;
    m_backgroundValid = 0;
  }
  // Calc is usable only with a signal and a bottom row.
  if (CWnd* calc = GetDlgItem(kThermCalc)) calc->EnableWindow(!noSignal && m_thermRow);
  if (m_newLine) {
    DrawWave();
    m_newLine = 0;
  }
}

void CLineDataViewChildDlg::OnPlotClicked() {
  const int before = m_showTexts;
  // Half-size panels never show texts, so a click there changes nothing.
  m_showTexts = m_sizeMode == 1 ? 0 : !m_showTexts;
  if (m_showTexts != before) {
    m_backgroundValid = 0;
    RequestRepaint();
  }
}

void CLineDataViewChildDlg::OnThermCalc() {
  // The next DrawWave serves the request and clears it.
  if (m_device && !m_device->Is2DMode()) m_thermRequested = 1;
}

void CLineDataViewChildDlg::OnThermApply() {
  if (!m_thermReady || !m_device) return;
  // Each result can be applied once, and Apply stays disabled until the next calculation.
  m_device->SetThermParams(m_camera, 1, m_therm, 1);
  m_thermReady = 0;
  GetDlgItem(kThermApply)->EnableWindow(FALSE);
}

void CLineDataViewChildDlg::ShowThermResult(const WORD result[2]) {
  m_therm[0] = result[0];
  m_therm[1] = result[1];
  CString text;
  // The values are divided by 16 for display, so 40 shows as 2.50.
  text.Format(u"p1 = %.2f, p2 = %.2f", m_therm[0] / 16.0, m_therm[1] / 16.0);
  SetDlgItemText(kThermResult, text);
  GetDlgItem(kThermResult)->Invalidate();
  // Only p1 goes to the sensor; the shown p2 is for the engineer's eye.
  m_therm[1] = 0;
  m_thermReady = 1;
  GetDlgItem(kThermApply)->EnableWindow(TRUE);
}

HBRUSH CLineDataViewChildDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The dialog and the result label share the background brush, and the label text is drawn
  // transparent on top of it.
  if (ctlColor == CTLCOLOR_DLG) return m_backgroundBrush;
  if (wnd && wnd->GetDlgCtrlID() == kThermResult) {
    dc->SetBkMode(TRANSPARENT);
    return m_backgroundBrush;
  }
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CLineDataViewChildDlg::DrawBackground(int withReference) {
  // Without the bitmap nothing is cached, and m_backgroundValid stays 0.
  if (!m_bitmapMade) return;
  const int U = m_unitHeight, W = m_plotWidth, H = m_plotHeight, n = m_spec.pixelsPerLine;
  int mlvl = 0, first = 0, last = 0, dlvlSh = 0, peakseg = 0, peakseg2 = 0;
  // With no device every marker falls back to 0: the window lines sit at x 0 and segment 0 is
  // shaded.
  if (m_device) {
    const auto* params = &DevRecord<DevRecordTable::kCalcParams>(*m_device);
    const CamCalcParams& cam = params->cam[m_camera];
    mlvl = params->mlvl;
    first = cam.first;
    last = cam.last;
    dlvlSh = cam.dlvl_sh;
    const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(*m_device, m_camera);
    peakseg = capture->peak.peakseg;
    peakseg2 = capture->peak.peakseg2;
  }
  CDC& dc = m_memDC;
  dc.FillSolidRect(0, 0, W, H, RGB(255, 255, 255));
  // The bands cover levels 100 to 200, 300 to 400 and so on up to 900 to 1000 on the 1024 scale,
  // mirrored below the baseline while they fit.
  for (const LevelBand& band : LevelBands(U, H)) dc.FillSolidRect(0, band.top, W, band.height, kBandColor);

  CPen* oldPen = dc.SelectObject(&m_level500Pen);
  const auto horizontal = [&](int y) {
    dc.MoveTo(0, y);
    dc.LineTo(W, y);
  };
  const auto vertical = [&](int x) {
    dc.MoveTo(x, 0);
    dc.LineTo(x, H);
  };
  // With U at 200, level 500 sits at y 102 and its mirror at 298, which is drawn only when it
  // falls inside the plot.
  horizontal(LinePlotLevelY(500, U));
  if (LinePlotLevelMirrorY(500, U) < H) horizontal(LinePlotLevelMirrorY(500, U));

  dc.SelectObject(&m_baselinePen);
  horizontal(U);
  // Short ticks mark every 100 pixels above the baseline and every 500 pixels below it.
  for (int p = 100; p < n; p += 100) {
    dc.MoveTo(LinePlotX(p, W, n), U - 4);
    dc.LineTo(LinePlotX(p, W, n), U);
  }
  for (int p = 500; p < n; p += 500) {
    dc.MoveTo(LinePlotX(p, W, n), U);
    dc.LineTo(LinePlotX(p, W, n), U + 4);
  }

  if (m_waveMode == WAVE_MODE_RAW) {
    dc.SelectObject(&m_mlvlPen);
    horizontal(LinePlotLevelY(mlvl, U));
  } else if (m_waveMode == WAVE_MODE_SHADOW) {
    dc.SelectObject(&m_dlvlShPen);
    horizontal(LinePlotLevelY(dlvlSh, U));
  }

  dc.SelectObject(&m_windowPen);
  vertical(LinePlotX(first, W, n));
  vertical(LinePlotX(last, W, n));

  const int sw = m_spec.segmentWidth;
  // Segment peakseg spans pixels s..e; with segmentWidth 32 and peakseg 5 that is 160..191, filled
  // with a translucent version of the window colour.
  const int s = peakseg * sw, e = s + sw - 1;
  {
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    const Gdiplus::SolidBrush fill(
        Gdiplus::Color(kPeakFillAlpha, GetRValue(kWindowPen), GetGValue(kWindowPen), GetBValue(kWindowPen)));
    const int xs = LinePlotX(s, W, n);
    graphics.FillRectangle(&fill, xs, 0, LinePlotX(e, W, n) - xs + 1, H);
  }
  // Four-point sensors also mark the second peak segment, by its two edges only.
  if (m_spec.lightLinePoints == 4) {
    const int s2 = peakseg2 * sw;
    vertical(LinePlotX(s2, W, n));
    vertical(LinePlotX(s2 + sw - 1, W, n));
  }

  dc.TextOut(10, 4, CameraName(m_camera));

  // The pen is restored after the reference and before the texts, which use fonts only.
  if (withReference) DrawReference(dc);
  dc.SelectObject(oldPen);
  if (m_showTexts) DrawParameterTexts(dc);
  m_backgroundValid = 1;
}

void CLineDataViewChildDlg::DrawReference(CDC& dc) {
  const int U = m_unitHeight, W = m_plotWidth, n = m_spec.pixelsPerLine;
  if (!m_halted && m_device) {
    // While halted or without a device, the last copied reference is reused.
    if (const BYTE* ref = m_device->GetRefBuffer(m_camera)) std::memcpy(m_reference.get(), ref, n);
  }
  const BYTE* ref = m_reference.get();
  if (m_waveMode == WAVE_MODE_RAW) {
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    const Gdiplus::Pen hatch(Gdiplus::Color(kHatchAlpha, GetRValue(kReferencePen), GetGValue(kReferencePen),
                                            GetBValue(kReferencePen)));
    // In raw mode a short hatch runs from each reference point toward the baseline, clipped at U.
    // Only one is drawn per screen column, so pixels that share a column are skipped.
    const int length = m_sizeMode == 1 ? 3 : 6;
    int previous = -1;
    for (int p = 0; p < n; ++p) {
      const int x = LinePlotX(p, W, n);
      if (x == previous) continue;
      previous = x;
      const int y = LinePlotY(ref[p], U);
      graphics.DrawLine(&hatch, x, std::min(y + length, U), x, y);
    }
  }
  dc.SelectObject(&m_referencePen);
  // Points go out in batches of kPointBatch, the size of m_points, and each batch is a separate
  // Polyline that starts at its own first point.
  for (int start = 0; start < n; start += kPointBatch) {
    const int count = std::min(kPointBatch, n - start);
    for (int i = 0; i < count; ++i) m_points[i] = {LinePlotX(start + i, W, n), LinePlotY(ref[start + i], U)};
    dc.Polyline(m_points, count);
  }
}

void CLineDataViewChildDlg::DrawParameterTexts(CDC& dc) {
  const LinePanelTexts& texts = LinePanelTextsFor(LoadedLanguage());
  const int W = m_plotWidth, H = m_plotHeight;
  CFont font;
  font.CreatePointFont(90, nullptr, &dc);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetTextColor(kTextColor);
  // Rows are spaced by the height of the first label and stacked up from the bottom, with labels
  // at W - 100 and values right-aligned at W - 4.
  const int th = dc.GetTextExtent(texts.labels[0]).cy;
  const int values[5] = {m_gain, m_offset, m_integWidth, m_vsmoother, m_ledIntensity};
  int y = H - 5 * th - 4;
  for (int row = 0; row < 5; ++row, y += th) {
    dc.TextOut(W - 100, y, texts.labels[row]);
    CString value;
    value.Format(u"%4d", values[row]);
    dc.TextOut(W - 4 - dc.GetTextExtent(value).cx, y, value);
  }
  dc.SelectObject(oldFont);
}

void CLineDataViewChildDlg::DrawStatistics(CDC& dc, int shadowMode) {
  const int n = m_spec.pixelsPerLine;
  if (n <= 0) return;
  int first = 0, last = n - 1;
  if (m_device) {
    const auto* params = &DevRecord<DevRecordTable::kCalcParams>(*m_device);
    first = params->cam[m_camera].first;
    last = params->cam[m_camera].last;
  }
  // Shadow statistics use the device's reference, or the panel's last copy when the device gives
  // none.
  const BYTE* reference = shadowMode && m_device ? m_device->GetRefBuffer(m_camera) : nullptr;
  if (shadowMode && !reference) reference = m_reference.get();
  const LineStatistics stats = ComputeLineStatistics(m_line.get(), reference, n, first, last);

  const LinePanelTexts& texts = LinePanelTextsFor(LoadedLanguage());
  CFont font;
  font.CreatePointFont(90, nullptr, &dc);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkColor(RGB(255, 255, 255));
  dc.SetTextColor(kTextColor);
  const int y = m_plotHeight - dc.GetTextExtent(texts.minFormat).cy - 4;
  CString text;
  // Statistics are 8-bit samples shown multiplied by 4, so 255 reads as 1020.
  text.Format(texts.minFormat, stats.minimum * 4);
  dc.TextOut(10, y, text);
  // The second text starts after the width of the sample string min : 1000, so it does not shift
  // as the minimum changes.
  const int x = 10 + dc.GetTextExtent(texts.minSample).cx + 10;
  if (shadowMode) {
    text.Format(texts.shadowFormat, stats.shadowMax * 4);
  } else {
    text.Format(texts.maxFormat, stats.maximum * 4, stats.centre * 4);
  }
  dc.TextOut(x, y, text);
  dc.SelectObject(oldFont);
}

void CLineDataViewChildDlg::DrawWave() {
  if (!m_plot.m_hWnd || !m_line) return;
  CDC* dc = m_plot.GetDC();
  if (!dc) return;
  dc->SetBkMode(TRANSPARENT);
  // A parameter change since the last draw forces the background and its texts to be rebuilt.
  if (ReadParameterTexts()) m_backgroundValid = 0;
  if (m_bitmapMade) {
    // The reference is left out when there is no signal or when it is hidden.
    if (!m_backgroundValid) DrawBackground(!m_noSignal && !m_referenceHidden);
    dc->BitBlt(0, 0, m_plotWidth, m_plotHeight, &m_memDC, 0, 0, SRCCOPY);
  }

  const int n = m_spec.pixelsPerLine;
  if (m_thermRequested && m_device) {
    const auto* params = &DevRecord<DevRecordTable::kCalcParams>(*m_device);
    // The edge search uses the camera's current window edges.
    const int positions[2] = {params->cam[m_camera].first, params->cam[m_camera].last};
    int found[2] = {0, 0};
    // Bit 0 of the result marks success. On failure nothing is shown, but the request is still
    // cleared below, so each click makes one attempt.
    if (FindLinePeakEdges(1, m_camera, m_line.get(), m_spec, positions, found) & 1) {
      const WORD result[2] = {static_cast<WORD>(found[0]), static_cast<WORD>(found[1])};
      ShowThermResult(result);
    }
  }
  m_thermRequested = 0;

  const int U = m_unitHeight, W = m_plotWidth;
  const int shadowMode = m_waveMode == WAVE_MODE_SHADOW && !m_noSignal ? 1 : 0;
  const BYTE* reference = shadowMode && m_device ? m_device->GetRefBuffer(m_camera) : nullptr;
  if (shadowMode && !reference) reference = m_reference.get();
  CPen* oldPen = dc->SelectObject(&m_livePen);
  for (int start = 0; start < n; start += kPointBatch) {
    const int count = std::min(kPointBatch, n - start);
    for (int i = 0; i < count; ++i) {
      const int p = start + i;
      // Shadow mode plots depth against the reference instead of the raw sample.
      const int y =
          shadowMode ? ShadowDepthY(ShadowDepth(reference[p], m_line[p]), U) : LinePlotY(m_line[p], U);
      m_points[i] = {LinePlotX(p, W, n), y};
    }
    // MoveTo before the first batch and PolylineTo after it join all batches into one continuous
    // line.
    if (start == 0) dc->MoveTo(m_points[0]);
    dc->PolylineTo(m_points, count);
  }
  dc->SelectObject(oldPen);

  // Statistics are skipped in 2D mode and whenever texts are off, which includes every half-size
  // panel.
  if (!(m_device && m_device->Is2DMode()) && m_showTexts) DrawStatistics(*dc, shadowMode);
  m_plot.ReleaseDC(dc);
}
