// The sensor unplugged while a window of the tools waits in a nested loop (a message box, a file
// dialog): the monitor window deletes the device meanwhile, so nothing may reach it when the loop
// returns, and the window stays usable until the hub closes it.
#include <fstream>
#include <string>

#include "param_window_support.h"
#include "tools/factory_settings_dlg.h"
#include "tools/param_calib_child_dlg.h"
#include "tools/param_main_dlg.h"
#include "tools/param_page.h"

namespace {

class DeviceLoss : public param_test::SensorFixture {
 protected:
  void TearDown() override {
    parameters_.reset();
    factory_.reset();
    SensorFixture::TearDown();
  }
  void openParameters(int model, int tab) {
    openDevice(model);
    parameters_ = std::make_unique<CParamMainDlg>(device_.get(), &hub_);
    ASSERT_TRUE(parameters_->Create(&hub_));
    session_.selectTab(parameters_->GetSafeHwnd(), CParamMainDlg::kTab, tab);
    session_.runUntilIdle();
  }
  void enter(HWND dialog, int id, std::u16string_view text) {
    ::SendMessageW(session_.control(dialog, id), EM_SETSEL, 0, -1);
    session_.type(dialog, id, text);
  }
  // The device is gone for good: no call holds it any more, and the sensor took nothing after
  // the unplug.
  void expectDeviceGone() {
    EXPECT_EQ(device_, nullptr);
    EXPECT_EQ(CDeviceCallHold::Count(), 0);
    EXPECT_TRUE(sent().empty());
  }

  std::unique_ptr<CParamMainDlg> parameters_;
  std::unique_ptr<CFactorySettingsDlg> factory_;
};

TEST_F(DeviceLoss, APageApplyRefusedInAMessageBoxReachesNoDeviceAfterIt) {
  struct Case {
    int tab;
    int kind;
    int edit;
    const char16_t* value;
    const char16_t* message;
    int apply = 1033;
  };
  const Case cases[] = {
      {0, CParamMainDlg::kKindCommon, 1044, u"9999", u"mlvl should be 50 - 300."},
      {1, CParamMainDlg::kKindCapture, 1008, u"9999", nullptr, 1023},
      // The scope page goes on to check the light-line record on the device after this box.
      {2, CParamMainDlg::kKindScope, 1047, u"9999", u"first should be 0 - 799."},
      {3, CParamMainDlg::kKindThresh, 1050, u"9", u"dlvl should be 50 - 1023."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    openParameters(8, c.tab);
    HWND page = parameters_->GetPage(c.kind, c.kind == CParamMainDlg::kKindCommon ? 0 : 1)->GetSafeHwnd();
    enter(page, c.edit, c.value);
    boxes_.clear();
    unplugInNextBox(IDOK);
    session_.click(page, c.apply);
    session_.runUntilIdle();
    ASSERT_EQ(boxes_.size(), 1u);
    if (c.message) {
      EXPECT_EQ(boxes_[0], c.message);
    }
    expectDeviceGone();
    // The window waits for the hub to close it; its pages refuse further work with a beep.
    EXPECT_EQ(hub_.requests.back(), static_cast<UINT>(WM_HUB_CLOSE_PARAMETERS));
    const std::size_t beeps = session_.beeps().size();
    session_.click(page, c.apply);
    EXPECT_EQ(session_.beeps().size(), beeps + 1);
    parameters_.reset();
    closeDevice();
  }
}

class LensFileLoss : public DeviceLoss {
 protected:
  std::u16string writeLensFile() {
    const auto path = session_.sandbox() / "lens.prm";
    std::ofstream out(path, std::ios::binary);
    out << "[Parameters]\r\n";
    for (const char* camera : {"r", "l", "c", "d"})
      for (const char* key : {"cp", "p_h", "phy0", "a[0]", "a[1]", "a[2]", "a[3]", "a[4]", "a[5]"})
        out << camera << key << "=0.5\r\n";
    return path.u16string();
  }
  std::u16string cpText(int camera) const {
    return session_.text(parameters_->GetPage(CParamMainDlg::kKindLens, camera)->GetSafeHwnd(), 1058);
  }
};

TEST_F(LensFileLoss, UnpluggedInTheFileDialogOrTheQuestionTheValuesAreNotApplied) {
  for (const bool inDialog : {true, false}) {
    SCOPED_TRACE(inDialog ? "file dialog" : "apply question");
    openParameters(8, 4);
    const std::u16string before = cpText(0);
    const std::u16string file = writeLensFile();
    boxes_.clear();
    if (inDialog) {
      unplugInNextFileDialog(file);
      session_.answerMessageBox(IDYES);
    } else {
      session_.answerFileDialog(file);
      unplugInNextBox(IDYES);
    }
    session_.click(parameters_->GetSafeHwnd(), CParamMainDlg::kReadLensData);
    session_.runUntilIdle();
    expectDeviceGone();
    for (int camera = 0; camera < 4; ++camera) {
      const auto* lens =
          static_cast<CParamCalibChildDlg*>(parameters_->GetPage(CParamMainDlg::kKindLens, camera));
      EXPECT_FALSE(lens->IsPending()) << camera;
    }
    EXPECT_EQ(cpText(0), before);  // the values the device had, not the file's
    parameters_.reset();
    closeDevice();
  }
}

TEST_F(DeviceLoss, FactorySettingsWriteNothingToADeviceLostWhileTheyAsk) {
  openDevice(4);
  factory_ = std::make_unique<CFactorySettingsDlg>(device_.get(), &hub_);
  ASSERT_TRUE(factory_->Create(&hub_));
  session_.runUntilIdle();
  HWND window = factory_->GetSafeHwnd();
  ::SetDlgItemTextW(window, CFactorySettingsDlg::kSerialEdit, u"123");
  sensor_->traffic().clear();
  unplugInNextBox(IDYES);
  session_.click(window, CFactorySettingsDlg::kWriteSerial);
  session_.runUntilIdle();
  EXPECT_EQ(boxes_, std::vector<std::u16string>{u"Write the serial number. \nOK ?"});
  expectDeviceGone();
  factory_.reset();
  closeDevice();
}

// The factory flash write asks inside the device's own code: the device is kept until that call
// returns and deleted right after.
TEST_F(DeviceLoss, TheFactoryFlashQuestionKeepsTheDeviceUntilTheWriteReturns) {
  openDevice(4);
  factory_ = std::make_unique<CFactorySettingsDlg>(device_.get(), &hub_);
  ASSERT_TRUE(factory_->Create(&hub_));
  session_.runUntilIdle();
  int holdsInTheBox = -1;
  plat::setMessageBoxAnswerer([&](const plat::MessageBoxRequest& box) -> std::optional<int> {
    if (device_) {
      unplug();
      holdsInTheBox = CDeviceCallHold::Count();
    }
    boxes_.push_back(box.text);
    return IDYES;
  });
  session_.click(factory_->GetSafeHwnd(), CFactorySettingsDlg::kWriteFactoryFlash);
  session_.runUntilIdle();
  ASSERT_FALSE(boxes_.empty());
  EXPECT_NE(boxes_[0].find(u"Flash memory will be updated"), std::u16string::npos);
  EXPECT_EQ(holdsInTheBox, 1);
  EXPECT_EQ(device_, nullptr);
  EXPECT_EQ(CDeviceCallHold::Count(), 0);
  factory_.reset();
  closeDevice();
}

}  // namespace
