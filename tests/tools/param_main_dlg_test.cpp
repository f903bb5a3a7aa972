// The parameter window over simulated sensors: its tabs per model, where it places its pages,
// the tab switching, where it opens, and how it asks the hub to close it.
#include "tools/param_main_dlg.h"

#include <string>

#include "param_window_support.h"
#include "plat/window_tree.h"
#include "res/param_main_ids.h"
#include "res/param_page_ids.h"
#include "tools/param_page.h"
#include "win/controls.h"

namespace {

namespace ids = res::param_main;

using param_test::ChildRect;

class ParamWindow : public param_test::SensorFixture {
 protected:
  void TearDown() override {
    window_.reset();
    param_test::SensorFixture::TearDown();
  }
  CParamMainDlg& open(int model) {
    // A device is opened only when none is open, so a test must call closeDevice before open can
    // switch to another model.
    if (!device_) openDevice(model);
    window_ = std::make_unique<CParamMainDlg>(device_.get(), &hub_);
    EXPECT_TRUE(window_->Create(&hub_));
    session_.runUntilIdle();
    return *window_;
  }
  HWND dialog() const { return window_->GetSafeHwnd(); }
  HWND page(int kind, int camera = 0) const { return window_->GetPage(kind, camera)->GetSafeHwnd(); }
  // Counts the items in the tab control itself, which is checked against the window's own
  // GetTabCount.
  int tabCount() const {
    return static_cast<int>(::SendMessageW(session_.control(dialog(), ids::kTab), TCM_GETITEMCOUNT, 0, 0));
  }

