// The X-Y plot over simulated sensors, opened and closed through the hub.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "app/hub_factory.h"
#include "app/main_dlg.h"
#include "app/xy_plot_dlg.h"
#include "res/xy_plot_child_ids.h"
#include "res/xy_plot_ids.h"
#include "support/wave_view_support.h"

namespace {

namespace ids = res::xy_plot;

using wave_test::PixelAt;

// Fixture that opens the plot through the hub. It registers the plot dialog's factory for the
// hub's plot slot and routes thrower posts to this fixture's hub, so a hub message creates the
// plot.
class XYPlot : public wave_test::WaveViewFixture {
 protected:
  void SetUp() override {
    WaveViewFixture::SetUp();
    SetHubWindowFactory(HUB_SLOT_XY_PLOT, MakeHubWindowFactory<CXYPlotDlg>());
    SetThrowerPostTarget(&hub);
    // Both axes are set to kNoPosition, so each test opens the plot at its default place and not
    // where an earlier test moved it.
    CXYPlotDlg::SetRememberedTopLeft({CXYPlotDlg::kNoPosition, CXYPlotDlg::kNoPosition});
  }
  void TearDown() override {
    // The post target is cleared before the factories and base fixture are torn down, while the
    // hub member is still alive.
    SetThrowerPostTarget(nullptr);
    ResetHubWindowFactories();
    WaveViewFixture::TearDown();
  }

  // Runs the hub with the plot opened; each step runs once the previous one's messages are
  // handled, and the hub ends after the last.
  void Run(std::vector<std::function<void()>> steps) {
    RunHubWith(hub, WM_HUB_OPEN_XY_PLOT, std::move(steps));
  }
  // Null when the slot holds nothing or something other than a CXYPlotDlg, which the close tests
  // rely on.
  CXYPlotDlg* Plot() const { return dynamic_cast<CXYPlotDlg*>(hub.GetSlot(HUB_SLOT_XY_PLOT)); }
  QImage Canvas() {
    // The capture is taken through the canvas child's own window and id, so the image covers the
    // canvas only.
    return session.capture(session.control(Plot()->GetCanvas()->m_hWnd, res::xy_plot_child::kCanvas));
  }

  // Where a sensor point lands at the "Twice Scale" of the first layout: 1/64 from (276, 20).
  static POINT AtTwiceScale(int x, int y) { return {276 + (x >> 6), 20 + (y >> 6)}; }

  // Counts pixels of the colour in the square of side 2 * reach + 1 around at, skipping points off
  // the image. For example, at (276, 20) with reach 3 it looks at x 273..279 and y 17..23, 49
  // pixels in all.
  static int CountNear(const QImage& image, POINT at, int reach, COLORREF color) {
    int n = 0;
    for (int y = at.y - reach; y <= at.y + reach; ++y)
      for (int x = at.x - reach; x <= at.x + reach; ++x)
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) n += PixelAt(image, x, y) == color;
    return n;
  }
  static int Count(const QImage& image, COLORREF color) {
    // The centre plus the larger dimension as reach covers the whole image, and CountNear's bounds
    // check drops the overhang.
    return CountNear(image, {image.width() / 2, image.height() / 2}, std::max(image.width(), image.height()),
                     color);
  }

  // Holds the plot in its slot while the plot is open; the plot is opened and closed through
  // messages to it.
  CMainDlg hub;
};

TEST_F(XYPlot, TouchesAreCircledWhereTheFingersAreAndGoOnRelease) {
  ConnectEmpty(4);
  int first = 0, second = 0;
  Run({[&] {
         ASSERT_NE(Plot(), nullptr);
         EXPECT_EQ(Count(Canvas(), CXYPlotChildDlg::kCentreColor), 0);
         // The returned ids are kept so each finger can be lifted from the scene later.
         first = AddFinger(-6000, 9000);
         second = AddFinger(7000, 5000);
         Poll(400);
       },
       [&] {
         const QImage image = Canvas();
         EXPECT_EQ(Plot()->GetCanvas()->GetTouchCount(), 2);
         // Arithmetic shifts round down: -6000 >> 6 is -94 and 9000 >> 6 is 140, giving (182,
         // 160). 7000 >> 6 is 109 and 5000 >> 6 is 78, giving (385, 98).
         for (const POINT finger : {AtTwiceScale(-6000, 9000), AtTwiceScale(7000, 5000)}) {
           // Exactly one centre pixel within 3 pixels of each finger, and more than four point-pen
           // pixels within 12 pixels around it.
           EXPECT_EQ(CountNear(image, finger, 3, CXYPlotChildDlg::kCentreColor), 1)
               << finger.x << "," << finger.y;
           EXPECT_GT(CountNear(image, finger, 12, CXYPlotChildDlg::kPointColor), 4)
               << finger.x << "," << finger.y;
         }
         // Two centre pixels on the whole canvas, one for each finger and none elsewhere.
         EXPECT_EQ(Count(image, CXYPlotChildDlg::kCentreColor), 2);
         // The mirror point (6000, 9000) falls at (369, 160), where no point-pen pixel may be
         // found, so x is not drawn flipped.
         EXPECT_EQ(CountNear(image, AtTwiceScale(6000, 9000), 6, CXYPlotChildDlg::kPointColor), 0);
         session.captureToFile(Plot()->m_hWnd, wave_test::ArtifactFolder() / "xy_plot.png");
         // Lifting one finger leaves one circle.
         sensor->scene().remove(second);
         Poll(400);
       },
       [&] {
         const QImage image = Canvas();
         EXPECT_EQ(Count(image, CXYPlotChildDlg::kCentreColor), 1);
         EXPECT_EQ(CountNear(image, AtTwiceScale(-6000, 9000), 3, CXYPlotChildDlg::kCentreColor), 1);
         // The last finger lifted: the release leaves the plan alone.
         sensor->scene().remove(first);
         Poll(400);
       },
       [&] {
         // With no fingers left, no centre or point-pen pixels remain, while large area-coloured
         // and white regions show the plan still drawn.
         const QImage image = Canvas();
         EXPECT_EQ(Count(image, CXYPlotChildDlg::kCentreColor), 0);
         EXPECT_EQ(Count(image, CXYPlotChildDlg::kPointColor), 0);
         EXPECT_GT(Count(image, CXYPlotChildDlg::kAreaColor), 1000);
         EXPECT_GT(Count(image, RGB(255, 255, 255)), 1000);
       }});
}

