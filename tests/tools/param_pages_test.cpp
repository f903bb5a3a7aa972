// The parameter pages inside the parameter window over simulated sensors: which rows each model
// shows, what Apply sends (the sensor's own record of packets) and what it refuses, and the
// reloads on the device's events.
#include <string>

#include "param_window_support.h"
#include "tools/param_main_dlg.h"
#include "tools/param_page.h"

namespace {

using param_test::ChildRect;

// Fixture that opens a parameter window over a simulated sensor of a given model, selects one tab,
// and offers helpers that read a page's handle, the device's stored values, the packets sent and
// the message boxes shown.
class ParamPages : public param_test::SensorFixture {
 protected:
  // The window is built over device_.get(), so it is destroyed first, before the base TearDown
  // closes the device.
  void TearDown() override {
    window_.reset();
    param_test::SensorFixture::TearDown();
  }
  // The fatal ASSERT_TRUE in this void helper returns only from open, not from the test.
  // runUntilIdle lets the tab switch's messages run before the test checks anything.
  void open(int model, int tab) {
    openDevice(model);
    window_ = std::make_unique<CParamMainDlg>(device_.get(), &hub_);
    ASSERT_TRUE(window_->Create(&hub_));
    session_.selectTab(window_->GetSafeHwnd(), CParamMainDlg::kTab, tab);
    session_.runUntilIdle();
  }
  // The camera defaults to 0, which is what the sensor-wide pages are asked for.
  HWND page(int kind, int camera = 0) const { return window_->GetPage(kind, camera)->GetSafeHwnd(); }
  // Reads the device object rather than the page, so a test can tell what Apply stored apart from
  // what an edit shows.
  int stored(int id, int camera) const {
    int value = -1;
    device_->GetParam(id, value, camera);
    return value;
  }
  // Command letters of the packets sent since the last clear.
  std::string letters() const {
    std::string out;
    // Byte 0 of each 8-byte packet is its command letter, appended in sending order, so "OPQ"
    // means three packets sent in that order.
    for (const auto& packet : sent()) out.push_back(static_cast<char>(packet[0]));
    return out;
  }
  // Every message box the session has recorded, in the order shown.
  std::vector<std::u16string> boxTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& box : session_.messageBoxes()) texts.push_back(box.text);
    return texts;
  }

  // Replaces an edit's text as a user does: select all, type.
  void enter(HWND dialog, int id, std::u16string_view text) {
    ::SendMessageW(session_.control(dialog, id), EM_SETSEL, 0, -1);
    // EM_SETSEL 0, -1 selects the whole text first, so the typed text replaces the old value
    // instead of being appended to it.
    session_.type(dialog, id, text);
  }
  // The digits and a minus sign are ASCII, so each char widens directly to char16_t, e.g. 100
  // becomes u"100".
  static std::u16string number(int value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
  }

  // Reset in TearDown, and by a test between two opens.
  std::unique_ptr<CParamMainDlg> window_;
};

// Apply button of the thresh, common and scope pages; the capture page uses 1023 instead.
constexpr int kApply = 1033;
// Tab indexes passed to selectTab.
constexpr int kCommonTab = 0, kCaptureTab = 1, kScopeTab = 2, kThreshTab = 3;

TEST_F(ParamPages, TouchSensitivityRowsFollowTheModelsAccessKinds) {
  // Model 3 keeps dlvl hidden (access 1): the next rows move up.
  open(3, kThreshTab);
  HWND p = page(CParamMainDlg::kKindThresh, 0);
  // Every control of the hidden first row stays hidden, not just disabled.
  EXPECT_FALSE(session_.isVisible(p, 1050));
  EXPECT_FALSE(session_.isVisible(p, 1051));
  EXPECT_FALSE(session_.isVisible(p, 1052));
  // The next row takes the first row's top of 32, and the one after it sits 28 lower at 60.
  EXPECT_EQ(ChildRect(session_.control(p, 1053)).top, 32);
  EXPECT_EQ(session_.text(p, 1055), u"dlvl_sh : 100 - 1023");
  EXPECT_EQ(ChildRect(session_.control(p, 1056)).top, 60);
  EXPECT_EQ(session_.text(p, 1058), u"hlvl : 100 - 300");
  // The edit shows camera 0's stored value as plain decimal text.
  EXPECT_EQ(session_.text(p, 1053), number(stored(EPRM_DLVL_SH, 0)));
  // Same order as TearDown: the window goes before the device it was built over, so the second
  // open starts clean.
  window_.reset();
  closeDevice();
  open(8, kThreshTab);
  // Model 8's page for camera 2 is captioned "R LOW".
  p = page(CParamMainDlg::kKindThresh, 2);
  EXPECT_EQ(session_.text(p, 1007), u"R LOW");
  // On this model the first row is shown, so it sits at 32 itself.
  EXPECT_EQ(ChildRect(session_.control(p, 1050)).top, 32);
  EXPECT_EQ(session_.text(p, 1052), u"dlvl : 50 - 1023");
  EXPECT_EQ(session_.text(p, 1058), u"hlvl : 100 - 500");
  EXPECT_TRUE(session_.isEnabled(p, 1051));
  EXPECT_FALSE(session_.isVisible(p, 1024));  // "Update Configuration File" never shows
}

