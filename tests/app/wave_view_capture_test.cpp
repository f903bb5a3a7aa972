#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/line_plot_math.h"
#include "app/sensor_wave_view_dlg.h"
#include "app/sensor_wave_view_q.h"
#include "device/dev_record.h"
#include "res/line_data_view_ids.h"
#include "res/sensor_wave_window_ids.h"
#include "support/wave_view_support.h"
#include "win/window_dc.h"

namespace {

namespace line_panel = res::line_data_view;
namespace wave = res::sensor_wave_window;

using wave_test::PixelAt;

constexpr int kPlotOrigin = 4;  // the plot's place in a full-size line panel

class WaveViewCapture : public wave_test::WaveViewFixture {
 protected:
  template <class Window>
  OwnedWindow<Window> Open() {
    OwnedWindow<Window> window(new Window(device.get(), nullptr));
    window->Create(nullptr);
    session.runUntilIdle();
    return window;
  }

  const CamCalcParams& Cam(int camera) { return DevRecord<DevRecordTable::kCalcParams>(*device).cam[camera]; }

  // Gives the panel's camera a line of its own and lets its timer paint it.
  void Inject(int camera, const std::vector<BYTE>& line) {
    BroadcastEvent record;
    record.device = device.get();
    record.camera = camera;
    record.data = const_cast<BYTE*>(line.data());
    device->Throw(EBC_DEV_GOT_2D1D_LINES, &record);
    session.advance(60);
  }

  // The pixel of the plot at plot coordinates.
  static COLORREF Plot(const QImage& panel, int x, int y) {
    return PixelAt(panel, kPlotOrigin + x, kPlotOrigin + y);
  }
  static bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 1 && std::abs(GetGValue(a) - GetGValue(b)) <= 1 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 1;
  }
  static int Count(const QImage& panel, RECT area, COLORREF color) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) n += Plot(panel, x, y) == color;
    }
    return n;
  }
};

TEST_F(WaveViewCapture, TwoCamerasWithAFinger) {
  Connect(4);
  auto window = Open<CSensorWaveViewDlg>();
  Poll(1500);
  session.advance(60);
  ASSERT_TRUE(
      session.captureToFile(window->m_hWnd, wave_test::ArtifactFolder() / "waveform_two_cameras.png", true));

  // The finger's shadow is in the drawn line: the darkest pixel of the window lies well under the
  // light and sits where the formulas put it.
  for (int camera = 0; camera < 2; ++camera) {
    const CLineDataViewChildDlg* panel = window->GetLinePanel(camera);
    const QImage image = session.capture(panel->m_hWnd);
    const BYTE* line = device->GetWaveBuffer(camera);
    const int n = device->GetSpec()->pixelsPerLine;
    const int first = Cam(camera).first, last = std::min<int>(Cam(camera).last, n - 1);
    const BYTE* darkest = std::min_element(line + first, line + last + 1);
    const int p = static_cast<int>(darkest - line);
    EXPECT_LT(*darkest * 2, *std::max_element(line + first, line + last + 1)) << camera;
    EXPECT_EQ(Plot(image, LinePlotX(p, 800, n), LinePlotY(*darkest, panel->GetPlotUnitHeight())),
              CLineDataViewChildDlg::kLivePen)
        << camera << " pixel " << p;
  }
}

TEST_F(WaveViewCapture, FourCamerasWithAFinger) {
  Connect(8);
  auto window = Open<CSensorWaveViewDlg>();
  Poll(1500);
  // The whole image of every camera, rows numbered from 1.
  session.check(window->m_hWnd, wave::k2DImages, true);
  session.click(window->m_hWnd, wave::kAllLineImage);
  Poll(1500);
  ASSERT_TRUE(session.captureToFile(window->m_hWnd,
                                    wave_test::ArtifactFolder() / "waveform_four_cameras_2d.png", true));
  for (int camera = 0; camera < 4; ++camera) {
    const QImage area = session.capture(window->GetAreaPanel(camera)->m_hWnd);
    int marked = 0, lit = 0;
    for (int y = 2; y < area.height() - 4; ++y) {
      for (int x = 4; x < 804; ++x) {
        const COLORREF c = PixelAt(area, x, y);
        marked += c == RGB(210, 237, 0);
        lit += GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && GetRValue(c) > 100;
      }
    }
    EXPECT_GT(marked, 0) << camera;
    EXPECT_GT(lit, 0) << camera;
  }
  session.check(window->m_hWnd, wave::k2DImages, false);
  Poll(1500);
  session.advance(60);
  ASSERT_TRUE(
      session.captureToFile(window->m_hWnd, wave_test::ArtifactFolder() / "waveform_four_cameras.png", true));
  window.reset();

  auto quad = Open<CSensorWaveViewQ>();
  Poll(1500);
  session.advance(60);
  ASSERT_TRUE(
      session.captureToFile(quad->m_hWnd, wave_test::ArtifactFolder() / "waveform_quad_sets.png", true));
  EXPECT_NE(quad->GetSet(3), nullptr);
}

