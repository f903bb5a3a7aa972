/*
 * Opens CSensorWaveViewDlg on a simulated device without a hub, and checks its layout, its mode
 * boxes and its behaviour on close. Open creates the window and runs the session until idle, so
 * checks start from a laid-out window. Tests tick boxes through the session, then Poll, so that
 * the view's next tick picks up device state changed elsewhere. The later tests cover the LED
 * being switched back on at close, the saved window position and the messages sent to the event
 * post target when the device closes.
 */
#include <gtest/gtest.h>

#include "app/file_version_info.h"
#include "app/sensor_wave_view_dlg.h"
#include "app/sensor_wave_view_q.h"
#include "res/line_data_view_ids.h"
#include "res/sensor_wave_view_ids.h"
#include "res/sensor_wave_window_ids.h"
#include "support/wave_view_support.h"
#include "win/controls.h"

namespace {

namespace line_panel = res::line_data_view;
namespace wave = res::sensor_wave_window;
namespace wave_view = res::sensor_wave_view;

using wave_test::RectInParent;

class SensorWaveView : public wave_test::WaveViewFixture {
 protected:
  // Creates the window with no parent and lets pending messages run before the caller checks the
  // layout.
  OwnedWindow<CSensorWaveViewDlg> Open() {
    OwnedWindow<CSensorWaveViewDlg> window(new CSensorWaveViewDlg(device.get(), nullptr));
    window->Create(nullptr);
    session.runUntilIdle();
    return window;
  }
  RECT Client(const CWnd& window) {
    RECT r;
    window.GetClientRect(&r);
    return r;
  }
};

TEST_F(SensorWaveView, TwoCamerasStackLAboveRWithThermRows) {
  Connect(4);
  auto window = Open();
  const int areaHeight = CAreaDataViewChildDlg::CalcSize(device.get(), 0).cy;
  for (int camera = 0; camera < 2; ++camera) {
    EXPECT_EQ(window->GetLinePanel(camera)->GetPanelSize(), CSize(808, 217));
    EXPECT_TRUE(window->GetLinePanel(camera)->GetDlgItem(line_panel::kThermCalc)->IsWindowVisible());
    EXPECT_FALSE(window->GetAreaPanel(camera)->IsWindowVisible());
  }
  // Camera 1 sits at 80, and camera 0 sits one 217 panel plus 8 pixels lower.
  EXPECT_EQ(RectInParent(*window->GetLinePanel(1)).top, 80);
  EXPECT_EQ(RectInParent(*window->GetLinePanel(0)).top, 80 + 217 + 8);
  EXPECT_EQ(Client(*window).right, 808 + 16);
  // With the area panels hidden, the height is 2 * (217 + 8) + 80 = 530. The area heights added
  // and subtracted cancel out.
  EXPECT_EQ(Client(*window).bottom, 2 * (areaHeight + 217 + 8) + 80 - 2 * areaHeight);
  EXPECT_FALSE(session.isVisible(window->m_hWnd, wave::kAllLineImage));
  EXPECT_FALSE(session.isVisible(window->m_hWnd, wave::kModeReflection));
  EXPECT_FALSE(session.isVisible(window->m_hWnd, wave_view::kAutoOffset));
  EXPECT_EQ(session.text(window->m_hWnd, wave::k2DImages), u"2D images");
  EXPECT_EQ(device->GetCaptureMode(), kCaptureLines);
}

TEST_F(SensorWaveView, FourCamerasShareTheHeightInTheOrderLRCD) {
  Connect(8);
  auto window = Open();
  // The vertical order is camera 1, 0, 2, 3, each 110 + 8 below the previous, starting at 80.
  const int order[] = {1, 0, 2, 3};
  for (int i = 0; i < 4; ++i) {
    CLineDataViewChildDlg* line = window->GetLinePanel(order[i]);
    EXPECT_EQ(line->GetPanelSize(), CSize(808, 110));
    EXPECT_FALSE(line->GetDlgItem(line_panel::kThermCalc)->IsWindowVisible());
    EXPECT_EQ(RectInParent(*line).top, 80 + i * (110 + 8)) << i;
  }
}

TEST_F(SensorWaveView, TwoDImagesGrowTheWindowAroundTheAreaPanelsAndShrinkItBack) {
  Connect(4);
  auto window = Open();
  RECT closed;
  window->GetWindowRect(&closed);
  const int areaHeight = CAreaDataViewChildDlg::CalcSize(device.get(), 0).cy;

  session.check(window->m_hWnd, wave::k2DImages, true);
  Poll(300);
  EXPECT_TRUE(device->Is2DMode());
  RECT open;
  window->GetWindowRect(&open);
  // The window grows by two area panel heights and keeps its top. Camera 1's area panel sits right
  // under its line panel at 80 + 217.
  EXPECT_EQ(open.bottom - open.top, closed.bottom - closed.top + 2 * areaHeight);
  EXPECT_EQ(open.top, closed.top);
  EXPECT_TRUE(window->GetAreaPanel(1)->IsWindowVisible());
  EXPECT_EQ(RectInParent(*window->GetAreaPanel(1)).top, 80 + 217);
  EXPECT_EQ(RectInParent(*window->GetLinePanel(0)).top, 80 + 217 + areaHeight + 8);
  EXPECT_FALSE(session.isEnabled(window->m_hWnd, wave::kModeRaw));
  EXPECT_TRUE(session.isVisible(window->m_hWnd, wave::kAllLineImage));

  session.check(window->m_hWnd, wave::k2DImages, false);
  Poll(300);
  EXPECT_FALSE(device->Is2DMode());
  RECT again;
  window->GetWindowRect(&again);
  // Unticking 2D restores the original size and position.
  EXPECT_EQ(again.bottom - again.top, closed.bottom - closed.top);
  EXPECT_EQ(again.left, closed.left);
  EXPECT_EQ(again.top, closed.top);
  EXPECT_FALSE(window->GetAreaPanel(1)->IsWindowVisible());
  EXPECT_TRUE(session.isEnabled(window->m_hWnd, wave::kModeRaw));
}

TEST_F(SensorWaveView, TwoDModeStopsLevelTrackingMonitoring) {
  Connect(4);
  auto window = Open();
  session.check(window->m_hWnd, wave::kLevelMonitoring, true);
  EXPECT_EQ(device->GetCaptureMode(), kCaptureLevelMonitor);
  // 2D mode started elsewhere: the next tick follows it.
  device->SetCaptureMode(kCapture2DWindow, 1);
  Poll(250);
  EXPECT_TRUE(session.isChecked(window->m_hWnd, wave::k2DImages));
  EXPECT_FALSE(session.isChecked(window->m_hWnd, wave::kLevelMonitoring));
  EXPECT_FALSE(session.isEnabled(window->m_hWnd, wave::kLevelMonitoring));
  EXPECT_FALSE(session.isEnabled(window->m_hWnd, wave::kModeShadow));
  device->SetCaptureMode(kCaptureLines, 1);
  Poll(250);
  EXPECT_TRUE(session.isEnabled(window->m_hWnd, wave::kLevelMonitoring));
  EXPECT_TRUE(session.isEnabled(window->m_hWnd, wave::kModeShadow));
}

TEST_F(SensorWaveView, LedOffKeepsRawAndShadowDisabledUntilCleared) {
  Connect(4);
  auto window = Open();
  session.check(window->m_hWnd, wave::kLedOff, true);
  EXPECT_EQ(device->GetLedOn(), 0);
  session.check(window->m_hWnd, wave::k2DImages, true);
  session.check(window->m_hWnd, wave::k2DImages, false);
  // LED OFF keeps raw disabled even after a round trip through 2D mode.
  EXPECT_FALSE(session.isEnabled(window->m_hWnd, wave::kModeRaw));
  session.check(window->m_hWnd, wave::kLedOff, false);
  EXPECT_TRUE(session.isEnabled(window->m_hWnd, wave::kModeRaw));
  EXPECT_EQ(device->GetLedOn(), 1);
}

TEST_F(SensorWaveView, ClosingWithLedOffTurnsTheLightsBackOn) {
  Connect(4);
  {
    auto window = Open();
    session.check(window->m_hWnd, wave::kLedOff, true);
    ASSERT_EQ(device->GetLedOn(), 0);
  }
  // Once the window is destroyed at the end of the scope, the LED is on and EPRM_LED_OFF reads 0
  // for both cameras.
  EXPECT_EQ(device->GetLedOn(), 1);
  for (int camera = 0; camera < 2; ++camera) {
    int off = -1;
    device->GetParam(EPRM_LED_OFF, off, camera);
    EXPECT_EQ(off, 0) << camera;
  }
  {
    // The CSensorWaveViewQ window restores the LED in the same way.
    OwnedWindow<CSensorWaveViewQ> quad(new CSensorWaveViewQ(device.get(), nullptr));
    quad->Create(nullptr);
    session.check(quad->m_hWnd, wave::kLedOff, true);
    ASSERT_EQ(device->GetLedOn(), 0);
  }
  EXPECT_EQ(device->GetLedOn(), 1);
}

TEST_F(SensorWaveView, ReopensWhereItWasAndTitlesWithTheProgramVersion) {
  Connect(4);
  // Clears the saved position so that the first window opens at its default place, 45 and 168.
  CSensorWaveViewDlg::SavedPosition() = {CSensorWaveViewDlg::kNoSavedPos, CSensorWaveViewDlg::kNoSavedPos};
  RECT r;
  {
    auto window = Open();
    window->GetWindowRect(&r);
    EXPECT_EQ(r.left, 45);
    EXPECT_EQ(r.top, 168);
    // The new position is remembered, and the reopened window appears there.
    window->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const CFileVersionInfo version;
    CString title;
    window->GetWindowText(title);
    // The title joins the fixed caption with the file description and the version.
    EXPECT_EQ(title, CString(u"Sensor Waveforms  ") + version.GetFileDescription() + u" " +
                         version.GetFileVersion());
    EXPECT_FALSE(version.GetFileVersion().IsEmpty());
  }
  auto again = Open();
  again->GetWindowRect(&r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 200);
}

TEST_F(SensorWaveView, ClosingAsksTheHubAndDeviceClosingCloses) {
  Connect(4);
  auto window = Open();
  // A stand-in for the hub that records what it is asked.
  struct Hub : CWnd {
    std::vector<UINT> posted;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      // Records only application messages, WM_APP and above.
      if (message >= WM_APP) posted.push_back(message);
      return CWnd::WindowProc(message, wParam, lParam);
    }
  } hub;
  hub.CreateEx(0, u"STATIC", u"hub", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
  SetThrowerPostTarget(&hub);
  device->ThrowDeviceEvent(EBC_DEV_CLOSING);
  session.runUntilIdle();
  // Device closing makes the view post these three messages, in this order, to the post target.
  EXPECT_EQ(hub.posted, (std::vector<UINT>{WM_APP + 108, WM_APP + 106, WM_APP + 120}));
  EXPECT_TRUE(window->IsWindowVisible());  // the hub deletes it
  SetThrowerPostTarget(nullptr);
  hub.DestroyWindow();
}

}  // namespace
