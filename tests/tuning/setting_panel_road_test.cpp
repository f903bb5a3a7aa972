// The calibration panel over a streaming simulated sensor, a finger touching the marks of the
// screen it opens: precise and basic calibrations that take out the screen's shear and shift,
// kept, retried and cancelled; the flash write and its answers; and the sensor unplugged while
// the screen is up, while the flash question is up and while the flash write waits.
#include <algorithm>
#include <array>

#include "cal_panel_road.h"
#include "support/cal_screen_rig.h"
#include "win/message_box.h"

namespace {

using cal_test::SameCalibration;
using cal_test::SensorCalibration;
using Packet = std::array<std::uint8_t, 8>;
namespace ids = res::setting_panel;

constexpr std::u16string_view kFlashAsk =
    u"Flash memory will be updated with current parameter values.\nConitnue? \n\nUpdating takes a few "
    u"seconds.\nDon't unplug the USB cable during the updating.";
constexpr std::u16string_view kFlashDone = u"Flash memory updated successfully.";
constexpr std::u16string_view kFlashFailed = u"Failed to update the Flash memory.";
constexpr std::u16string_view kDisconnected = u"Sensor is disconnected.";

// Places between and beyond the marks, across the whole screen.
constexpr sim::ScreenPoint kProbes[] = {{300, 200},  {960, 540}, {1700, 880},
                                        {120, 1000}, {1800, 90}, {700, 760}};

class SettingPanelRoad : public cal_test::PanelRoad {
 protected:
  void SetUp() override {
    writeSettings("");
    connect(4);
    ASSERT_FALSE(HasFatalFailure());
    openPanel();
  }
  int worstMouseError() {
    int worst = 0;
    for (const sim::ScreenPoint& p : kProbes) {
      const std::optional<CPoint> mouse = mouseFor(p);
      if (!mouse) return 1 << 20;
      worst = std::max(
          {worst, std::abs(mouse->x - static_cast<int>(p.x)), std::abs(mouse->y - static_cast<int>(p.y))});
    }
    return worst;
  }
  int calibrationPackets() const {
    const auto packets = sensor_->traffic().sentPackets();
    return static_cast<int>(std::count_if(packets.begin(), packets.end(),
                                          [](const Packet& p) { return p[0] >= '\\' && p[0] <= 'c'; }));
  }
  int flashCommands(std::uint8_t page) const {
    const auto packets = sensor_->traffic().sentPackets();
    return static_cast<int>(std::count(packets.begin(), packets.end(), Packet{3, page}));
  }
  std::vector<std::u16string> boxTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& box : session_.messageBoxes()) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(SettingPanelRoad, PreciseCalibrationTakesOutTheScreensShearAndShift) {
  // Before: the sensor's own calibration puts the mouse far from the finger.
  device()->SetMouseOutput(1);
  EXPECT_GT(worstMouseError(), 100);
  device()->SetMouseOutput(0);
  const CalibrationData before = SensorCalibration(*sensor_);

  startCalibration(ids::kPreciseCalibration);
  EXPECT_FALSE(panel()->IsWindowEnabled());
  EXPECT_EQ(device()->GetCaptureMode(), kCaptureLines);
  ASSERT_EQ(screen()->Marks().GetSize(), 25);
  sensor_->traffic().clear();
  ASSERT_TRUE(touchShownMark());
  // A finger back on the mark just taken is not taken for the next one.
  const POINT first = screen()->Marks()[0];
  const POINT second = screen()->Marks()[1];
  EXPECT_FALSE(
      touchShownMark({static_cast<double>(first.x - second.x), static_cast<double>(first.y - second.y)}));
  EXPECT_EQ(screen()->TakenCount(), 1);
  ASSERT_TRUE(takeAllMarks());
  ASSERT_EQ(screen()->Stage(), CCalScreenDlg::kStageTrying);
  // The three parts went to the sensor, and its mouse now follows the finger.
  EXPECT_GT(calibrationPackets(), 25);
  EXPECT_TRUE(SameCalibration(SensorCalibration(*sensor_), deviceRecord()));
  const int worst = worstMouseError();
  EXPECT_LE(worst, 3);
  RecordProperty("worst_mouse_error_px", worst);

  holdKey('Y');
  ASSERT_TRUE(wait([&] { return screen() == nullptr; }, 1000));
  EXPECT_TRUE(panel()->IsWindowEnabled());
  EXPECT_EQ(device()->GetCaptureMode(), kCaptureIdle);
  EXPECT_EQ(device()->GetMouseOutput(), 0);
  EXPECT_FALSE(SameCalibration(SensorCalibration(*sensor_), before));
  EXPECT_TRUE(SameCalibration(SensorCalibration(*sensor_), deviceRecord()));
}

TEST_F(SettingPanelRoad, BasicCalibrationRetriedThenCancelledLeavesTheOldTables) {
  const CalibrationData before = SensorCalibration(*sensor_);
  startCalibration(ids::kBasicCalibration);
  ASSERT_EQ(screen()->Marks().GetSize(), 4);
  // A second click while the screen is up does nothing.
  CCalScreenDlg* first = screen();
  press(panel()->GetSafeHwnd(), ids::kBasicCalibration);
  panel()->OnBnClickedBasicCalibration();
  EXPECT_EQ(screen(), first);

  ASSERT_TRUE(takeAllMarks());
  ASSERT_EQ(screen()->Stage(), CCalScreenDlg::kStageTrying);
  EXPECT_LE(worstMouseError(), 3);
  // R: the old tables back in the sensor, and the marks again.
  holdKey('R');
  EXPECT_TRUE(SameCalibration(SensorCalibration(*sensor_), before));
  ASSERT_EQ(screen()->Stage(), CCalScreenDlg::kStageSampling);
  pass(700);
  ASSERT_TRUE(takeAllMarks());
  ASSERT_EQ(screen()->Stage(), CCalScreenDlg::kStageTrying);
  EXPECT_FALSE(SameCalibration(SensorCalibration(*sensor_), before));
  // Esc: the old tables back, and the screen gone.
  holdKey(VK_ESCAPE);
  ASSERT_TRUE(wait([&] { return screen() == nullptr; }, 1000));
  EXPECT_TRUE(SameCalibration(SensorCalibration(*sensor_), before));
  EXPECT_TRUE(SameCalibration(deviceRecord(), before));
  EXPECT_TRUE(panel()->IsWindowEnabled());
}

TEST_F(SettingPanelRoad, FlashWriteReportsWhatTheSensorSays) {
  const struct {
    const char* name;
    int answer;
    bool stuck;
    int commands;
    std::vector<std::u16string_view> boxes;
  } cases[] = {
      {"written", IDYES, false, 1, {kFlashAsk, kFlashDone}},
      {"status stuck", IDYES, true, 1, {kFlashAsk, kFlashFailed}},
      {"not wanted", IDNO, false, 0, {kFlashAsk}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sensor_->faults().flashStuck = c.stuck;
    sensor_->traffic().clear();
    const size_t boxesBefore = session_.messageBoxes().size();
    session_.answerMessageBox(c.answer);
    press(panel()->GetSafeHwnd(), ids::kWriteToFlash);
    pass(100);
    EXPECT_EQ(flashCommands(1), c.commands);
    // Nothing else but the status query after the wait.
    EXPECT_EQ(sensor_->traffic().sentPackets().size(), static_cast<size_t>(2 * c.commands));
    ASSERT_EQ(session_.messageBoxes().size() - boxesBefore, c.boxes.size());
    for (size_t k = 0; k < c.boxes.size(); ++k)
      EXPECT_EQ(session_.messageBoxes()[boxesBefore + k].text, c.boxes[k]);
    const auto& ask = session_.messageBoxes()[boxesBefore];
    EXPECT_EQ(ask.icon, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(ask.buttons, static_cast<UINT>(MB_YESNO));
    if (c.boxes.size() > 1) {
      EXPECT_EQ(session_.messageBoxes().back().icon,
                static_cast<UINT>(c.stuck ? MB_ICONERROR : MB_ICONINFORMATION));
    }
  }
}

TEST_F(SettingPanelRoad, UnplugDuringTheScreenClosesItWithoutSendingAndIsReported) {
  startCalibration(ids::kPreciseCalibration);
  ASSERT_TRUE(touchShownMark());
  ASSERT_TRUE(touchShownMark());
  sensor_->traffic().clear();
  sensor_->faults().unplugged = true;
  ASSERT_TRUE(wait([&] { return logged(kDisconnected); }, 5000));
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(monitor()->Device(), nullptr);
  EXPECT_EQ(calibrationPackets(), 0);
  EXPECT_GE(session_.cursorChanges().back().showCount, 0);
  pass(1000);
}

TEST_F(SettingPanelRoad, UnplugDuringTheQuestionOfTheScreenLeavesNothingBehind) {
  startCalibration(ids::kBasicCalibration);
  ASSERT_TRUE(takeAllMarks());
  ASSERT_EQ(screen()->Stage(), CCalScreenDlg::kStageTrying);
  sensor_->traffic().clear();
  sensor_->faults().unplugged = true;
  ASSERT_TRUE(wait([&] { return logged(kDisconnected); }, 5000));
  EXPECT_EQ(panel(), nullptr);
  EXPECT_TRUE(sensor_->traffic().sentPackets().empty());
  EXPECT_GE(session_.cursorChanges().back().showCount, 0);
}

TEST_F(SettingPanelRoad, UnplugWhileTheFlashWriteWaitsIsReportedAsAFailure) {
  session_.answerMessageBox(IDYES);
  sensor_->traffic().clear();
  // The sensor goes a second into the flash command's own wait, where nothing is dispatched.
  sensor_->faults().unplugAtUs = plat::clock().now() + plat::millis(1000);
  press(panel()->GetSafeHwnd(), ids::kWriteToFlash);
  ASSERT_TRUE(wait([&] { return logged(kDisconnected); }, 15000));
  EXPECT_EQ(boxTexts(),
            (std::vector<std::u16string>{std::u16string(kFlashAsk), std::u16string(kFlashFailed)}));
  EXPECT_EQ(session_.messageBoxes().back().icon, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(flashCommands(1), 1);
  EXPECT_EQ(panel(), nullptr);
}

TEST_F(SettingPanelRoad, UnplugWhileTheFlashQuestionIsUpWritesNothing) {
  bool asked = false;
  plat::setMessageBoxAnswerer([&](const plat::MessageBoxRequest& box) -> std::optional<int> {
    if (asked) {
      EXPECT_EQ(box.text, kFlashFailed);
      EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
      return IDOK;
    }
    asked = true;
    // The user pulls the plug and only then answers; the device is gone meanwhile.
    sensor_->faults().unplugged = true;
    EXPECT_TRUE(wait([&] { return logged(kDisconnected); }, 5000));
    EXPECT_EQ(box.text, kFlashAsk);
    return IDYES;
  });
  sensor_->traffic().clear();
  press(panel()->GetSafeHwnd(), ids::kWriteToFlash);
  pass(100);
  EXPECT_TRUE(asked);
  EXPECT_EQ(flashCommands(1), 0);
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(monitor()->Device(), nullptr);
}

TEST_F(SettingPanelRoad, OpensBelowTheTopLeftThenWhereTheLastOneWas) {
  CRect r;
  panel()->GetWindowRect(&r);
  // (1080 - 300) / 4 from the top of the desktop.
  EXPECT_EQ(r.TopLeft(), CPoint(300, 195));
  EXPECT_EQ(session_.text(panel()->GetSafeHwnd(), ids::kWriteToFlash),
            u"Writing the calibration data to flash");
  panel()->SetWindowPos(nullptr, 500, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The close box goes through the hub, which deletes the panel.
  panel()->PostMessage(WM_CLOSE);
  ASSERT_TRUE(wait([&] { return panel() == nullptr; }, 1000));
  openPanel();
  panel()->GetWindowRect(&r);
  EXPECT_EQ(r.TopLeft(), CPoint(500, 400));
}

TEST_F(SettingPanelRoad, ClosesWhenItsOwnSensorIsDisconnectedOnly) {
  cal_test::Thrower other;
  BroadcastEvent record;
  record.device = reinterpret_cast<CTouchDevBase*>(&record);
  other.Throw(EBC_DEV_CLOSING, &record);
  pass(100);
  ASSERT_NE(panel(), nullptr);
  monitor()->OnBnClickedDisconnect();
  ASSERT_TRUE(wait([&] { return panel() == nullptr; }, 1000));
  EXPECT_TRUE(wait([&] { return logged(kDisconnected); }, 1000));
}

}  // namespace
