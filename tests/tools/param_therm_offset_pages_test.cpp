// The therm and offset-correction pages inside the parameter window over simulated sensors.
#include <string>

#include "device/dev_record.h"
#include "device/dev_records.h"
#include "param_window_support.h"
#include "res/param_main_ids.h"
#include "res/param_offset_correction_ids.h"
#include "res/param_thermf_ids.h"
#include "sim/faults.h"
#include "tools/param_main_dlg.h"
#include "tools/param_offset_correction_child_dlg.h"
#include "tools/param_thermf_child_dlg.h"

namespace {

namespace offset = res::param_offset_correction;
namespace therm = res::param_thermf;

using param_test::ChildRect;

// Same window set-up as the other page tests, plus direct references to the device's therm and
// offset-correction records, so a test can change a record and then send the event that makes a
// page reread it.
class ThermAndOffsetPages : public param_test::SensorFixture {
 protected:
  void TearDown() override {
    window_.reset();
    param_test::SensorFixture::TearDown();
  }
  void open(int model, int tab) {
    openDevice(model);
    window_ = std::make_unique<CParamMainDlg>(device_.get(), &hub_);
    ASSERT_TRUE(window_->Create(&hub_));
    session_.selectTab(window_->GetSafeHwnd(), res::param_main::kTab, tab);
    session_.runUntilIdle();
  }
  HWND page(int kind, int camera = 0) const { return window_->GetPage(kind, camera)->GetSafeHwnd(); }
  // A mutable reference: writes to it reach the page only after a therm event.
  ThermRecord& therm() { return DevRecord<DevRecordTable::kThermRecord>(*device_); }
  const OffsetCorrection& correction(int camera) {
    return DevRecord<DevRecordTable::kOffsetCorrection0>(*device_, camera);
  }

  std::unique_ptr<CParamMainDlg> window_;
};

constexpr int kThermTab = 5;
constexpr int kOffsetCorrectionTab = 6;

TEST_F(ThermAndOffsetPages, ThermTextListsLBeforeRInSixteenths) {
  open(1, kThermTab);
  HWND p = page(CParamMainDlg::kKindTherm);
  // The read button sits 265 units left of the page's 290 right edge, at 25.
  EXPECT_EQ(ChildRect(session_.control(p, therm::kReadWork)).left, 290 - 265);
  // A therm change from the device rebuilds the text from its record.
  therm().thermType = 1;
  // Values are in sixteenths: cam[1] {16, 24} shows as L 1.00, 1.50, and cam[0] {40, 8} shows as R
  // 2.50, 0.50, so cam[1] is the one listed first as L.
  therm().cam[0] = {40, 8, 0, 0};
  therm().cam[1] = {16, 24, 0, 0};
  throwEvent(EBC_THERM_CHANGED, device_.get(), 255);
  session_.runUntilIdle();
  EXPECT_EQ(
      session_.text(p, therm::kText),
      u"ThermF Parameter\r\n- type : 1\r\n- L p1 = 1.00, p2 = 1.50\r\n- R p1 = 2.50, p2 = 0.50\r\n\r\n");
}

TEST_F(ThermAndOffsetPages, ThermWorkValuesFollowTheParameterTextOrSayTheReadFailed) {
  open(8, kThermTab);
  HWND p = page(CParamMainDlg::kKindTherm);
  const std::u16string parameters = session_.text(p, therm::kText);
  // rfind(x, 0) == 0 tests whether the text starts with x.
  EXPECT_EQ(parameters.rfind(u"ThermF Parameter\r\n", 0), 0u);
  EXPECT_NE(parameters.find(u"- L LOW p1 = "), std::u16string::npos);
  session_.click(p, therm::kReadWork);
  const std::u16string withWork = session_.text(p, therm::kText);
  // Reading the work values appends a section after the unchanged parameter text.
  EXPECT_EQ(withWork.rfind(parameters + u"ThermF work values in the device\r\n", 0), 0u);
  // The sensor stops answering 'o' packets. The failure line then replaces the earlier work
  // section instead of adding to it.
  sensor_->faults().unanswered.insert('o');
  session_.click(p, therm::kReadWork);
  EXPECT_EQ(session_.text(p, therm::kText), parameters + u"ThermF work in the device : read failed.");
}

TEST_F(ThermAndOffsetPages, EnableCorrectionSendsTypeTwoOrZeroAtOnce) {
  open(5, kOffsetCorrectionTab);
  HWND p = page(CParamMainDlg::kKindOffsetCorrection, 1);
  // On model 5 only the enable box is shown, with no apply button and no value edit.
  EXPECT_TRUE(session_.isVisible(p, offset::kEnable));
  EXPECT_FALSE(session_.isVisible(p, offset::kApply));
  EXPECT_FALSE(session_.isVisible(p, offset::kValueEdit));
  EXPECT_EQ(session_.isChecked(p, offset::kEnable), correction(1).offset_correct_type != 0);
  // Each toggle sends a 'q' packet at once, with no apply: type 2 when checked, 0 when unchecked.
  session_.check(p, offset::kEnable, true);
  session_.check(p, offset::kEnable, false);
  const auto packets = sent();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0][0], 'q');
  EXPECT_EQ(packets[0][1], 2);  // camera 1's address
  EXPECT_EQ(packets[0][2], 2);
  EXPECT_EQ(packets[1][2], 0);
  EXPECT_EQ(correction(1).offset_correct_type, 0);
  // A parameter reload puts the page's own state back into the box without reading the device.
  session_.check(p, offset::kEnable, true);
  ::SendMessageW(session_.control(p, offset::kEnable), BM_SETCHECK, BST_UNCHECKED, 0);
  // BM_SETCHECK sent directly produces no click notification, so the page still holds its checked
  // state, and the reload restores it.
  throwEvent(EBC_PARAMS_UPDATED, device_.get(), 1);
  EXPECT_TRUE(session_.isChecked(p, offset::kEnable));
}

}  // namespace
