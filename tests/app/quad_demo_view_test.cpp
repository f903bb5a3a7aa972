// The quad data view over a simulated four-camera sensor (model 8), opened through the hub as the
// monitor build's "X-Y plot" button has it opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "app/hub_factory.h"
#include "app/main_dlg.h"
#include "app/quad_demo_view_dlg.h"
#include "device/dev_record.h"
#include "res/quad_demo_view_ids.h"
#include "res/xy_plot_child_ids.h"
#include "support/wave_view_support.h"

namespace {

namespace canvas = res::xy_plot_child;
namespace view_ids = res::quad_demo_view;

using wave_test::PixelAt;

// Touch x runs across this range centred on zero, which is why OnFrame adds kRange / 2.
constexpr int kRange = 32767;  // model 8 gives no camera distance of its own
// The height-to-width ratio of the plot's drawing area once 36 pixels are taken from each
// dimension, as the layout and FitQuadPlot checks compute it.
constexpr float kVerticalRatio = 0.5625f;

// A colour blended at 153/255 over another, as the plot lays its touches and rays over the grid.
COLORREF Blend(COLORREF top, COLORREF under) {
  // The weights 153 and 102 add up to 255, and the integer division truncates each channel.
  auto mix = [](int a, int b) { return (a * 153 + b * 102) / 255; };
  return RGB(mix(GetRValue(top), GetRValue(under)), mix(GetGValue(top), GetGValue(under)),
             mix(GetBValue(top), GetBValue(under)));
}

// Allows 2 units per channel, so truncation in Blend or in the drawing still matches.
bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= 2 && std::abs(GetGValue(a) - GetGValue(b)) <= 2 &&
         std::abs(GetBValue(a) - GetBValue(b)) <= 2;
}

// Registers CQuadDemoViewDlg in the hub's quad-demo slot and sends device events to the hub.
// TearDown undoes both in reverse order before the base fixture's teardown.
class QuadView : public wave_test::WaveViewFixture {
 protected:
  void SetUp() override {
    WaveViewFixture::SetUp();
    // Without this factory, WM_HUB_OPEN_KIND would have no window to create for the quad-demo
    // slot.
    SetHubWindowFactory(HUB_SLOT_QUAD_DEMO, MakeHubWindowFactory<CQuadDemoViewDlg>());
    SetThrowerPostTarget(&hub);
  }
  void TearDown() override {
    SetThrowerPostTarget(nullptr);
    ResetHubWindowFactories();
    WaveViewFixture::TearDown();
  }

  // Model 8 streaming camera lines with no finger on it.
  void ConnectQuad() { ConnectEmpty(8); }

  // Runs the hub with the view opened by kind; each step runs once the previous one's messages
  // are handled. Returns whether the hub ended on its own before the script did.
  bool Run(std::vector<std::function<void()>> steps) {
    // This stays true unless the final queued lambda finds the hub still open and ends it itself.
    bool ended = true;
    session.later([this] {
      // The device pointer travels in LPARAM, so the device must outlive the hub's modal loop.
      hub.PostMessage(WM_HUB_OPEN_KIND, HUB_KIND_QUAD_DEMO, reinterpret_cast<LPARAM>(device.get()));
    });
    for (auto& step : steps)
      session.later([this, step = std::move(step)] {
        // Once the hub has ended, its window is gone, so any remaining steps are skipped and never
        // touch a destroyed view.
        if (hub.m_hWnd) step();
      });
    session.later([this, &ended] {
      if (!hub.m_hWnd) return;
      ended = false;
      hub.PostMessage(WM_HUB_END);
    });
    // This blocks while the queued lambdas run in order, and returns when the hub ends.
    hub.DoModal();
    return ended;
  }
  // Returns null once the view has closed; several tests rely on that after a close.
  CQuadDemoViewDlg* View() const { return dynamic_cast<CQuadDemoViewDlg*>(hub.GetSlot(HUB_SLOT_QUAD_DEMO)); }