  std::unique_ptr<CParamMainDlg> window_;
};

// Model 1 gives six tabs; model 5, whose offset-correction row is read-only, gets a seventh; model
// 6, with that row's access 0, stays at six.
TEST_F(ParamWindow, TabsFollowTheModelAndItsOffsetCorrectionRow) {
  open(1);
  EXPECT_EQ(tabCount(), 6);
  EXPECT_EQ(window_->GetTabCount(), 6);
  window_.reset();
  closeDevice();
  // Model 5 has the offset-correction row (read-only) and so its tab, the seventh.
  open(5);
  EXPECT_EQ(tabCount(), 7);
  EXPECT_EQ(window_->GetTabKind(6), CParamMainDlg::kKindOffsetCorrection);
  window_.reset();
  closeDevice();
  // Model 6 has the row with access 0: no offset-correction tab.
  open(6);
  EXPECT_EQ(tabCount(), 6);
}

TEST_F(ParamWindow, TwoCameraColumnPutsCameraLAboveCameraR) {
  open(1);
  const POINT origin = window_->GetPageOrigin();
  const CSize size = window_->GetPage(CParamMainDlg::kKindCapture)->GetSize();
  // Two cameras stack in one column: one page wide, two pages tall plus a 1-pixel gap.
  EXPECT_EQ(window_->GetPageAreaSize(1), CSize(size.cx, 2 * size.cy + 1));
  const RECT left = ChildRect(page(CParamMainDlg::kKindCapture, 1));
  const RECT right = ChildRect(page(CParamMainDlg::kKindCapture, 0));
  EXPECT_EQ(left.left, origin.x);
  EXPECT_EQ(left.top, origin.y);
  EXPECT_EQ(right.left, origin.x);
  // Camera R starts one page height plus 1 pixel below the origin.
  EXPECT_EQ(right.top, origin.y + size.cy + 1);
  EXPECT_EQ(session_.text(page(CParamMainDlg::kKindCapture, 1), res::param_page::kTitle), u"L");
  EXPECT_EQ(session_.text(page(CParamMainDlg::kKindCapture, 0), res::param_page::kTitle), u"R");
}

TEST_F(ParamWindow, FourCameraScopeTabIsATwoByTwoGrid) {
  open(8);
  const POINT o = window_->GetPageOrigin();
  const CSize s = window_->GetPage(CParamMainDlg::kKindScope)->GetSize();
  EXPECT_EQ(s, CSize(290, 260));
  // With 290 by 260 pages the grid area is 580 by 521, its two rows 1 pixel apart.
  EXPECT_EQ(window_->GetPageAreaSize(2), CSize(2 * s.cx, 2 * s.cy + 1));
  const POINT expected[4] = {
      {o.x + s.cx, o.y}, {o.x, o.y}, {o.x + s.cx, o.y + s.cy + 1}, {o.x, o.y + s.cy + 1}};
  for (int camera = 0; camera < 4; ++camera) {
    const RECT r = ChildRect(page(CParamMainDlg::kKindScope, camera));
    EXPECT_EQ(r.left, expected[camera].x) << camera;
    EXPECT_EQ(r.top, expected[camera].y) << camera;
  }
  // The column of the other per-camera tabs holds all four, camera L first.
  const CSize t = window_->GetPage(CParamMainDlg::kKindThresh)->GetSize();
  // Four pages stacked with a 1-pixel gap between each pair: 4 * (cy + 1) - 1, that is 4cy + 3
  // tall.
  EXPECT_EQ(window_->GetPageAreaSize(3), CSize(t.cx, 4 * (t.cy + 1) - 1));
  // Slot order puts camera 1 (L) first, then cameras 0, 2 and 3.
  const int order[4] = {1, 0, 2, 3};
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_EQ(ChildRect(page(CParamMainDlg::kKindThresh, order[slot])).top, o.y + slot * (t.cy + 1));
}

TEST_F(ParamWindow, SelectingATabShowsOnlyItsPagesAndSizesTheWindowToThem) {
  open(8);
  EXPECT_TRUE(::IsWindowVisible(page(CParamMainDlg::kKindCommon)));
  EXPECT_FALSE(::IsWindowVisible(page(CParamMainDlg::kKindThresh, 0)));
  RECT before{};
  ::GetClientRect(dialog(), &before);
  session_.selectTab(dialog(), ids::kTab, 3);
  for (int camera = 0; camera < 4; ++camera) {
    EXPECT_TRUE(::IsWindowVisible(page(CParamMainDlg::kKindThresh, camera)));
    EXPECT_FALSE(::IsWindowVisible(page(CParamMainDlg::kKindCapture, camera)));
  }
  EXPECT_FALSE(::IsWindowVisible(page(CParamMainDlg::kKindCommon)));
  // The client holds the tab control (its display area the page area) with 6 pixels around it
  // and the check-box strip below; the tab control's outer corner sits at (6, 6).
  RECT client{};
  ::GetClientRect(dialog(), &client);
  const RECT tab = ChildRect(session_.control(dialog(), ids::kTab));
  EXPECT_EQ(tab.left, 6);
  EXPECT_EQ(tab.top, 6);
  // Width is the tab control plus 6 pixels on each side; height is the tab control plus 6 above
  // and 42 below, which hold the check-box strip.
  EXPECT_EQ(client.right, tab.right - tab.left + 12);
  EXPECT_EQ(client.bottom, tab.bottom - tab.top + 48);
  // The threshold column of four pages is taller than the first tab, so the window grows.
  EXPECT_GT(client.bottom, before.bottom);
  const POINT o = window_->GetPageOrigin();
  const CSize area = window_->GetPageAreaSize(3);
  EXPECT_GE(tab.right, o.x + area.cx);
  EXPECT_GE(tab.bottom, o.y + area.cy);
  const RECT box = ChildRect(session_.control(dialog(), ids::kTranslucent));
  EXPECT_EQ(box.left, 10);
  // With the tab control's top at 6, this puts the box 1 pixel below the tab control's bottom
  // edge.
  EXPECT_EQ(box.top, tab.bottom - tab.top + 7);
  // The lens-file button shows only on the lens tab.
  EXPECT_FALSE(session_.isVisible(dialog(), ids::kReadLensData));
}

TEST_F(ParamWindow, TabsBeyondANarrowTabRowAreReachedByItsArrowsAndTheKeys) {
  open(1);
  const HWND tab = session_.control(dialog(), ids::kTab);
  // The tab control's only child is its scroll-arrow pair, shown because the row is too narrow for
  // all tabs.
  const auto& arrows = plat::findWindow(tab)->children;
  ASSERT_EQ(arrows.size(), 1u);
  ASSERT_TRUE(::IsWindowVisible(arrows.front()));
  RECT row{}, pair{};
  ::GetWindowRect(tab, &row);
  ::GetWindowRect(arrows.front(), &pair);
  // The last tab lies past the arrows until they scroll the row to its end.
  const int last = tabCount() - 1;
  RECT therm{};
  ::SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(last), reinterpret_cast<LPARAM>(&therm));
  // TCM_GETITEMRECT gives coordinates relative to the tab control, so adding row.left compares the
  // last tab with the arrows on screen.
  EXPECT_GT(row.left + therm.right, pair.left);
  // Each click on the arrows' right half scrolls the row on, and last clicks are enough to bring
  // the last tab fully into view.
  for (int i = 0; i < last; ++i) session_.mouseClick(POINT{pair.right - 4, (pair.top + pair.bottom) / 2});
  ::SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(last), reinterpret_cast<LPARAM>(&therm));
  EXPECT_LE(row.left + therm.right, pair.left);
  // The scroll does not push the last tab past the row's start.
  EXPECT_GE(therm.left, 0);
  // Clicks the centre of the last tab, converted to screen coordinates by adding the row's origin.
  session_.mouseClick(
      POINT{row.left + (therm.left + therm.right) / 2, row.top + (therm.top + therm.bottom) / 2});
  const auto current = [&] { return static_cast<int>(::SendMessageW(tab, TCM_GETCURSEL, 0, 0)); };
  EXPECT_EQ(window_->GetTabKind(current()), CParamMainDlg::kKindTherm);
  EXPECT_TRUE(::IsWindowVisible(page(CParamMainDlg::kKindTherm)));
  // The key moves the selection from the therm tab to the lens tab, showing camera 1's lens page
  // and hiding the therm page.
  session_.key(VK_TAB, true, true);
  EXPECT_EQ(window_->GetTabKind(current()), CParamMainDlg::kKindLens);
  EXPECT_TRUE(::IsWindowVisible(page(CParamMainDlg::kKindLens, 1)));
  EXPECT_FALSE(::IsWindowVisible(page(CParamMainDlg::kKindTherm)));
  session_.key(VK_LEFT);
  EXPECT_EQ(window_->GetTabKind(current()), CParamMainDlg::kKindThresh);
}

