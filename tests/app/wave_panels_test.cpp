/*
 * Tests the per-camera panels of the waveform window: the area image panel and the line plot
 * panel. The fixture connects a sensor, opens CSensorWaveViewDlg and never polls. Each test
 * therefore feeds rows and lines itself through ThrowLine, switches the capture mode with
 * SetCaptureMode, and then counts pixels of given colours in captured panel images. The checks
 * cover when an image is drawn, overlay toggling by click, 2D-mode visibility, the thermal
 * calculation and apply, and the half-size panel sets.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/sensor_wave_view_dlg.h"
#include "app/wave_view_set_child_dlg.h"
#include "device/dev_record.h"
#include "res/area_data_view_ids.h"
#include "res/line_data_view_ids.h"
#include "support/wave_view_support.h"

namespace {

namespace area_panel = res::area_data_view;
namespace line_panel = res::line_data_view;

using wave_test::PixelAt;

// The overlay colour drawn over the area image; counting it shows whether overlays are on.
constexpr COLORREF kWindowColor = RGB(210, 237, 0);

// The panels of a waveform window over a connected sensor that is not polled: the tests give the
// panels their rows and lines themselves.
class WavePanels : public wave_test::WaveViewFixture {
 protected:
  // Runs the session until idle, so every panel exists before a test reaches for it.
  void SetUp() override {
    WaveViewFixture::SetUp();
    Connect(4);
    window.reset(new CSensorWaveViewDlg(device.get(), nullptr));
    window->Create(nullptr);
    session.runUntilIdle();
  }
  void TearDown() override {
    // The window is destroyed before the fixture's teardown, so its panels go before the device
    // they read.
    window.reset();
    WaveViewFixture::TearDown();
  }

  const CameraCaptureParams& Capture(int camera) {
    return DevRecord<DevRecordTable::kCameraCapture0>(*device, camera);
  }
  const CamCalcParams& Cam(int camera) { return DevRecord<DevRecordTable::kCalcParams>(*device).cam[camera]; }
  int Rows() { return DevRecord<DevRecordTable::kDeviceCapture>(*device).windowRows; }
  int Pixels() { return device->GetSpec()->pixelsPerLine; }

  // Fills one whole line with a single value and throws it as one row for a camera. Using a
  // different value per call lets the image counts show which rows were drawn.
  void Row(int camera, int row, BYTE value) {
    std::vector<BYTE> line(Pixels(), value);
    ThrowLine(EBC_DEV_GOT_SINGLE_LINE, camera, row, line);
  }
  void Enter2D() {
    // After switching to 2D window capture, 250 ms pass so the window can react to the mode change
    // before the checks.
    device->SetCaptureMode(kCapture2DWindow, 1);
    session.advance(250);
  }
  // Pixels of the area image (the control at 4, 2 of a full-size panel) in a colour.
  int CountImage(int camera, COLORREF color) {
    const QImage image = session.capture(window->GetAreaPanel(camera)->m_hWnd);
    int n = 0;
    // Scans 800 columns from x 4 and Rows() rows from y 2. No count can exceed 800 times Rows().
    for (int y = 2; y < 2 + Rows(); ++y) {
      for (int x = 4; x < 804; ++x) n += PixelAt(image, x, y) == color;
    }
    return n;
  }

  OwnedWindow<CSensorWaveViewDlg> window;
};

TEST_F(WavePanels, AnImageIsRenderedOnlyWhenItsLastRowArrives) {
  const int start = Capture(0).windowStart, rows = Rows();
  // 808 by rows plus 6 holds the 800-wide image at 4, 2 with its margins.
  ASSERT_EQ(window->GetAreaPanel(0)->GetPanelSize(), CSize(808, rows + 6));
  Enter2D();
  ASSERT_TRUE(window->GetAreaPanel(0)->IsWindowVisible());
  EXPECT_EQ(CountImage(0, RGB(0, 0, 0)), 800 * rows);

  // Rows before and after the window are dropped, and another camera's rows go to its own panel.
  Row(0, start - 1, 255);
  // The rows just before and just after the window use 255, and camera 1's last row uses 90.
  // Neither colour may show in camera 0's image.
  Row(0, start + rows, 255);
  Row(1, start + rows - 1, 90);
  for (int r = 0; r < rows - 1; ++r) Row(0, start + r, 200);
  session.runUntilIdle();
  // With every row but the last delivered, nothing is drawn yet and the image stays all black.
  EXPECT_EQ(CountImage(0, RGB(0, 0, 0)), 800 * rows);

  Row(0, start + rows - 1, 200);
  session.runUntilIdle();
  EXPECT_EQ(CountImage(0, RGB(0, 0, 0)), 0);
  EXPECT_EQ(CountImage(0, RGB(255, 255, 255)), 0);
  // More than half the image is the row colour; the rest is covered by overlays, hence the overlay
  // check after it.
  EXPECT_GT(CountImage(0, RGB(200, 200, 200)), 800 * rows / 2);
  EXPECT_GT(CountImage(0, kWindowColor), 0);
  EXPECT_EQ(CountImage(0, RGB(90, 90, 90)), 0);
}

TEST_F(WavePanels, ClicksOnTheImageTakeTheOverlaysAwayAndBack) {
  const int start = Capture(0).windowStart, rows = Rows();
  Enter2D();
  for (int r = 0; r < rows; ++r) Row(0, start + r, 120);
  session.runUntilIdle();
  ASSERT_GT(CountImage(0, kWindowColor), 0);
  const HWND image = window->GetAreaPanel(0)->GetDlgItem(area_panel::kImage)->m_hWnd;
  // One click on the image hides the overlays and a second click brings them back.
  session.mouseClick(session.centreOf(image));
  session.runUntilIdle();
  EXPECT_EQ(CountImage(0, kWindowColor), 0);
  EXPECT_TRUE(window->GetAreaPanel(0)->OverlaysHidden());
  session.mouseClick(session.centreOf(image));
  session.runUntilIdle();
  EXPECT_GT(CountImage(0, kWindowColor), 0);
}

TEST_F(WavePanels, LeavingTwoDModeHidesTheAreaAndReenteringShowsItBlack) {
  const int start = Capture(0).windowStart, rows = Rows();
  Enter2D();
  for (int r = 0; r < rows; ++r) Row(0, start + r, 120);
  session.runUntilIdle();
  device->SetCaptureMode(kCaptureLines, 1);
  session.advance(100);
  // Leaving 2D mode hides the area panel. Re-entering shows it all black, so the earlier image is
  // not kept.
  EXPECT_FALSE(window->GetAreaPanel(0)->IsWindowVisible());
  Enter2D();
  EXPECT_TRUE(window->GetAreaPanel(0)->IsWindowVisible());
  EXPECT_EQ(CountImage(0, RGB(0, 0, 0)), 800 * rows);
}

TEST_F(WavePanels, TwoDModeZeroesTheLineAndDisablesThermButDrawsExtractedLines) {
  CLineDataViewChildDlg* line = window->GetLinePanel(0);
  const HWND calc = line->GetDlgItem(line_panel::kThermCalc)->m_hWnd;
  EXPECT_TRUE(IsWindowEnabled(calc));
  Enter2D();
  // The thermal calculation button is disabled only in 2D mode and is enabled again after leaving
  // it.
  EXPECT_FALSE(IsWindowEnabled(calc));
  // The area panel's read-out line arrives as an extracted line and is drawn.
  const int start = Capture(0).windowStart, rows = Rows();
  for (int r = 0; r < rows; ++r) Row(0, start + r, 255);
  session.advance(60);
  const QImage image = session.capture(line->m_hWnd);
  int top = 0;
  // Row 4 is the plot's top at full light; more than 700 of the 800 columns must be in the live
  // pen.
  for (int x = 4; x < 804; ++x) top += PixelAt(image, x, 4) == CLineDataViewChildDlg::kLivePen;
  EXPECT_GT(top, 700);
  // No statistics in 2D mode.
  int text = 0;
  for (int y = 4 + line->GetPlotHeight() - 20; y < 4 + line->GetPlotHeight() - 4; ++y) {
    for (int x = 14; x < 200; ++x) text += PixelAt(image, x, y) == CLineDataViewChildDlg::kTextColor;
  }
  EXPECT_EQ(text, 0);
  device->SetCaptureMode(kCaptureLines, 1);
  session.advance(60);
  EXPECT_TRUE(IsWindowEnabled(calc));
}

TEST_F(WavePanels, ThermApplySendsP1AndZero) {
  CLineDataViewChildDlg* panel = window->GetLinePanel(0);
  const int first = Cam(0).first, last = Cam(0).last;
  // The window must be wider than 40 pixels so the dip at first plus 3 stays well inside it.
  ASSERT_LT(first + 40, last);
  // Light up to the window's last pixel with a dip near its first: an edge and a valley.
  std::vector<BYTE> line(Pixels(), 0);
  for (int p = 0; p < last; ++p) line[p] = 200;
  line[first + 3] = 100;
  // The calculation is armed before the line is thrown. It works on the next line, so this order
  // matters.
  session.click(panel->m_hWnd, line_panel::kThermCalc);
  ThrowLine(EBC_DEV_GOT_2D1D_LINES, 0, 0, line);
  session.advance(60);
  const std::u16string shown = session.text(panel->m_hWnd, line_panel::kThermResult);
  CString expected;
  // The shown values are in sixteenths of a pixel: p1 is 16 times last minus 4, over 16, so last
  // 500 gives 7996 / 16 = 499.75.
  expected.Format(u"p1 = %.2f, p2 = %.2f", (16 * last - 4) / 16.0, (16 * (first + 3)) / 16.0);
  EXPECT_EQ(shown, std::u16string(expected.GetString()));
  ASSERT_TRUE(session.isEnabled(panel->m_hWnd, line_panel::kThermApply));

  // Apply stores p1 and zero rather than the shown p2, then disables itself.
  session.click(panel->m_hWnd, line_panel::kThermApply);
  const auto* therm = &DevRecord<DevRecordTable::kThermRecord>(*device);
  EXPECT_EQ(therm->cam[0].thermP1, 16 * last - 4);
  EXPECT_EQ(therm->cam[0].thermP2, 0);
  EXPECT_FALSE(session.isEnabled(panel->m_hWnd, line_panel::kThermApply));
}

TEST_F(WavePanels, HalfSizeSetsShowNoTextsOrOverlays) {
  // A half-size set is 404 wide, half of 808. Its height is the 55-high line panel plus half the
  // area panel, so 40 rows would give 55 + 23 = 78.
  ASSERT_EQ(CWaveViewSetChildDlg::CalcSize(device.get(), 1, 0, 1), CSize(404, 55 + (Rows() + 6) / 2));
  OwnedWindow<CWaveViewSetChildDlg> set(new CWaveViewSetChildDlg(device.get(), 0, 1, 0, 1, window.get()));
  set->Create(8, 80, window.get());
  session.runUntilIdle();
  CLineDataViewChildDlg* line = set->GetLinePanel();
  EXPECT_EQ(line->GetPanelSize(), CSize(404, 55));
  EXPECT_EQ(line->GetPlotHeight(), 51);
  EXPECT_FALSE(line->GetDlgItem(line_panel::kThermCalc)->IsWindowVisible());
  // Counting starts at y 3, below the full-light line along the top, so only text pixels are
  // counted.
  const auto texts = [&] {
    const QImage image = session.capture(line->m_hWnd);
    int n = 0;
    // The line at full light runs along the plot's top row, at 2 in a half-size panel.
    for (int y = 3; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) n += PixelAt(image, x, y) == CLineDataViewChildDlg::kTextColor;
    }
    return n;
  };
  std::vector<BYTE> flat(Pixels(), 255);
  ThrowLine(EBC_DEV_GOT_2D1D_LINES, 0, 0, flat);
  session.advance(60);
  EXPECT_EQ(texts(), 0);
  // A click on a half-size plot still leaves no text.
  session.mouseClick(session.centreOf(line->GetDlgItem(line_panel::kPlot)->m_hWnd));
  session.advance(60);
  EXPECT_EQ(texts(), 0);

  Enter2D();
  const int start = Capture(0).windowStart;
  for (int r = 0; r < Rows(); ++r) Row(0, start + r, 120);
  session.runUntilIdle();
  // In a half-size set the area overlays start hidden and stay hidden after a click on the image.
  EXPECT_TRUE(set->GetAreaPanel()->OverlaysHidden());
  session.mouseClick(session.centreOf(set->GetAreaPanel()->GetDlgItem(area_panel::kImage)->m_hWnd));
  session.runUntilIdle();
  EXPECT_TRUE(set->GetAreaPanel()->OverlaysHidden());
}

}  // namespace