TEST_F(XYPlot, FourCameraSensorShowsTheShadowRaysThroughTheFinger) {
  ConnectEmpty(8);
  Run({[&] {
         // No shadow, no ray: only the plan.
         session.advance(300);
         EXPECT_EQ(Count(Canvas(), CXYPlotChildDlg::kPointColor), 0);
         AddFinger(-6000, 9000);
         Poll(400);
       },
       [&] {
         // Ray ticks alone: the last drawing is the rays over the plan, without the circles.
         session.advance(300);
         const QImage image = Canvas();
         EXPECT_EQ(Count(image, CXYPlotChildDlg::kCentreColor), 0);
         // More than 200 point-pen pixels, with some within 3 pixels of the finger at (182, 160).
         EXPECT_GT(Count(image, CXYPlotChildDlg::kPointColor), 200);
         EXPECT_GT(CountNear(image, AtTwiceScale(-6000, 9000), 3, CXYPlotChildDlg::kPointColor), 0);
         session.captureToFile(Plot()->m_hWnd, wave_test::ArtifactFolder() / "xy_plot_rays.png");
       }});
}

TEST_F(XYPlot, TwoCameraSensorNeverShowsRays) {
  ConnectEmpty(4);
  Run({[&] {
         AddFinger(-6000, 9000);
         Poll(400);
         // The time advanced is twice the 300 after which the four-camera test already sees rays.
         session.advance(600);
       },
       [&] {
         // Only the circle: every point-pen pixel lies around the finger.
         const QImage image = Canvas();
         const int all = Count(image, CXYPlotChildDlg::kPointColor);
         EXPECT_GT(all, 4);
         // Equal counts mean every point-pen pixel lies in the 41 by 41 square around (182, 160),
         // with none elsewhere on the canvas.
         EXPECT_EQ(CountNear(image, AtTwiceScale(-6000, 9000), 20, CXYPlotChildDlg::kPointColor), all);
       }});
}

TEST_F(XYPlot, MiniSameScaleShrinksTheWindowInPlaceAndQuartersThePlan) {
  ConnectEmpty(4);
  // At the first layout's scale a sensor length maps to length >> 6 pixels; after the switch below
  // it maps to length >> 8.
  const int D = device->GetSpec()->cameraDistance;
  auto barPixels = [](const QImage& image, int row) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x) n += PixelAt(image, x, row) == CXYPlotChildDlg::kBarColor;
    return n;
  };
  Run({[&] {
    CXYPlotDlg* plot = Plot();
    ASSERT_NE(plot, nullptr);
    RECT window, client;
    plot->GetWindowRect(&window);
    plot->GetClientRect(&client);
    // The default placement. The client width 572 is the canvas width 552 plus 10 on either side.
    EXPECT_EQ(window.left, 30);
    EXPECT_EQ(window.top, 368);
    EXPECT_EQ(client.right, 572);
    EXPECT_EQ(client.bottom, 602);
    const RECT canvas = wave_test::RectInParent(*plot->GetCanvas());
    EXPECT_EQ(canvas.left, 10);
    EXPECT_EQ(canvas.top, 40);
    QImage image = Canvas();
    EXPECT_EQ(image.width(), 552);
    // The camera bar spans D >> 6 pixels of the top row, centred on x 276.
    EXPECT_NEAR(barPixels(image, 20), D >> 6, 2);
    EXPECT_EQ(PixelAt(image, 276, 20), CXYPlotChildDlg::kBarColor);

    // Selecting index 3 of the scale list shrinks the client to 296 by 326 (the 276 canvas plus
    // the same margins) while the top-left stays put.
    session.select(plot->m_hWnd, ids::kScale, 3);
    RECT after;
    plot->GetWindowRect(&after);
    plot->GetClientRect(&client);
    EXPECT_EQ(after.left, window.left);
    EXPECT_EQ(after.top, window.top);
    EXPECT_EQ(client.right, 296);
    EXPECT_EQ(client.bottom, 326);
    image = Canvas();
    EXPECT_EQ(image.width(), 276);
    EXPECT_EQ(image.height(), 276);
    // The bar now sits on row 10, centred on x 138, half of 276, and spans a quarter of the pixels
    // it did before.
    EXPECT_NEAR(barPixels(image, 10), D >> 8, 2);
    EXPECT_EQ(PixelAt(image, 138, 10), CXYPlotChildDlg::kBarColor);
    // A touch lands at a quarter of its "Twice Scale" offset.
    AddFinger(-6000, 9000);
    Poll(400);
    // -6000 >> 8 is -24 and 9000 >> 8 is 35, so the centre pixel is expected near (114, 45).
    EXPECT_EQ(CountNear(Canvas(), {138 + (-6000 >> 8), 10 + (9000 >> 8)}, 2, CXYPlotChildDlg::kCentreColor),
              1);
  }});
}