  // The plot's frame as drawn, with where a touch coordinate lands on it.
  QImage Frame() { return session.capture(session.control(View()->GetPlot()->m_hWnd, canvas::kCanvas)); }
  POINT OnFrame(double x, double y) {
    // The drawing area keeps 8 pixels on each side. With a drawing width of 1016, x 0 lands at
    // 16383 * 1000 / 32767 + 8 = 507.98, which truncates to 507.
    const double scale = static_cast<double>(View()->GetPlot()->GetDrawingSize().cx - 16) / kRange;
    return {static_cast<LONG>((x + kRange / 2) * scale + 8), static_cast<LONG>(y * scale + 8)};
  }
  // Counts pixels within Near's tolerance of the colour, over the whole image.
  int Count(const QImage& image, COLORREF color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += Near(PixelAt(image, x, y), color);
    return n;
  }
  // Counts only touches drawn over the plot fill. A touch over a grid line blends to a different
  // colour and is not counted.
  int TouchPixels(const QImage& image) {
    return Count(image, Blend(CQuadPlotChildDlg::kTouchColor, CQuadPlotChildDlg::kPlotFill));
  }
  int RayPixels(const QImage& image) {
    return Count(image, Blend(CQuadPlotChildDlg::kRayColor, CQuadPlotChildDlg::kPlotFill));
  }

  CMainDlg hub;
};

// Describes the desktop a layout check runs on, and the panel size it should lead to.
struct Screen {
  int width;
  int height;
  int panelSize;  // -1 none, 1 half, 0 full
};

class QuadLayout : public QuadView {
 protected:
  void Check(const Screen screen);
};

// Opens the view on the given desktop and checks, in one hub step, the window filling the desktop,
// the panel block, the mode buttons and the plot fitted into the remaining space. After Run the
// view must be gone.
void QuadLayout::Check(const Screen screen) {
  {
    session.setDesktopSize(screen.width, screen.height);
    ConnectQuad();
    Run({[&] {
      CQuadDemoViewDlg* view = View();
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(device->GetCaptureMode(), kCaptureLines);
      RECT window, client;
      view->GetWindowRect(&window);
      view->GetClientRect(&client);
      EXPECT_EQ(window.left, 0);
      EXPECT_EQ(window.top, 0);
      EXPECT_EQ(window.right, screen.width);
      EXPECT_EQ(window.bottom, screen.height);

      // With no panels the plot may reach down to 2 pixels above the client bottom.
      int plotBottom = client.bottom - 2;
      const int ids[] = {view_ids::kModeRaw, view_ids::kModeShadow, view_ids::k2D, view_ids::kLedOff};
      if (screen.panelSize < 0) {
        for (int id : ids) {
          EXPECT_FALSE(session.isVisible(view->m_hWnd, id)) << id;
          EXPECT_FALSE(session.isEnabled(view->m_hWnd, id)) << id;
        }
        for (int camera = 0; camera < 4; ++camera) EXPECT_EQ(view->GetPanel(camera), nullptr);
      } else {
        // Every panel must have exactly the size CalcSize gives for this screen's panel size.
        const CSize size = CWaveViewSetChildDlg::CalcSize(device.get(), screen.panelSize, 3, 0);
        for (int camera = 0; camera < 4; ++camera) {
          ASSERT_NE(view->GetPanel(camera), nullptr);
          const RECT r = wave_test::RectInParent(*view->GetPanel(camera));
          EXPECT_EQ(r.right - r.left, size.cx);
          EXPECT_EQ(r.bottom - r.top, size.cy);
        }
        // Cameras 1 and 0 side by side above cameras 3 and 2, the whole block at the bottom.
        const RECT c0 = wave_test::RectInParent(*view->GetPanel(0)),
                   c1 = wave_test::RectInParent(*view->GetPanel(1));
        const RECT c2 = wave_test::RectInParent(*view->GetPanel(2)),
                   c3 = wave_test::RectInParent(*view->GetPanel(3));
        EXPECT_EQ(c1.left, 30);
        EXPECT_EQ(c0.left, c1.right + 4);
        EXPECT_EQ(c3.left, 30);
        EXPECT_EQ(c2.left, c0.left);
        EXPECT_EQ(c0.top, c1.top);
        EXPECT_EQ(c2.top, c0.bottom + 2);
        EXPECT_EQ(c3.top, c2.top);
        // Camera 1 starts at x 30, with camera 0 four pixels to its right. Cameras 3 and 2 sit two
        // pixels lower, and the block ends 4 pixels above the client bottom.
        EXPECT_EQ(client.bottom - c2.bottom, 4);
        for (int id : ids) {
          EXPECT_TRUE(session.isVisible(view->m_hWnd, id)) << id;
          EXPECT_TRUE(session.isEnabled(view->m_hWnd, id)) << id;
          const RECT r = wave_test::RectInParent(*view->GetDlgItem(id));
          // The buttons are 20 high and sit 22 above the upper panel row, leaving a 2-pixel gap.
          EXPECT_EQ(r.top, c1.top - 22) << id;
          EXPECT_EQ(r.bottom - r.top, 20) << id;
        }
        // The plot must end 4 pixels above the buttons.
        plotBottom = c1.top - 22 - 4;
      }

      // The plot is centred in the space left above and keeps the sensor's proportion.
      const RECT plot = wave_test::RectInParent(*view->GetPlot());
      // The 4-pixel left and right margins match to within a pixel, so the plot is centred.
      EXPECT_NEAR(plot.left - 4, client.right - 4 - plot.right, 1);
      EXPECT_GE(plot.top, 2);
      EXPECT_LE(plot.bottom, plotBottom);
      // At least one side touches its limit, so the plot uses all the room in one direction.
      EXPECT_TRUE(plot.left == 4 || plot.top == 2 || plot.bottom == plotBottom);
      // Like FitQuadPlot, this compares the ratio after taking 36 pixels from each dimension.
      const double ratio = static_cast<double>(plot.bottom - plot.top - 36) / (plot.right - plot.left - 36);
      EXPECT_NEAR(ratio, kVerticalRatio, 0.01);
      // The drawing area is 20 pixels smaller than the plot window in each direction.
      EXPECT_EQ(view->GetPlot()->GetDrawingSize(),
                CSize(plot.right - plot.left - 20, plot.bottom - plot.top - 20));
    }});
    EXPECT_EQ(View(), nullptr);
  }
}

