// The factory-settings window over a simulated sensor: the serial number it shows and writes (as
// the sensor receives it), the flash writes and their answers, the refusals, where it opens, and
// its closing through the hub when its device goes.
#include "tools/factory_settings_dlg.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/hub_factory.h"
#include "app/main_dlg.h"
#include "param_window_support.h"
#include "res/factory_settings_ids.h"
#include "win/message_box.h"

namespace {

namespace ids = res::factory_settings;

using Packet = std::array<std::uint8_t, 8>;

// These texts are compared exactly with the message boxes the window shows, so any change to the
// window's wording must also be made here.
constexpr std::u16string_view kBadSerial = u"Serial number should be a numeric characters in 1 to 12 digits.";
constexpr std::u16string_view kWriteSerialAsk = u"Write the serial number. \nOK ?";
constexpr std::u16string_view kFlashDone = u"Flash memory updated successfully.";
constexpr std::u16string_view kFlashFailed = u"Failed to update the Flash memory.";
constexpr std::u16string_view kSerialFlashFailed =
    u"Failed to write a new serial number to the Flash memory.";

class FactorySettings : public param_test::SensorFixture {
 protected:
  void SetUp() override {
    SensorFixture::SetUp();
    // The saved position is static state shared across tests; resetting it to the marker gives
    // every test a first opening.
    CFactorySettingsDlg::SavedPosition() = {CFactorySettingsDlg::kNoSavedPos,
                                            CFactorySettingsDlg::kNoSavedPos};
    openDevice(4);
  }
  void TearDown() override {
    window_.reset();
    SensorFixture::TearDown();
  }
  // Packets sent while the window opens are cleared, so sent() holds only what the test's clicks
  // cause.
  HWND open() {
    window_ = std::make_unique<CFactorySettingsDlg>(device_.get(), &hub_);
    EXPECT_TRUE(window_->Create(&hub_));
    session_.runUntilIdle();
    sensor_->traffic().clear();
    return window_->GetSafeHwnd();
  }
  // The edit is emptied first and the text is then typed, not set, so the edit's own limits apply;
  // the paste test shows typing stops at twelve digits.
  void enterSerial(std::u16string_view text) {
    ::SetDlgItemTextW(window_->GetSafeHwnd(), ids::kSerialEdit, u"");
    session_.type(window_->GetSafeHwnd(), ids::kSerialEdit, text);
  }
  std::vector<std::u16string> boxTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& box : session_.messageBoxes()) texts.push_back(box.text);
    return texts;
  }
  const testkit::MessageBoxRecord& lastBox() const { return session_.messageBoxes().back(); }
  // The position of the first packet that matches, or -1.
  static int find(const std::vector<Packet>& packets, const Packet& wanted, int from = 0) {
    // from lets a search start after an earlier hit, as when the mode-off packet is looked for
    // after the serial packet.
    for (int k = from; k < static_cast<int>(packets.size()); ++k)
      if (packets[static_cast<size_t>(k)] == wanted) return k;
    return -1;
  }
  // Matches the first byte only, whatever the other seven bytes hold.
  static int findCode(const std::vector<Packet>& packets, std::uint8_t code) {
    for (int k = 0; k < static_cast<int>(packets.size()); ++k)
      if (packets[static_cast<size_t>(k)][0] == code) return k;
    return -1;
  }

  std::unique_ptr<CFactorySettingsDlg> window_;
};