TEST_F(XYPlot, ScaleTableRowsAndIndexesOutsideIt) {
  ConnectEmpty(4);
  // Built directly with scale index 2 and no parent, to check the scale table without opening any
  // window.
  CXYPlotChildDlg canvas(device.get(), 2, nullptr);
  EXPECT_EQ(canvas.GetScale().width, 276);
  EXPECT_EQ(canvas.GetScale().shift, 7);
  // Indexes -1, 4 and 99 all fall back to a row whose centreX is 138.
  for (int bad : {-1, 4, 99}) {
    canvas.SetScale(bad);
    EXPECT_EQ(canvas.GetScale().centreX, 138) << bad;
  }
  canvas.SetScale(1);
  EXPECT_EQ(canvas.GetScale().grid, 128);
  // At index 1, ±256 moves 2 pixels from (276, 20): x 276 - 2 = 274 and y 20 + 2 = 22.
  const POINT a = canvas.ToCanvas(-256, 256);
  EXPECT_EQ(a.x, 274);
  EXPECT_EQ(a.y, 22);
  const POINT b = canvas.ToCanvas(-1, 0);  // an arithmetic shift rounds down
  EXPECT_EQ(b.x, 275);
  EXPECT_EQ(b.y, 20);
}

TEST_F(XYPlot, TouchCountStaysWithinTheFourEntries) {
  ConnectEmpty(4);
  Run({[&] {
    CalcResult* result = device->GetCalcResult();
    const struct {
      short scnt;
      int count;
    } cases[] = {{3, 4}, {0, 1}, {-1, 0}, {9, 4}, {-5, 0}};
    for (const auto& c : cases) {
      result->scnt = c.scnt;
      device->ThrowDeviceEvent(EBC_TOUCH_DATA);
      // Read straight after the throw, with no polling, so the canvas takes the count during the
      // throw itself.
      EXPECT_EQ(Plot()->GetCanvas()->GetTouchCount(), c.count) << c.scnt;
    }
  }});
}

TEST_F(XYPlot, CancelClosesThroughTheHubAndTheNextOpensWhereItWas) {
  ConnectEmpty(4);
  Run({[&] {
         // Moves the plot without resizing it or changing its z-order, to give a position for the
         // close to remember.
         Plot()->SetWindowPos(nullptr, 120, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
         session.click(Plot()->m_hWnd, IDCANCEL);
       },
       [&] {
         EXPECT_EQ(Plot(), nullptr);
         EXPECT_EQ(session.findObject<CXYPlotDlg>(), nullptr);
         // The slot is empty, no CXYPlotDlg object is left, and the place it was closed at is
         // remembered.
         EXPECT_EQ(CXYPlotDlg::GetRememberedTopLeft().x, 120);
         EXPECT_EQ(CXYPlotDlg::GetRememberedTopLeft().y, 80);
         // The reopen message carries the device pointer in WPARAM.
         hub.PostMessage(WM_HUB_OPEN_XY_PLOT, reinterpret_cast<WPARAM>(device.get()), 0);
       },
       [&] {
         ASSERT_NE(Plot(), nullptr);
         RECT r;
         Plot()->GetWindowRect(&r);
         EXPECT_EQ(r.left, 120);
         EXPECT_EQ(r.top, 80);
       }});
}

TEST_F(XYPlot, ClosesWhenItsDeviceCloses) {
  ConnectEmpty(8);
  Run({[&] {
         ASSERT_NE(Plot(), nullptr);
         // A closing event from the plot's own device must close the plot through the hub.
         device->ThrowDeviceEvent(EBC_DEV_CLOSING);
       },
       [&] {
         EXPECT_EQ(Plot(), nullptr);
         EXPECT_EQ(session.findObject<CXYPlotDlg>(), nullptr);
         // The canvas child is gone along with its parent dialog.
         EXPECT_EQ(session.findObject<CXYPlotChildDlg>(), nullptr);
       }});
}

}  // namespace