TEST_F(QuadLayout, NarrowScreenHasNoPanelsAndHidesTheControls) {
  Check({800, 600, -1});
}

TEST_F(QuadLayout, LaptopScreenHasHalfSizePanels) {
  Check({1366, 768, 1});
}

TEST_F(QuadLayout, WideScreenHasFullSizePanels) {
  Check({1920, 1080, 0});
}

TEST_F(QuadView, FitKeepsTheRatioAndGivesTwoCameraModelsAFiniteSize) {
  ConnectQuad();
  auto* params = &DevRecord<DevRecordTable::kDeviceCapture>(*device);
  // Whichever dimension limits the plot sets the other. A height of 400 gives a width of (400 -
  // 36) / 0.5625 + 36 = 683, and a width of 500 gives a height of (500 - 36) * 0.5625 + 36 = 297.
  EXPECT_EQ(FitQuadPlot(1000, 400, device.get()), CSize(683, 400));  // (400 - 36) / 0.5625 = 647.1
  EXPECT_EQ(FitQuadPlot(500, 400, device.get()), CSize(500, 297));   // 464 x 0.5625 = 261
  // With the ratio zeroed, the expected sizes follow two thirds: 365 * 1.5 + 36 = 583, and 464 * 2
  // / 3 + 36 = 345.
  params->vertical_ratio = 0;
  EXPECT_EQ(FitQuadPlot(1000, 401, device.get()), CSize(583, 401));  // two thirds: 365 x 1.5 = 547.5
  EXPECT_EQ(FitQuadPlot(500, 400, device.get()), CSize(500, 345));   // 464 x 2 / 3 = 309.3
}