TEST_F(ParamPages, TheConfigurationBoxSitsAboveTheBottomInEachPagesSize) {
  open(4, kCommonTab);
  struct Case {
    int kind;
    SIZE box;
  } cases[] = {{CParamMainDlg::kKindCommon, {160, 15}},
               {CParamMainDlg::kKindCapture, {60, 20}},
               {CParamMainDlg::kKindScope, {160, 15}},
               {CParamMainDlg::kKindThresh, {160, 15}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each kind's box is placed at left 84 and 23 units above the bottom of its own page's size;
    // only the capture page uses a narrower, taller box.
    const RECT box = ChildRect(session_.control(page(c.kind), 1024));
    EXPECT_EQ(box.left, 84);
    EXPECT_EQ(box.top, window_->GetPage(c.kind)->GetSize().cy - 23);
    EXPECT_EQ(box.right - box.left, c.box.cx);
    EXPECT_EQ(box.bottom - box.top, c.box.cy);
  }
}

TEST_F(ParamPages, OutOfRangeValuesAreRefusedEachWithItsMessageAndNothingIsSent) {
  open(8, kThreshTab);
  HWND p = page(CParamMainDlg::kKindThresh, 0);
  const std::u16string oldDlvl = session_.text(p, 1050);
  const std::u16string oldHlvl = session_.text(p, 1056);
  enter(p, 1050, u"40");
  // This row is valid, but one refused row stops the whole Apply.
  enter(p, 1053, u"500");  // valid, yet not sent either
  enter(p, 1056, u"501");
  session_.click(p, kApply);
  // Each out-of-range row gives its own message, in row order. The valid row in between adds none.
  EXPECT_EQ(boxTexts(),
            (std::vector<std::u16string>{u"dlvl should be 50 - 1023.", u"hlvl should be 100 - 500."}));
  // Refused edits go back to their old text, while the valid edit keeps what was typed.
  EXPECT_EQ(session_.text(p, 1050), oldDlvl);
  EXPECT_EQ(session_.text(p, 1053), u"500");
  EXPECT_EQ(session_.text(p, 1056), oldHlvl);
  EXPECT_TRUE(sent().empty());
  EXPECT_NE(stored(EPRM_DLVL_SH, 0), 500);
}

TEST_F(ParamPages, ApplySendsEveryShownRowOfTheCamera) {
  open(8, kThreshTab);
  HWND p = page(CParamMainDlg::kKindThresh, 1);
  enter(p, 1050, u"60");
  enter(p, 1053, u"700");
  enter(p, 1056, u"250");
  session_.click(p, kApply);
  EXPECT_TRUE(session_.messageBoxes().empty());
  // One packet per shown row, in row order.
  ASSERT_EQ(letters(), "OPQ");
  const int values[] = {60, 700, 250};
  const auto packets = sent();
  for (int row = 0; row < 3; ++row) {
    const auto& packet = packets[static_cast<std::size_t>(row)];
    // Byte 1 carries the camera's address, 2 for camera 1.
    EXPECT_EQ(packet[1], 2);  // camera 1's address
    // Bytes 2 and 3 hold the value low byte first, e.g. 700 = 0xBC | 0x02 << 8 = 188 + 512.
    EXPECT_EQ(packet[2] | packet[3] << 8, values[row]);
  }
  EXPECT_EQ(stored(EPRM_DLVL, 1), 60);
  EXPECT_EQ(stored(EPRM_HLVL, 1), 250);
  // Only camera 1's store changed; camera 0 keeps its own value.
  EXPECT_NE(stored(EPRM_DLVL, 0), 60);
}

TEST_F(ParamPages, TextThatIsNoNumberPutsEveryValueBack) {
  open(8, kThreshTab);
  HWND p = page(CParamMainDlg::kKindThresh, 0);
  const std::u16string oldDlvl = session_.text(p, 1050);
  const std::u16string oldDlvlSh = session_.text(p, 1053);
  enter(p, 1050, u"77");
  enter(p, 1053, u"abc");
  session_.click(p, kApply);
  // One box for the text that is no number. The valid 77 is put back as well.
  EXPECT_EQ(session_.messageBoxes().size(), 1u);
  EXPECT_EQ(session_.text(p, 1050), oldDlvl);
  EXPECT_EQ(session_.text(p, 1053), oldDlvlSh);
  EXPECT_TRUE(sent().empty());
}

TEST_F(ParamPages, PagesReloadOnParameterEventsForTheirCamera) {
  open(8, kThreshTab);
  ParamValue request;
  // Stores 99 on the device directly, so only a reload can bring it into the page.
  request.Set(99, EPRM_DLVL, 0);
  ASSERT_TRUE(device_->SetParam(request, 0));
  HWND camera0 = page(CParamMainDlg::kKindThresh, 0);
  // An event for camera 1 does not reload camera 0's page.
  throwEvent(EBC_PARAMS_UPDATED, device_.get(), 1);
  EXPECT_NE(session_.text(camera0, 1050), u"99");
  // An event from another source is ignored even for camera 0: the page checks the device as well
  // as the camera.
  throwEvent(EBC_PARAMS_UPDATED, reinterpret_cast<CTouchDevBase*>(&hub_), 0);
  EXPECT_NE(session_.text(camera0, 1050), u"99");
  // Only the matching device and camera reload the page.
  throwEvent(EBC_PARAMS_UPDATED, device_.get(), 0);
  EXPECT_EQ(session_.text(camera0, 1050), u"99");
  // The sensor-wide page reloads for any camera.
  request.Set(123, EPRM_MLVL, kCameraCommon);
  ASSERT_TRUE(device_->SetParam(request, 0));
  // Camera 3's event still reloads the common page, whose value was stored under kCameraCommon.
  throwEvent(EBC_PARAMS_UPDATED, device_.get(), 3);
  EXPECT_EQ(session_.text(page(CParamMainDlg::kKindCommon), 1044), u"123");
  // The Capture page also reloads when a view changed the camera's gain.
  request.Set(9, EPRM_GAIN, 2);
  ASSERT_TRUE(device_->SetParam(request, 0));
  // A camera-params-changed event for camera 2 reloads camera 2's capture page.
  throwEvent(EBC_CAM_PARAMS_CHANGED, device_.get(), 2);
  EXPECT_EQ(session_.text(page(CParamMainDlg::kKindCapture, 2), 1008), u"9");
}

TEST_F(ParamPages, CommonPageChecksMlvlFirstAndSendsToTheCommonAddress) {
  open(8, kCommonTab);
  HWND p = page(CParamMainDlg::kKindCommon);
  EXPECT_EQ(session_.text(p, 1049), u"capture interval: 8 - 100");
  EXPECT_EQ(session_.text(p, 1052), u"LED intensity:0(low) -2(high)");
  // The capture interval row is the top row at 16.
  EXPECT_EQ(ChildRect(session_.control(p, 1047)).top, 16);
  enter(p, 1047, u"5");
  enter(p, 1044, u"20");
  session_.click(p, kApply);
  // The mlvl message comes before the interval message, although the interval row sits above the
  // mlvl row.
  EXPECT_EQ(boxTexts(), (std::vector<std::u16string>{u"mlvl should be 50 - 300.",
                                                     u"capture interval should be 8 - 100."}));
  EXPECT_TRUE(sent().empty());
  enter(p, 1047, u"20");
  enter(p, 1044, u"120");
  enter(p, 1050, u"1");
  session_.click(p, kApply);
  // L, K, f: one packet per row, and every one goes to address 0.
  ASSERT_EQ(letters(), "LKf");
  for (const auto& packet : sent()) EXPECT_EQ(packet[1], 0);  // the common address
  EXPECT_EQ(stored(EPRM_INTERVAL, 0), 20);
  EXPECT_EQ(stored(EPRM_MLVL, 0), 120);
  EXPECT_EQ(stored(EPRM_LED_INTENSITY, 0), 1);
}

TEST_F(ParamPages, CapturePageShowsAndSendsTheEditRowsOnly) {
  // Every model keeps the invert rows hidden (access 1): four rows, 72 + 4 x 28 high.
  open(8, kCaptureTab);
  CParamPage* capture = window_->GetPage(CParamMainDlg::kKindCapture, 0);
  // 72 + 4 × 28 = 184 for the four shown rows.
  EXPECT_EQ(capture->GetSize(), CSize(290, 184));
  HWND p = capture->GetSafeHwnd();
  for (int box : {1020, 1021, 1022}) EXPECT_FALSE(session_.isVisible(p, box));
  EXPECT_EQ(session_.text(p, 1012), u"gain : 1 - 64");
  EXPECT_EQ(session_.text(p, 1016), u"integration :0 - 300");
  enter(p, 1008, u"65");
  // The capture page's own apply button.
  session_.click(p, 1023);
  EXPECT_EQ(boxTexts(), std::vector<std::u16string>{u"gain should be 1 - 64."});
  EXPECT_TRUE(sent().empty());
  enter(p, 1008, u"12");
  enter(p, 1010, u"-20");
  session_.click(p, 1023);
  // One packet per edit row, including the negative offset.
  ASSERT_EQ(letters(), "EFGH");
  EXPECT_EQ(stored(EPRM_GAIN, 0), 12);
  EXPECT_EQ(stored(EPRM_OFFSET, 0), -20);
}

TEST_F(ParamPages, ScopePageOfAThreePointModelHidesShift3AndPeakseg2) {
  open(1, kScopeTab);
  CParamPage* scope = window_->GetPage(CParamMainDlg::kKindScope, 0);
  // With shift3 and peakseg2 hidden, the page is 260 high.
  EXPECT_EQ(scope->GetSize(), CSize(290, 260));
  HWND p = scope->GetSafeHwnd();
  // Streaming the id names the failing control.
  for (int id : {1065, 1066, 1067, 1071, 1072, 1073}) EXPECT_FALSE(session_.isVisible(p, id)) << id;
  EXPECT_EQ(session_.text(p, 1061), u"shift1 : -100 - 100");
  // Row 1068 moves up into the place of the hidden rows: 32 + 6 × 28 = 200.
  EXPECT_EQ(ChildRect(session_.control(p, 1068)).top, 32 + 6 * 28);
  // A first above its max is refused; the peak record is still checked; nothing is sent.
  const std::u16string oldFirst = session_.text(p, 1047);
  // One above the maximum of 799.
  enter(p, 1047, u"800");
  session_.click(p, 1033);
  // Only first is refused; the other rows give no message.
  EXPECT_EQ(boxTexts(), std::vector<std::u16string>{u"first should be 0 - 799."});
  EXPECT_EQ(session_.text(p, 1047), oldFirst);
  EXPECT_TRUE(sent().empty());
  // Accepted: first and last, then the camera's light lines.
  enter(p, 1047, u"10");
  session_.click(p, 1033);
  const std::string sentLetters = letters();
  ASSERT_GE(sentLetters.size(), 3u);
  // M and N come first; the light lines' A follows somewhere after them.
  EXPECT_EQ(sentLetters.substr(0, 2), "MN");
  EXPECT_NE(sentLetters.find('A'), std::string::npos);
  EXPECT_EQ(stored(EPRM_FIRST, 0), 10);
}

TEST_F(ParamPages, ScopePageOfAFourPointModelRefusesAnInconsistentRecord) {
  open(2, kScopeTab);
  CParamPage* scope = window_->GetPage(CParamMainDlg::kKindScope, 1);
  // 56 higher than the three-point page's 260: two more rows of 28.
  EXPECT_EQ(scope->GetSize(), CSize(290, 316));
  HWND p = scope->GetSafeHwnd();
  EXPECT_TRUE(session_.isVisible(p, 1065));
  EXPECT_TRUE(session_.isVisible(p, 1071));
  const std::u16string oldPeakseg = session_.text(p, 1068);
  enter(p, 1068, u"10");
  enter(p, 1071, u"10");
  session_.click(p, 1033);
  // Each value is in range, but together they fail the peakseg check, and all of them are put
  // back.
  EXPECT_EQ(boxTexts(), std::vector<std::u16string>{u"Values of vpos, shift are peakseg inconsistent."});
  EXPECT_EQ(session_.text(p, 1068), oldPeakseg);
  EXPECT_TRUE(sent().empty());
  // A vpos out of its range gets the vpos message.
  enter(p, 1053, u"300");
  session_.click(p, 1033);
  // back(), because the session's box list still holds the earlier click's message.
  EXPECT_EQ(boxTexts().back(), u"vpos should be 1 - 254.");
  EXPECT_TRUE(sent().empty());
}

}  // namespace
