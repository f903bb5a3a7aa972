// The lens page inside the parameter window over simulated sensors: its grid, the values it
// shows, and the pending state a lens-file read puts it in.
#include <QColor>
#include <QImage>
#include <string>

#include "param_window_support.h"
#include "res/param_calib_ids.h"
#include "res/param_main_ids.h"
#include "res/param_page_ids.h"
#include "tools/param_calib_child_dlg.h"
#include "tools/param_main_dlg.h"

namespace {

namespace ids = res::param_calib;

using param_test::ChildRect;

class LensPage : public param_test::LensTabFixture {
 protected:
  // Formats with %g, as the page's edits are expected to: 640.5 gives "640.5" and 1e-3 gives
  // "0.001".
  static std::u16string general(float value) {
    CString text;
    text.Format(u"%g", static_cast<double>(value));
    return text.GetString();
  }
  // The background of the cp edit, right of its text.
  QColor cpBackground(CParamCalibChildDlg* page) {
    // The pixel 4 in from the right edge at half height lies past the edit's text, so its colour
    // is the background and not a glyph.
    const QImage image = session_.capture(session_.control(page->GetSafeHwnd(), ids::kCpEdit));
    return QColor(image.pixel(image.width() - 4, image.height() / 2));
  }
};

TEST_F(LensPage, FourCamerasMakeATwoByTwoGridWithTheFileButtonBelow) {
  open(8);
  const POINT o = window_->GetPageOrigin();
  EXPECT_EQ(window_->GetPageAreaSize(kLensTab), CSize(320, 502));
  // Camera 1 sits top left and camera 0 top right, with cameras 3 and 2 likewise in the second
  // row, 252 pixels lower; the columns are 160 apart.
  const POINT expected[4] = {{o.x + 160, o.y}, {o.x, o.y}, {o.x + 160, o.y + 252}, {o.x, o.y + 252}};
  for (int camera = 0; camera < 4; ++camera) {
    const RECT r = ChildRect(lens(camera)->GetSafeHwnd());
    EXPECT_EQ(r.left, expected[camera].x) << camera;
    EXPECT_EQ(r.top, expected[camera].y) << camera;
  }
  HWND dialog = window_->GetSafeHwnd();
  EXPECT_TRUE(session_.isVisible(dialog, res::param_main::kReadLensData));
  RECT client{};
  ::GetClientRect(dialog, &client);
  const RECT button = ChildRect(session_.control(dialog, res::param_main::kReadLensData));
  // The file button sits 166 pixels from the client's right edge and 24 from its bottom, below the
  // grid.
  EXPECT_EQ(button.left, client.right - 166);
  EXPECT_EQ(button.top, client.bottom - 24);
}

TEST_F(LensPage, ShowsTheDeviceValuesAndHidesTheXOffset) {
  open(1);
  float values[10];
  device_->GetLensParams(0, values);
  HWND p = lens(0)->GetSafeHwnd();
  EXPECT_EQ(session_.text(p, res::param_page::kTitle), u"R");
  EXPECT_EQ(session_.text(p, ids::kCpEdit), general(values[0]));
  // Index 3 is phy0; index 2, the x offset, has no shown edit, as the next checks confirm.
  EXPECT_EQ(session_.text(p, ids::kPhi0Edit), general(values[3]));
  EXPECT_EQ(session_.text(p, ids::kA5Edit), general(values[9]));
  EXPECT_FALSE(session_.isVisible(p, ids::kTheta0Edit));
  EXPECT_FALSE(session_.isVisible(p, ids::kTheta0Label));
  // With the theta0 row hidden, the a[0] edit sits at y 103.
  EXPECT_EQ(ChildRect(session_.control(p, ids::kA0Edit)).top, 103);
}

TEST_F(LensPage, PendingValuesShowHighlightedUntilRevertedOrApplied) {
  open(1);
  CParamCalibChildDlg* page = lens(1);
  float original[10];
  device_->GetLensParams(1, original);
  const QColor normal = cpBackground(page);
  const float file[10] = {800.5f, -1.25f, 0, 0.5f, 1, 2, 3, 4, 5, 6};
  // Showing pending values only fills the edits and colours them; nothing reaches the device or
  // the sensor until Apply.
  page->ShowPendingLens(file);
  EXPECT_EQ(session_.text(page->GetSafeHwnd(), ids::kCpEdit), u"800.5");
  EXPECT_EQ(cpBackground(page), QColor(200, 205, 255));
  // Revert restores the device's values and the normal background, and sends nothing.
  page->RevertPendingLens();
  EXPECT_FALSE(page->IsPending());
  EXPECT_EQ(session_.text(page->GetSafeHwnd(), ids::kCpEdit), general(original[0]));
  EXPECT_EQ(cpBackground(page), normal);
  EXPECT_TRUE(sent().empty());

  page->ShowPendingLens(file);
  // Apply writes all ten values to the device, e.g. cp 800.5 and a[5] 6.0, and sends them to the
  // sensor.
  page->ApplyPendingLens();
  EXPECT_FALSE(page->IsPending());
  float now[10];
  device_->GetLensParams(1, now);
  EXPECT_EQ(now[0], 800.5f);
  EXPECT_EQ(now[9], 6.0f);
  EXPECT_FALSE(sent().empty());
  EXPECT_EQ(session_.text(page->GetSafeHwnd(), ids::kCpEdit), u"800.5");
}

}  // namespace