TEST_F(QuadView, TouchesAreDrawnWhereTheFingersAreWithTheirRays) {
  session.setDesktopSize(1366, 768);
  ConnectQuad();
  Run({[&] {
         // Before any finger is added, no touch colour is drawn.
         EXPECT_EQ(TouchPixels(Frame()), 0);
         AddFinger(-6000, 9000);
         AddFinger(7000, 5000);
         Poll(400);
       },
       [&] {
         const QImage image = Frame();
         for (const POINT finger : {OnFrame(-6000, 9000), OnFrame(7000, 5000)}) {
           // A finger may fall on a grid line, so a touch blended over either the fill or the grid
           // is accepted.
           const COLORREF at = PixelAt(image, finger.x, finger.y);
           EXPECT_TRUE(Near(at, Blend(CQuadPlotChildDlg::kTouchColor, CQuadPlotChildDlg::kPlotFill)) ||
                       Near(at, Blend(CQuadPlotChildDlg::kTouchColor, CQuadPlotChildDlg::kGridColor)))
               << finger.x << "," << finger.y;
         }
         // Nothing where no finger is: the mirror of the first finger.
         const POINT empty = OnFrame(6000, 9000);
         EXPECT_FALSE(Near(PixelAt(image, empty.x, empty.y),
                           Blend(CQuadPlotChildDlg::kTouchColor, CQuadPlotChildDlg::kPlotFill)));
         // The rays drawn from the cameras cover well over 100 pixels.
         EXPECT_GT(RayPixels(image), 100);
         session.captureToFile(View()->m_hWnd, wave_test::ArtifactFolder() / "quad_demo_view.png");
         // With the light lines off only the grid is left.
         session.check(View()->m_hWnd, view_ids::kLedOff, true);
         EXPECT_EQ(device->GetLedOn(), 0);
         // Ticking LED OFF turns the device's light lines off and disables the raw mode button.
         EXPECT_FALSE(session.isEnabled(View()->m_hWnd, view_ids::kModeRaw));
         Poll(400);
       },
       [&] {
         const QImage image = Frame();
         EXPECT_EQ(TouchPixels(image), 0);
         EXPECT_EQ(RayPixels(image), 0);
         EXPECT_EQ(Count(image, CQuadPlotChildDlg::kGridColor) > 0, true);
         // The close happens here, and the next step checks its effects.
         View()->SendMessage(WM_CLOSE);
       },
       [&] {
         // Closing with "LED OFF" ticked switched the light lines on again.
         EXPECT_EQ(View(), nullptr);
         EXPECT_EQ(device->GetLedOn(), 1);
       }});
}

TEST_F(QuadView, TwoDImagesShowOnlyTheGrid) {
  session.setDesktopSize(1366, 768);
  ConnectQuad();
  Run({[&] {
         AddFinger(-6000, 9000);
         // Ticking 2D switches the device's capture mode to kCapture2DWindow.
         session.check(View()->m_hWnd, view_ids::k2D, true);
         EXPECT_EQ(device->GetCaptureMode(), kCapture2DWindow);
         Poll(400);
       },
       [&] {
         const QImage image = Frame();
         EXPECT_EQ(TouchPixels(image), 0);
         EXPECT_EQ(RayPixels(image), 0);
         // Another window leaving the 2D mode shows in the box at the next tick.
         device->SetCaptureMode(kCaptureLines, 1);
         Poll(400);
         EXPECT_FALSE(session.isChecked(View()->m_hWnd, view_ids::k2D));
         EXPECT_TRUE(session.isEnabled(View()->m_hWnd, view_ids::kModeRaw));
         // Once the device is back to lines, touches are drawn again.
         EXPECT_GT(TouchPixels(Frame()), 0);
       }});
}