TEST_F(ParamWindow, OpensAtItsDefaultPlaceThenWhereTheLastOneWasDeleted) {
  // Clearing the shared saved position makes the window open at its default place for the current
  // desktop.
  CParamMainDlg::SavedPosition() = {CParamMainDlg::kNoSavedPos, CParamMainDlg::kNoSavedPos};
  session_.setDesktopSize(1024, 768);
  open(1);
  RECT rect{};
  ::GetWindowRect(dialog(), &rect);
  // On a 1024 by 768 desktop the default corner is (680, 108); on 1920 by 1080 it is (880, 168).
  EXPECT_EQ(rect.left, 680);
  EXPECT_EQ(rect.top, 108);
  window_->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Deleting the moved window stores its corner, and the next window opens there instead of at the
  // default.
  window_.reset();
  open(1);
  ::GetWindowRect(dialog(), &rect);
  EXPECT_EQ(rect.left, 300);
  EXPECT_EQ(rect.top, 200);
  window_.reset();
  CParamMainDlg::SavedPosition() = {CParamMainDlg::kNoSavedPos, CParamMainDlg::kNoSavedPos};
  session_.setDesktopSize(1920, 1080);
  open(1);
  ::GetWindowRect(dialog(), &rect);
  EXPECT_EQ(rect.left, 880);
  EXPECT_EQ(rect.top, 168);
}

TEST_F(ParamWindow, ClosingIsARequestToTheHub) {
  open(1);
  // Enter neither closes the window nor sends a request to the hub.
  session_.enter();
  session_.runUntilIdle();
  EXPECT_TRUE(hub_.requests.empty());
  EXPECT_TRUE(::IsWindow(dialog()));
  // Another device closing leaves the window alone; its own asks the hub.
  throwEvent(EBC_DEV_CLOSING, reinterpret_cast<CTouchDevBase*>(&hub_), 255);
  session_.runUntilIdle();
  EXPECT_TRUE(hub_.requests.empty());
  throwEvent(EBC_DEV_CLOSING, device_.get(), 255);
  session_.runUntilIdle();
  EXPECT_EQ(hub_.requests, std::vector<UINT>{WM_HUB_CLOSE_PARAMETERS});
  // The window stays open after the request; closing it is left to the hub.
  EXPECT_TRUE(::IsWindow(dialog()));
  // Escape sends the same close request again instead of closing the window itself.
  session_.escape();
  session_.runUntilIdle();
  EXPECT_EQ(hub_.requests, (std::vector<UINT>{WM_HUB_CLOSE_PARAMETERS, WM_HUB_CLOSE_PARAMETERS}));
}

TEST_F(ParamWindow, TranslucentKeepsTheWindowOnTop) {
  open(1);
  // The window is layered from the start at alpha 255, so the box only changes its alpha and
  // top-most state.
  EXPECT_TRUE(::GetWindowLongW(dialog(), GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(plat::findWindow(dialog())->alpha, 255);
  session_.check(dialog(), ids::kTranslucent, true);
  EXPECT_TRUE(::GetWindowLongW(dialog(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(plat::findWindow(dialog())->alpha, CParamMainDlg::kTranslucentAlpha);
  session_.check(dialog(), ids::kTranslucent, false);
  EXPECT_FALSE(::GetWindowLongW(dialog(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(plat::findWindow(dialog())->alpha, 255);
}

}  // namespace
