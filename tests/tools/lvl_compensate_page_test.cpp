// The level-tracking page, which no model's tab list holds, in a parameter window whose list does:
// opened through the hub, placed and sized as its kind is, its one bound box and the controls
// that do nothing.
#include "app/hub_factory.h"
#include "app/main_dlg.h"
#include "param_window_support.h"
#include "tools/lvl_compensate_child_dlg.h"

namespace {

namespace ids = res::lvl_compensate;

// A parameter window with the Common tab and a level-tracking tab.
class LevelTrackingWindow : public CParamMainDlg {
 public:
  static constexpr int kTabs[] = {kKindCommon, kKindLevelTracking, kKindNone};
  // kKindNone ends the list, so the window builds two tabs, Common at index 0 and level tracking
  // at index 1, as GetTabCount later shows.
  LevelTrackingWindow(CTouchDevBase* device, CWnd* parent) : CParamMainDlg(device, parent) {
    // Set in the constructor, so the list is in place before the hub calls Create on the window.
    SetTabKinds(kTabs);
  }
};

class LevelTrackingPage : public param_test::SensorFixture {
 protected:
  void SetUp() override {
    SensorFixture::SetUp();
    // Registered before open posts WM_HUB_OPEN_PARAMETERS, so the hub builds a LevelTrackingWindow
    // in the parameters slot.
    SetHubWindowFactory(HUB_SLOT_PARAMETERS, MakeHubWindowFactory<LevelTrackingWindow>());
  }
  void TearDown() override {
    // The hub and its windows go first, while the factories are still registered; the base
    // teardown runs last, the reverse of SetUp.
    mainHub_.reset();
    ResetHubWindowFactories();
    SensorFixture::TearDown();
  }
  // Opens a model-4 device, makes the hub and posts the open message with the device pointer as
  // WPARAM. It runs until idle so the posted message is handled, then selects tab 1, the
  // level-tracking page.
  void open() {
    openDevice(4);
    mainHub_ = std::make_unique<CMainDlg>();
    mainHub_->Create(CMainDlg::IDD, nullptr);
    SetThrowerPostTarget(mainHub_.get());
    mainHub_->PostMessage(WM_HUB_OPEN_PARAMETERS, reinterpret_cast<WPARAM>(device_.get()), 0);
    session_.runUntilIdle();
    ASSERT_NE(window(), nullptr);
    window()->BringWindowToTop();
    session_.selectTab(window()->GetSafeHwnd(), CParamMainDlg::kTab, 1);
    session_.runUntilIdle();
    // Cleared after opening, so sent() holds only what the test's own clicks send.
    sensor_->traffic().clear();
  }
  CParamMainDlg* window() const {
    // A null result, from an empty slot or another window type, is what the ASSERT_NE in open
    // catches.
    return dynamic_cast<CParamMainDlg*>(mainHub_->GetSlot(HUB_SLOT_PARAMETERS));
  }
  CLvlCompensateChildDlg* page() const {
    // The static_cast takes it as given that the level-tracking kind's page is a
    // CLvlCompensateChildDlg.
    return static_cast<CLvlCompensateChildDlg*>(window()->GetPage(CParamMainDlg::kKindLevelTracking));
  }
  HWND pageHwnd() const { return page()->GetSafeHwnd(); }

  std::unique_ptr<CMainDlg> mainHub_;
};

TEST_F(LevelTrackingPage, ItsTabShowsThePageInItsOwnSizeAtThePageOrigin) {
  open();
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(window()->GetTabCount(), 2);
  EXPECT_TRUE(page()->IsWindowVisible());
  EXPECT_FALSE(window()->GetPage(CParamMainDlg::kKindCommon)->IsWindowVisible());
  EXPECT_EQ(window()->GetPageAreaSize(1), CSize(300, 220));
  const RECT placed = param_test::ChildRect(pageHwnd());
  EXPECT_EQ(placed.left, window()->GetPageOrigin().x);
  EXPECT_EQ(placed.top, window()->GetPageOrigin().y);
  EXPECT_EQ(placed.right - placed.left, 300);
  EXPECT_EQ(placed.bottom - placed.top, 220);
  EXPECT_EQ(session_.text(pageHwnd(), ids::kEnable), u"Level tracking enabled");
}

TEST_F(LevelTrackingPage, TheEnableBoxOnlyReportsItsStateAndTheOtherControlsDoNothing) {
  open();
  // Each click flips the box and shows a box naming the new state: starting TRUE, the first click
  // gives FALSE and the second TRUE again.
  EXPECT_TRUE(session_.isChecked(pageHwnd(), ids::kEnable));  // TRUE from the start
  session_.click(pageHwnd(), ids::kEnable);
  session_.click(pageHwnd(), ids::kEnable);
  ASSERT_EQ(session_.messageBoxes().size(), 2u);
  EXPECT_EQ(session_.messageBoxes()[0].text, u"b_mLvlEnable == FALSE");
  EXPECT_EQ(session_.messageBoxes()[1].text, u"b_mLvlEnable == TRUE");
  // None of these three adds a message box or sends anything to the sensor.
  for (int id : {ids::kApply, ids::kFastMode, ids::kUnconditional}) session_.click(pageHwnd(), id);
  session_.runUntilIdle();
  EXPECT_EQ(session_.messageBoxes().size(), 2u);
  EXPECT_TRUE(sent().empty());
  // A reload from the device writes the page's own value back into the box.
  page()->b_mLvlEnable = FALSE;
  // An update for the page's own device copies b_mLvlEnable into the box, here unchecking it.
  throwEvent(EBC_PARAMS_UPDATED, device_.get(), 1);
  EXPECT_FALSE(session_.isChecked(pageHwnd(), ids::kEnable));
  page()->b_mLvlEnable = TRUE;
  // An update with a null device is ignored, so the box stays unchecked although the member is now
  // TRUE.
  throwEvent(EBC_PARAMS_UPDATED, nullptr, 1);  // not its device
  EXPECT_FALSE(session_.isChecked(pageHwnd(), ids::kEnable));
}

TEST_F(LevelTrackingPage, WithoutADeviceItsLayoutOnlyBeeps) {
  // Built without a device and created straight under the hub, outside any parameter window.
  CLvlCompensateChildDlg page(nullptr, &hub_);
  const size_t before = session_.beeps().size();
  ASSERT_TRUE(page.Create(0, 0, &hub_));
  const auto beeps = session_.beeps();
  ASSERT_EQ(beeps.size(), before + 1);
  EXPECT_EQ(beeps.back().frequency, 19000u);
  EXPECT_EQ(beeps.back().durationMs, 1u);
}

}  // namespace