TEST_F(FactorySettings, SerialIsWrittenRightAlignedInBcdAndPageThreeFlashedWithoutAsking) {
  const HWND dialog = open();
  enterSerial(u"123");
  // The answer goes to the question; the second box only reports the flash result.
  session_.answerMessageBox(IDYES);
  session_.click(dialog, ids::kWriteSerial);

  ASSERT_EQ(session_.messageBoxes().size(), 2u);
  EXPECT_EQ(session_.messageBoxes()[0].text, kWriteSerialAsk);
  EXPECT_EQ(session_.messageBoxes()[0].buttons, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(session_.messageBoxes()[0].icon, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(lastBox().text, kFlashDone);
  EXPECT_EQ(lastBox().icon, static_cast<UINT>(MB_ICONINFORMATION));

  const auto packets = sent();
  const int serial = findCode(packets, 'k');
  ASSERT_GE(serial, 0);
  const Packet& k = packets[static_cast<size_t>(serial)];
  // "123" is right-aligned in six BCD bytes, two digits per byte: 000000000123 becomes 00 00 00 00
  // 01 23.
  EXPECT_TRUE(
      std::equal(k.begin() + 2, k.end(), std::array<std::uint8_t, 6>{0, 0, 0, 0, 0x01, 0x23}.begin()));
  // Inside the update-mode bracket, then the serial page is written.
  const int modeOn = find(packets, Packet{7, 1});
  const int modeOff = find(packets, Packet{7, 0}, serial);
  EXPECT_TRUE(modeOn >= 0 && modeOn < serial);
  EXPECT_GT(modeOff, serial);
  EXPECT_GT(find(packets, Packet{3, 3}, modeOff), modeOff);
  // Packet{3, 2} is what the factory flash sends first, as the FactoryFlash test shows; the serial
  // write must not send it.
  EXPECT_EQ(find(packets, Packet{3, 2}), -1);
  const auto bcd = sensor_->settings().serialBcd;
  EXPECT_EQ(bcd, (std::array<std::uint8_t, 6>{0, 0, 0, 0, 0x01, 0x23}));

  // The next window shows what the sensor now holds.
  window_.reset();
  const HWND again = open();
  // Twelve digits with leading zeros, read back from the sensor.
  EXPECT_EQ(session_.text(again, ids::kSerialEdit), u"000000000123");
}

TEST_F(FactorySettings, SerialShowsAllZerosWhenTheSensorDoesNotAnswer) {
  // The serial is written through the device without the window; the call must return 1.
  ASSERT_EQ(device_->WriteSerialNumber("5", 1, 0), 1);
  EXPECT_EQ(session_.text(open(), ids::kSerialEdit), u"000000000005");
  window_.reset();
  sensor_->faults().unanswered.insert('k');
  // With 'k' unanswered, the window shows twelve zeros rather than the 5 stored before.
  EXPECT_EQ(session_.text(open(), ids::kSerialEdit), u"000000000000");
}

TEST_F(FactorySettings, SerialRefusalsSendNothing) {
  const HWND dialog = open();
  size_t boxes = 0;
  for (const std::u16string_view text : {u"", u"12a4", u"A", u"-1", u" 12"}) {
    // The five texts have lengths 0, 4, 1, 2 and 3, so their lengths tell the cases apart in the
    // trace.
    SCOPED_TRACE(std::u16string(text).size());
    enterSerial(text);
    session_.click(dialog, ids::kWriteSerial);
    ASSERT_EQ(session_.messageBoxes().size(), ++boxes);
    EXPECT_EQ(lastBox().text, kBadSerial);
    EXPECT_EQ(lastBox().icon, static_cast<UINT>(MB_ICONERROR));
  }
  // Thirteen digits cannot be typed; put there another way they are refused all the same.
  ::SetDlgItemTextW(dialog, ids::kSerialEdit, u"1234567890123");
  session_.click(dialog, ids::kWriteSerial);
  EXPECT_EQ(lastBox().text, kBadSerial);
  // A "No" to the question stops as well.
  enterSerial(u"42");
  session_.answerMessageBox(IDNO);
  session_.click(dialog, ids::kWriteSerial);
  EXPECT_EQ(lastBox().text, kWriteSerialAsk);
  // Neither the refusals nor the "No" sent any packet since open().
  EXPECT_TRUE(sent().empty());
}

TEST_F(FactorySettings, SerialFlashStatusStuckGivesTheSerialFailure) {
  const HWND dialog = open();
  // With the flash status stuck, the serial still reaches the sensor's settings (twelve nines,
  // 0x99 in each byte), yet the window reports that writing the serial to the flash failed.
  sensor_->faults().flashStuck = true;
  enterSerial(u"999999999999");
  session_.answerMessageBox(IDYES);
  session_.click(dialog, ids::kWriteSerial);
  ASSERT_EQ(session_.messageBoxes().size(), 2u);
  EXPECT_EQ(lastBox().text, kSerialFlashFailed);
  EXPECT_EQ(lastBox().icon, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(sensor_->settings().serialBcd, (std::array<std::uint8_t, 6>{0x99, 0x99, 0x99, 0x99, 0x99, 0x99}));
}

TEST_F(FactorySettings, FactoryFlashAsksAndReportsItsStatus) {
  const HWND dialog = open();
  session_.answerMessageBox(IDNO);
  session_.click(dialog, ids::kWriteFactoryFlash);
  EXPECT_EQ(boxTexts().size(), 1u);
  // "No" gives one box and sends nothing.
  EXPECT_TRUE(sent().empty());

  session_.answerMessageBox(IDYES);
  session_.click(dialog, ids::kWriteFactoryFlash);
  EXPECT_EQ(lastBox().text, kFlashDone);
  // After the "Yes", Packet{3, 2} is the first packet sent.
  EXPECT_EQ(find(sent(), Packet{3, 2}), 0);

  sensor_->faults().flashStuck = true;
  session_.answerMessageBox(IDYES);
  session_.click(dialog, ids::kWriteFactoryFlash);
  EXPECT_EQ(lastBox().text, kFlashFailed);
  EXPECT_EQ(lastBox().icon, static_cast<UINT>(MB_ICONERROR));
  // Five boxes: one question for the "No", then a question and a result for each of the two "Yes"
  // runs.
  EXPECT_EQ(session_.messageBoxes().size(), 5u);
}

TEST_F(FactorySettings, PasteIsBlockedAndTypingStopsAtTwelve) {
  const HWND dialog = open();
  enterSerial(u"");
  session_.paste(dialog, ids::kSerialEdit, u"555");
  // The pasted digits do not reach the edit, so it stays empty.
  EXPECT_EQ(session_.text(dialog, ids::kSerialEdit), u"");
  enterSerial(u"1234567890123");
  EXPECT_EQ(session_.text(dialog, ids::kSerialEdit), u"123456789012");
}

TEST_F(FactorySettings, FirstOpeningUsesTheDesktopQuarterLaterOnesTheLastPlace) {
  session_.setDesktopSize(1600, 900);
  HWND dialog = open();
  RECT rect{};
  ::GetWindowRect(dialog, &rect);
  // On a 1600 x 900 desktop the first opening puts the left edge at 300 and the top at (900 - 300)
  // / 4 = 150.
  EXPECT_EQ(rect.left, 300);
  EXPECT_EQ(rect.top, (900 - 300) / 4);
  EXPECT_TRUE(::IsWindowVisible(dialog));
  // The window is moved and then destroyed; the next opening must appear at 410, 120.
  window_->SetWindowPos(nullptr, 410, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  window_.reset();
  dialog = open();
  ::GetWindowRect(dialog, &rect);
  EXPECT_EQ(rect.left, 410);
  EXPECT_EQ(rect.top, 120);
}

// The hub with the real window in slot 7.
class FactorySettingsInHub : public FactorySettings {
 protected:
  // The hub's factory-settings slot gets a factory that builds the real window, and the thrower
  // posts to the hub so events reach it inside its modal loop.
  void SetUp() override {
    FactorySettings::SetUp();
    SetHubWindowFactory(HUB_SLOT_FACTORY, MakeHubWindowFactory<CFactorySettingsDlg>());
    SetThrowerPostTarget(&hub);
  }
  void TearDown() override {
    SetThrowerPostTarget(nullptr);
    ResetHubWindowFactories();
    FactorySettings::TearDown();
  }
  // Each queued step runs inside the hub's modal loop after the step before it, and the last one
  // posts WM_HUB_END.
  void run(std::vector<std::function<void()>> steps) {
    for (auto& step : steps) session_.later(std::move(step));
    session_.later([this] { hub.PostMessage(WM_HUB_END); });
    hub.DoModal();
  }
  // The device pointer packed as the LPARAM that WM_HUB_OPEN_KIND carries.
  LPARAM device() const { return reinterpret_cast<LPARAM>(device_.get()); }

  CMainDlg hub;
};

TEST_F(FactorySettingsInHub, OpensByKindAndClosesWhenItsDeviceCloses) {
  run({
      [&] { hub.PostMessage(WM_HUB_OPEN_KIND, HUB_KIND_FACTORY_SETTINGS, device()); },
      [&] {
        ASSERT_NE(dynamic_cast<CFactorySettingsDlg*>(hub.GetSlot(HUB_SLOT_FACTORY)), nullptr);
        // Another device's closing leaves it alone.
        int other = 0;
        throwEvent(EBC_DEV_CLOSING, reinterpret_cast<CTouchDevBase*>(&other), 0);
      },
      [&] {
        ASSERT_NE(hub.GetSlot(HUB_SLOT_FACTORY), nullptr);
        throwEvent(EBC_DEV_CLOSING, device_.get(), 0);
      },
      [&] {
        EXPECT_EQ(hub.GetSlot(HUB_SLOT_FACTORY), nullptr);
        EXPECT_EQ(session_.findObject<CFactorySettingsDlg>(), nullptr);
        // The saved position is no longer the marker, so closing through the hub also stores the
        // window's place.
        EXPECT_NE(CFactorySettingsDlg::SavedPosition().x, CFactorySettingsDlg::kNoSavedPos);
      },
  });
}

}  // namespace
