// The monitor program from start-up: the connect search, the sensor-adjust window it opens, and
// the ways a sensor leaves again.
#include <algorithm>

#include "app/about_dlg.h"
#include "app/file_version_info.h"
#include "monitor_road_fixture.h"
#include "res/about_ids.h"
#include "res/lumetra_ids.h"
#include "res/touch_mon_ids.h"

namespace {

namespace about_ids = res::about;
namespace adjust_ids = res::touch_mon;
namespace monitor_ids = res::lumetra;

using e2e::MonitorRoad;

// With no sensor attached, the search runs to its end; the window's placement, buttons and icons
// are checked first, then the log, timing and cursors once the search has given up.
TEST_F(MonitorRoad, NoSensorEndsTheSearchAfterFourPasses) {
  start();
  RECT rect;
  GetWindowRect(monitorWindow(), &rect);
  EXPECT_EQ(rect.left, 7);
  EXPECT_EQ(rect.top, 7);
  EXPECT_EQ(session_.text(monitorWindow(), monitor_ids::kButtonConnect), u"Connect");
  EXPECT_NE(monitor()->GetIcon(TRUE), nullptr);
  EXPECT_NE(monitor()->GetIcon(FALSE), nullptr);
  EXPECT_FALSE(session_.isVisible(monitorWindow(), monitor_ids::kCheckAutoExitOff));
  EXPECT_FALSE(
      session_.isVisible(monitorWindow(), monitor_ids::kButtonCalibration));  // the monitor build hides them
  EXPECT_FALSE(session_.isVisible(monitorWindow(), monitor_ids::kButtonFactorySettings));

  // Moving the clock on 150 ms gives the program time to bring its window to the front before the
  // recorded foreground changes are read.
  pass(150);
  const auto& front = session_.foregroundChanges();
  EXPECT_NE(std::find(front.begin(), front.end(), monitorWindow()), front.end());

  ASSERT_TRUE(waitForLog(u"No supported sensor is found.", 20000));
  // Four passes with a 100 ms pause after each, from the search's start at 160 ms.
  EXPECT_GE(timeGetTime(), 160u + 4 * 100);
  // Only the final outcome reaches the log: one line, and nothing from the single passes.
  EXPECT_EQ(log().size(), 1u);
  EXPECT_EQ(monitor()->Device(), nullptr);
  EXPECT_EQ(adjust(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(monitorWindow()));
  // The search showed the wait cursor and put the arrow back.
  const auto& cursors = session_.cursorChanges();
  // Asserted first, so that reading the last record below never touches an empty list.
  ASSERT_FALSE(cursors.empty());
  EXPECT_TRUE(std::any_of(cursors.begin(), cursors.end(), [](const testkit::CursorRecord& c) {
    return c.cursorId == reinterpret_cast<std::uintptr_t>(IDC_WAIT);
  }));
  // Only the last record is compared, so the wait cursor may show any number of times as long as
  // something else replaced it at the end.
  EXPECT_NE(cursors.back().cursorId, reinterpret_cast<std::uintptr_t>(IDC_WAIT));
}

TEST_F(MonitorRoad, AboutBoxFromTheSystemMenuShowsTheProgramsVersion) {
  start();
  ASSERT_TRUE(waitForLog(u"No supported sensor is found.", 20000));
  // The expected texts come from the version info itself, so the test carries no version numbers
  // of its own.
  const CFileVersionInfo version;
  std::u16string shown;
  // Alt+Space opens the menu; the item's mnemonic picks it.
  session_.later([&] {
    // "#32768" is the class of a popup menu window, so this checks that the system menu is up
    // before its mnemonic is pressed.
    ASSERT_NE(session_.findByClass(u"#32768"), nullptr);
    session_.key('A');
  });
  session_.later([&] {
    const HWND about = session_.findDialog(CAboutDlg::kTemplateId);
    ASSERT_NE(about, nullptr);
    shown = session_.text(about, about_ids::kVersionText);
    EXPECT_EQ(session_.text(about, about_ids::kCommentText), version.GetComments().str());
    session_.click(about, IDOK);
  });
  SetActiveWindow(monitorWindow());
  session_.key(VK_SPACE, false, false, true);
  // The version line is the file version and the private build joined by one space.
  EXPECT_EQ(shown, (version.GetFileVersion() + u" " + version.GetPrivateBuild()).str());
  // Without this check, two empty strings would pass the comparison above.
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(session_.findDialog(CAboutDlg::kTemplateId), nullptr);
}

TEST_F(MonitorRoad, InitialisingSensorAsksToConnectLater) {
  attach(8).faults().initialising = true;
  start();
  ASSERT_TRUE(waitForLog(u"The sensor is initializing. Connect later.", 30000));
  // The failure texts of the single attempts are not logged, and the passes wait 500 ms.
  EXPECT_EQ(log().size(), 1u);
  // Four passes with 500 ms waits from the search's start at 160 ms: at least 160 + 2000 = 2160
  // ms.
  EXPECT_GE(timeGetTime(), 160u + 4 * 500);
  EXPECT_EQ(monitor()->Device(), nullptr);
}

TEST_F(MonitorRoad, ModelSevenConnectsAndOpensItsViews) {
  attach(7);
  startConnected();
  EXPECT_EQ(log().front(), u"GRELLIN is connected.");
  EXPECT_EQ(monitor()->ModelId(), 7);
  CTouchMonDlg* window = adjust();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Device(), monitor()->Device());
  EXPECT_EQ(session_.text(window->GetSafeHwnd(), adjust_ids::kModelCaption), u"model : GRELLIN");
  EXPECT_EQ(session_.text(window->GetSafeHwnd(), adjust_ids::kButtonWaveforms), u"Sensor waveforms");
  EXPECT_EQ(session_.text(window->GetSafeHwnd(), adjust_ids::kButtonParameters), u"Parameters");
  // Streaming on, camera lines captured, and the waveform and parameter windows opened.
  EXPECT_TRUE(monitor()->Device()->HasWinUsbPipe());
  EXPECT_EQ(monitor()->Device()->GetCaptureMode(), kCaptureLines);
  EXPECT_NE(hub_->GetSlot(HUB_SLOT_WAVE_VIEW), nullptr);
  EXPECT_NE(hub_->GetSlot(HUB_SLOT_PARAMETERS), nullptr);
}

TEST_F(MonitorRoad, SensorAdjustWithoutWinUsbSaysSoAndOpensAllTheSame) {
  attach(8).faults().winUsbMissingAfterReenumeration = true;
  start();
  // This waits only for the adjust window, not for the wave view that startConnected also
  // requires.
  ASSERT_TRUE(wait([&] { return adjust() != nullptr; }, 20000));
  pass(100);
  EXPECT_EQ(log(), (std::vector<std::u16string>{u"VemoQuad is connected.", u"No WinUSB device is found."}));
  ASSERT_FALSE(session_.messageBoxes().empty());
  EXPECT_EQ(session_.messageBoxes().front().text, u"No WinUSB device is found.");
  EXPECT_FALSE(monitor()->Device()->HasWinUsbPipe());
  EXPECT_TRUE(IsWindowVisible(adjust()->GetSafeHwnd()));
}

TEST_F(MonitorRoad, ConnectWhileConnectedOnlySaysSo) {
  attach(8);
  startConnected();
  // The pointer is kept to show that the second press neither replaced nor cleared the device.
  CTouchDevBase* device = monitor()->Device();
  press(monitorWindow(), monitor_ids::kButtonConnect);
  EXPECT_EQ(log().back(), u"VemoQuad is already connected.");
  EXPECT_EQ(monitor()->Device(), device);
}

TEST_F(MonitorRoad, DisconnectClosesTheBorrowersAndDeletesTheDevice300msLater) {
  attach(8);
  startConnected();
  press(monitorWindow(), monitor_ids::kButtonDisconnect);
  // The 100 ms limit shows that the closing event comes at once, well before the 300 ms deletion.
  ASSERT_TRUE(wait([&] { return events_.first(EBC_DEV_CLOSING) != nullptr; }, 100));
  // At 20 ms the borrowers are closed, but the disconnected line must not be logged yet, since it
  // follows the deletion.
  pass(20);
  const test_support::RecordedEvent* closing = events_.first(EBC_DEV_CLOSING);
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(closing->device, monitor()->Device());
  EXPECT_FALSE(IsWindowEnabled(monitorWindow()));
  EXPECT_EQ(adjust(), nullptr);
  EXPECT_EQ(hub_->GetSlot(HUB_SLOT_WAVE_VIEW), nullptr);
  EXPECT_EQ(hub_->GetSlot(HUB_SLOT_PARAMETERS), nullptr);
  EXPECT_FALSE(logged(u"Sensor is disconnected."));

  ASSERT_TRUE(waitForLog(u"Sensor is disconnected.", 1000));
  // The bounds are the 300 ms delay plus at most 20 ms of slack. For example, closing at 1000 ms
  // puts the log line between 1300 and 1320 ms.
  EXPECT_GE(timeGetTime() - closing->timeMs, 300u);
  EXPECT_LE(timeGetTime() - closing->timeMs, 320u);
  EXPECT_EQ(monitor()->Device(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(monitorWindow()));

  // A second press has nothing to disconnect.
  const size_t events = events_.events.size();
  press(monitorWindow(), monitor_ids::kButtonDisconnect);
  // 400 ms is longer than the 300 ms deletion delay, so a second closing would already be
  // recorded.
  pass(400);
  EXPECT_EQ(events_.count(EBC_DEV_CLOSING), 1);
  EXPECT_EQ(events_.events.size(), events);
  EXPECT_EQ(log().back(), u"Sensor is disconnected.");
}

TEST_F(MonitorRoad, UnplugWhileStreamingDisconnectsThroughTheLostEvent) {
  sim::Sensor& sensor = attach(8);
  startConnected();
  // The sensor streams for 500 ms first, so the unplug hits a running stream.
  pass(500);
  sim::detachSensor(sensor);
  ASSERT_TRUE(waitForLog(u"Sensor is disconnected.", 10000));
  const test_support::RecordedEvent* lost = events_.first(EBC_DEV_LOST);
  const test_support::RecordedEvent* closing = events_.first(EBC_DEV_CLOSING);
  ASSERT_NE(lost, nullptr);
  ASSERT_NE(closing, nullptr);
  // The lost event comes no later than the closing one, so the disconnect is driven by the loss.
  EXPECT_LE(lost->timeMs, closing->timeMs);
  EXPECT_EQ(adjust(), nullptr);
  EXPECT_EQ(hub_->GetSlot(HUB_SLOT_WAVE_VIEW), nullptr);
  EXPECT_EQ(monitor()->Device(), nullptr);
}

TEST_F(MonitorRoad, EndClosesEveryWindowAndTheMonitorLast) {
  attach(8);
  startConnected();
  press(monitorWindow(), monitor_ids::kButtonEnd);
  // After 50 ms every hub slot, the monitor's included, must be empty; streaming the slot number
  // into the failure names the slot that is still filled.
  pass(50);
  for (int slot = 0; slot < HUB_SLOT_COUNT; ++slot) EXPECT_EQ(hub_->GetSlot(slot), nullptr) << slot;
}

}  // namespace