TEST_F(WaveViewCapture, PlotBackgroundFollowsTheFormulas) {
  Connect(4);
  auto window = Open<CSensorWaveViewDlg>();
  Poll(500);
  CLineDataViewChildDlg* panel = window->GetLinePanel(0);
  const int n = device->GetSpec()->pixelsPerLine;
  const int U = panel->GetPlotUnitHeight(), W = panel->GetPlotWidth(), H = panel->GetPlotHeight();
  ASSERT_EQ(U, 93);
  ASSERT_EQ(H, 186);
  // A line at full light runs along the top row and leaves the background to look at.
  panel->HideReferenceLine();
  panel->SetWaveMode(WAVE_MODE_RAW);
  Inject(0, std::vector<BYTE>(n, 255));
  const QImage image = session.capture(panel->m_hWnd);

  const int sw = device->GetSpec()->segmentWidth;
  const auto* capture = &DevRecord<DevRecordTable::kCameraCapture0>(*device, 0);
  const int peakLeft = LinePlotX(capture->peak.peakseg * sw, W, n);
  const int peakRight = LinePlotX(capture->peak.peakseg * sw + sw - 1, W, n);
  const int xFirst = LinePlotX(Cam(0).first, W, n), xLast = LinePlotX(Cam(0).last, W, n);
  const int mlvl = DevRecord<DevRecordTable::kCalcParams>(*device).mlvl;
  // A column away from the window edges, the peak segment and the ticks.
  int x = 150;
  while (x == xFirst || x == xLast || (x >= peakLeft && x <= peakRight) || x % 100 == 0) x += 7;

  EXPECT_EQ(Plot(image, x, 0), CLineDataViewChildDlg::kLivePen);
  for (const LevelBand& band : LevelBands(U, H)) {
    if (band.top > 120) continue;  // the lower bands lie under the statistics text
    if (band.top <= LinePlotLevelY(mlvl, U) && LinePlotLevelY(mlvl, U) < band.top + band.height) continue;
    EXPECT_EQ(Plot(image, x, band.top + 1), CLineDataViewChildDlg::kBandColor) << band.top;
    EXPECT_EQ(Plot(image, x, band.top + band.height - 1), CLineDataViewChildDlg::kBandColor) << band.top;
  }
  EXPECT_EQ(Plot(image, x, 88), RGB(255, 255, 255));
  EXPECT_EQ(Plot(image, x, U), CLineDataViewChildDlg::kBaselinePen);
  EXPECT_EQ(Plot(image, x, LinePlotLevelY(500, U)), CLineDataViewChildDlg::kLevel500Pen);
  EXPECT_EQ(Plot(image, x, LinePlotLevelMirrorY(500, U)), CLineDataViewChildDlg::kLevel500Pen);
  // Ticks: every 100 pixels above the baseline, every 500 below it; LineTo leaves out the end.
  const auto clear = [&](int column) {
    return column != xFirst && column != xLast && (column < peakLeft || column > peakRight);
  };
  int p100 = 100;
  while (!clear(LinePlotX(p100, W, n))) p100 += 100;
  int p500 = 500;
  while (!clear(LinePlotX(p500, W, n))) p500 += 500;
  ASSERT_LT(p500, n);
  const int x100 = LinePlotX(p100, W, n), x500 = LinePlotX(p500, W, n);
  EXPECT_EQ(Plot(image, x100, U - 4), CLineDataViewChildDlg::kBaselinePen);
  EXPECT_EQ(Plot(image, x100, U - 1), CLineDataViewChildDlg::kBaselinePen);
  EXPECT_NE(Plot(image, x100, U - 5), CLineDataViewChildDlg::kBaselinePen);
  if (p100 % 500 != 0) {
    EXPECT_NE(Plot(image, x100, U + 1), CLineDataViewChildDlg::kBaselinePen);
  }
  EXPECT_EQ(Plot(image, x500, U + 3), CLineDataViewChildDlg::kBaselinePen);
  EXPECT_NE(Plot(image, x500, U + 4), CLineDataViewChildDlg::kBaselinePen);
  // The raw mode's mlvl dash line, and no dlvl_sh line.
  EXPECT_GT(Count(image, {0, LinePlotLevelY(mlvl, U), W, LinePlotLevelY(mlvl, U) + 1},
                  CLineDataViewChildDlg::kMlvlPen),
            W / 4);
  EXPECT_EQ(Count(image, {0, 0, W, H}, CLineDataViewChildDlg::kDlvlShPen), 0);
  // The detection window and the translucent peak segment.
  EXPECT_EQ(Plot(image, xFirst, 88), CLineDataViewChildDlg::kWindowPen);
  EXPECT_EQ(Plot(image, xLast, 88), CLineDataViewChildDlg::kWindowPen);
  if (peakRight > peakLeft + 1 && peakLeft + 1 != xFirst && peakLeft + 1 != xLast) {
    EXPECT_TRUE(Near(Plot(image, peakLeft + 1, 88), RGB(255, 215, 225)))
        << std::hex << Plot(image, peakLeft + 1, 88);
  }

  // Texts: the camera name at the top left, five parameter rows at the bottom right, the
  // statistics along the bottom left, all in the text colour.
  int th = 0;
  {
    CClientDC dc(panel);
    CFont font;
    font.CreatePointFont(90, nullptr, &dc);
    CFont* old = dc.SelectObject(&font);
    th = dc.GetTextExtent(u"gain").cy;
    dc.SelectObject(old);
  }
  const COLORREF text = CLineDataViewChildDlg::kTextColor;
  EXPECT_GT(Count(image, {10, 4, 30, 4 + th}, text), 0);
  const int rowsTop = H - 5 * th - 4;
  EXPECT_GT(Count(image, {W - 100, rowsTop, W, rowsTop + th}, text), 0);
  EXPECT_GT(Count(image, {W - 100, rowsTop + 4 * th, W, H - 4}, text), 0);
  EXPECT_EQ(Count(image, {W - 100, rowsTop - th, W, rowsTop - 1}, text), 0);
  EXPECT_GT(Count(image, {10, H - th - 4, 200, H - 4}, text), 0);
  EXPECT_EQ(Count(image, {0, H - 4, W, H}, text), 0);

  // A click on the plot takes the texts away.
  session.mouseClick(session.centreOf(panel->GetDlgItem(line_panel::kPlot)->m_hWnd));
  session.advance(60);
  const QImage plain = session.capture(panel->m_hWnd);
  EXPECT_EQ(Count(plain, {W - 100, rowsTop, W, H - 4}, text), 0);
  EXPECT_EQ(Count(plain, {10, H - th - 4, 200, H - 4}, text), 0);
}

