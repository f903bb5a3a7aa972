// The mark window on a stand-in calibration screen: where it sits, which mark it shows as the
// virtual clock runs through the target animation, and the static marks it draws for the screen.
#include "tuning/cal_touch_point_child_dlg.h"

#include <gtest/gtest.h>

#include <QImage>

#include "cal_screen_support.h"
#include "res/cal_touch_point_ids.h"
#include "testkit/session.h"
#include "win/window.h"
#include "win/window_dc.h"

namespace {

using cal_test::kScreenTemplate;
using Mark = CCalTouchPointChildDlg;
const QRgb kWhite = qRgb(255, 255, 255);

// What tells the marks apart: the pink bracket corner of a target frame sits `reach` pixels
// up-left of the centre; the hit frame has a red centre; the others differ in the cross colour.
enum class Look { Plain, Reach18, Reach15, Reach12, Reach9, Reach6, Hit, Taken, Pending, Rings, Bad };

Look Identify(const QImage& mark) {
  const QRgb centre = mark.pixel(20, 20);
  if (centre == qRgb(255, 0, 0)) return Look::Hit;
  if (centre == qRgb(160, 180, 255)) return Look::Taken;
  if (centre == qRgb(255, 200, 220)) return Look::Pending;
  if (centre == qRgb(255, 100, 150)) return Look::Bad;
  if (mark.pixel(33, 32) == qRgb(255, 100, 150)) return Look::Rings;  // on the outer ring only
  const struct {
    int reach;
    Look look;
  } brackets[] = {
      {18, Look::Reach18}, {15, Look::Reach15}, {12, Look::Reach12}, {9, Look::Reach9}, {6, Look::Reach6}};
  for (const auto& b : brackets)
    if (mark.pixel(20 - b.reach, 20 - b.reach) == qRgb(255, 100, 150)) return b.look;
  return Look::Plain;
}

class CalTouchPointChildDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cal_test::InstallScreen({400, 300}, false);
    ASSERT_TRUE(screen.Create(kScreenTemplate, nullptr));
    ASSERT_TRUE(mark.Create(&screen));
  }
  QImage ScreenShot() { return session.capture(screen.m_hWnd); }
  // The 41 x 41 square of the screen the mark window covers.
  QImage MarkShot() {
    CRect r;
    mark.GetWindowRect(&r);
    screen.ScreenToClient(&r);
    return ScreenShot().copy(r.left, r.top, r.Width(), r.Height());
  }

  testkit::Session session;
  CDialog screen;
  CCalTouchPointChildDlg mark{nullptr};
};

TEST_F(CalTouchPointChildDlgTest, SitsCentredOnItsPointAndHides) {
  EXPECT_FALSE(mark.IsWindowVisible());
  mark.CenterOn(100, 80);
  CRect r;
  mark.GetWindowRect(&r);
  screen.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(80, 60, 121, 101));
  EXPECT_TRUE(mark.IsWindowVisible());
  mark.MoveToPoint(POINT{10, 300});
  mark.GetWindowRect(&r);
  screen.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(-10, 280, 31, 321));
  mark.Hide();
  EXPECT_FALSE(mark.IsWindowVisible());
}

TEST_F(CalTouchPointChildDlgTest, TargetAnimationRunsItsSevenFramesEvery2180Ms) {
  mark.CenterOn(200, 150);
  mark.SetMarkState(Mark::kMarkTarget);
  // Frames show at 1, 151, 251, 351, 501, 681 and 1181 ms, and again from 2181 ms.
  const struct {
    DWORD at;
    Look look;
  } timeline[] = {{100, Look::Reach18}, {200, Look::Reach15},  {300, Look::Reach12},
                  {400, Look::Reach9},  {600, Look::Reach6},   {900, Look::Hit},
                  {1500, Look::Plain},  {2300, Look::Reach18}, {2400, Look::Reach15}};
  DWORD now = 0;
  for (const auto& step : timeline) {
    SCOPED_TRACE(step.at);
    session.advance(step.at - now);
    now = step.at;
    EXPECT_EQ(Identify(MarkShot()), step.look);
  }
  // Still cycling while hidden; shown again, it repaints from its back buffer at once.
  mark.Hide();
  session.advance(2180);
  mark.CenterOn(300, 100);
  EXPECT_EQ(Identify(MarkShot()), Look::Reach15);
}

TEST_F(CalTouchPointChildDlgTest, StillStatesStopOnTheirMarkAndOthersChangeNothing) {
  mark.CenterOn(200, 150);
  const struct {
    Mark::MarkState state;
    Look look;
  } states[] = {{Mark::kMarkPlain, Look::Plain},
                {Mark::kMarkTaken, Look::Taken},
                {Mark::kMarkPending, Look::Pending},
                {Mark::kMarkRings, Look::Rings},
                {Mark::kMarkBad, Look::Bad}};
  for (const auto& s : states) {
    SCOPED_TRACE(::testing::PrintToString(s.state));
    mark.SetMarkState(s.state);
    session.advance(5000);
    EXPECT_EQ(Identify(MarkShot()), s.look);
  }
  mark.SetMarkState(static_cast<Mark::MarkState>(6));
  session.advance(10);
  EXPECT_EQ(Identify(MarkShot()), Look::Bad);
  // A repaint brings back the last mark, not the picture control's own look.
  mark.Invalidate();
  InvalidateRect(mark.GetDlgItem(res::cal_touch_point::kPicture)->m_hWnd, nullptr, TRUE);
  EXPECT_EQ(Identify(MarkShot()), Look::Bad);
}

TEST_F(CalTouchPointChildDlgTest, DrawsTheScreensStaticMarksWithoutTransparency) {
  ScreenShot();  // the screen's own first paint is done before the test draws over it
  CClientDC dc(&screen);
  dc.FillSolidRect(0, 0, 400, 300, RGB(0, 0, 0));
  mark.DrawCalMark(Mark::kMarkBad, 60, 50, &dc);
  mark.DrawCalMark(Mark::kMarkTarget, 160, 50, &dc);
  mark.DrawCalMark(static_cast<Mark::MarkState>(6), 260, 50, &dc);
  mark.DrawCalMark(static_cast<Mark::MarkState>(-1), 260, 150, &dc);
  const QImage shot = ScreenShot();
  EXPECT_EQ(Identify(shot.copy(40, 30, 41, 41)), Look::Bad);
  EXPECT_EQ(shot.pixel(40, 30), kWhite);  // the white background is copied too
  EXPECT_EQ(shot.pixel(39, 29), qRgb(0, 0, 0));
  EXPECT_EQ(Identify(shot.copy(140, 30, 41, 41)), Look::Reach18);
  EXPECT_EQ(shot.pixel(260, 50), qRgb(0, 0, 0));
  EXPECT_EQ(shot.pixel(260, 150), qRgb(0, 0, 0));
}

}  // namespace