TEST_F(QuadView, ShadowModeReachesEveryPanelAndLocksTheTwoDBox) {
  session.setDesktopSize(1366, 768);
  ConnectQuad();
  Run({[&] {
    // Clicking Shadow sets wave mode 1 on the line panel of every camera and disables the 2D box.
    // Clicking Raw restores mode 0 and enables the box again.
    session.click(View()->m_hWnd, view_ids::kModeShadow);
    for (int camera = 0; camera < 4; ++camera)
      EXPECT_EQ(View()->GetPanel(camera)->GetLinePanel()->GetWaveMode(), 1) << camera;
    EXPECT_FALSE(session.isEnabled(View()->m_hWnd, view_ids::k2D));
    session.click(View()->m_hWnd, view_ids::kModeRaw);
    EXPECT_EQ(View()->GetPanel(3)->GetLinePanel()->GetWaveMode(), 0);
    EXPECT_TRUE(session.isEnabled(View()->m_hWnd, view_ids::k2D));
  }});
}

TEST_F(QuadView, TwoFingersHeldStillOnTheLeftForFourSecondsEndTheProgram) {
  session.setDesktopSize(1366, 768);
  ConnectQuad();
  int moving = 0;
  bool lastStepRan = false;
  const bool ended = Run({[&] {
                            AddFinger(-9000, 6000);
                            // The id is kept so that this finger can later be removed or found and
                            // moved.
                            moving = AddFinger(-4000, 12000);
                            Poll(3000);
                            EXPECT_NE(View(), nullptr) << "held 3 s";
                            // Lifting one finger restarts the count.
                            sensor->scene().remove(moving);
                            Poll(300);
                            moving = AddFinger(-4000, 12000);
                            Poll(3000);
                            EXPECT_NE(View(), nullptr) << "held 3 s after a lift";
                            // Moving one by R / 100 or more restarts it too.
                            sensor->scene().find(moving)->x += 1000;
                            Poll(3500);
                            EXPECT_NE(View(), nullptr) << "held 3.5 s after a move";
                          },
                          [&] {
                            lastStepRan = true;
                            // After the move, 3.5 s plus this 1 s exceed four seconds of
                            // stillness, so the hub ends on its own and Run returns true.
                            Poll(1000);
                          }});
  EXPECT_TRUE(lastStepRan);
  EXPECT_TRUE(ended);
  EXPECT_EQ(View(), nullptr);
}

TEST_F(QuadView, FingersOnTheRightHalfDoNotEndIt) {
  session.setDesktopSize(1366, 768);
  ConnectQuad();
  const bool ended = Run({[&] {
                            AddFinger(-9000, 6000);
                            // This finger is right of the centre line, so 6 s of stillness do not
                            // end the program, and the final queued step has to end the hub.
                            AddFinger(4000, 12000);
                            Poll(6000);
                          },
                          [&] { EXPECT_NE(View(), nullptr); }});
  EXPECT_FALSE(ended);
}

TEST_F(QuadView, APlotTooSmallForAGridStepStillDraws) {
  session.setDesktopSize(800, 600);
  ConnectQuad();
  Run({[&] {
    // 60 x 50 leaves a 40 x 30 drawing area: no grid step, only the fill.
    OwnedWindow<CQuadPlotChildDlg> tiny(new CQuadPlotChildDlg(device.get(), View()));
    ASSERT_TRUE(tiny->Create(0, 0, 60, 50, View()));
    Poll(400);
    const QImage image = session.capture(session.control(tiny->m_hWnd, canvas::kCanvas));
    // The canvas is 20 pixels narrower than the 60-pixel window.
    ASSERT_EQ(image.width(), 40);
    // Every pixel of the 40 by 30 canvas is plot fill.
    EXPECT_EQ(Count(image, CQuadPlotChildDlg::kPlotFill), 40 * 30);
  }});
}

TEST_F(QuadView, ClosesWhenItsDeviceCloses) {
  session.setDesktopSize(800, 600);
  ConnectQuad();
  // The device-closing event goes to the hub, and the next step checks that no view object is
  // left.
  Run({[&] { device->ThrowDeviceEvent(EBC_DEV_CLOSING); },
       [&] {
         EXPECT_EQ(View(), nullptr);
         EXPECT_EQ(session.findObject<CQuadDemoViewDlg>(), nullptr);
       }});
}

}  // namespace