TEST_F(WaveViewCapture, ShadowModeDrawsDepthAgainstTheReference) {
  Connect(4);
  auto window = Open<CSensorWaveViewDlg>();
  Poll(500);
  CLineDataViewChildDlg* panel = window->GetLinePanel(0);
  const int n = device->GetSpec()->pixelsPerLine;
  const int U = panel->GetPlotUnitHeight();
  session.click(window->m_hWnd, wave::kModeShadow);
  EXPECT_EQ(panel->GetWaveMode(), WAVE_MODE_SHADOW);
  EXPECT_FALSE(session.isEnabled(window->m_hWnd, wave::k2DImages));
  // The reference itself has no depth: the line lies on the baseline, the middle of the plot.
  const BYTE* ref = device->GetRefBuffer(0);
  std::vector<BYTE> line(ref, ref + n);
  line[n / 2] = 0;  // one fully shadowed pixel reaches the top
  Inject(0, line);
  const QImage image = session.capture(panel->m_hWnd);
  EXPECT_EQ(Plot(image, LinePlotX(n / 4, 800, n), U), CLineDataViewChildDlg::kLivePen);
  EXPECT_EQ(Plot(image, LinePlotX(n / 2, 800, n), ShadowDepthY(ShadowDepth(ref[n / 2], 0), U)),
            CLineDataViewChildDlg::kLivePen);
  const int dlvlSh = Cam(0).dlvl_sh;
  EXPECT_GT(Count(image, {0, LinePlotLevelY(dlvlSh, U), 800, LinePlotLevelY(dlvlSh, U) + 1},
                  CLineDataViewChildDlg::kDlvlShPen),
            100);
  EXPECT_EQ(Count(image, {0, 0, 800, panel->GetPlotHeight()}, CLineDataViewChildDlg::kMlvlPen), 0);
}

}  // namespace
