// The camera-module viewer from start-up: the connect window's search, what it shows, the serial
// prompt and its three ways out, the settings the test window takes, and the ways the program ends.
#include <cstring>

#include "app/file_version_info.h"
#include "ccm_viewer_fixture.h"
#include "res/serial_num_input_ids.h"
#include "tools/serial_num_input_dlg.h"

namespace {

using e2e::CcmViewerRoad;
namespace conn = res::ccm_view_conn;
namespace prompt_ids = res::serial_num_input;
namespace test = res::all_line_view;

// With no sensor on the bench, the viewer must open disconnected, with the file version in its
// caption and a 508 by 150 client area. It must stay quiet through the first search, ignore Esc,
// and, once a model-8 module is plugged in, hand that same device to the test window and hide
// itself.
TEST_F(CcmViewerRoad, StartsDisconnectedFindsNothingQuietlyAndConnectsWhenASensorIsPlugged) {
  start();
  ASSERT_NE(viewer(), nullptr);
  EXPECT_EQ(hub_->GetSlot(HUB_SLOT_MONITOR), nullptr);
  WCHAR caption[80] = {};
  GetWindowTextW(viewerWindow(), caption, 80);
  // The caption is "CCM Viewer  ( ", with two spaces before the bracket, then the file version and
  // " )".
  EXPECT_EQ(std::u16string(caption), u"CCM Viewer  ( " + CFileVersionInfo().GetFileVersion().str() + u" )");
  RECT client{};
  GetClientRect(viewerWindow(), &client);
  // GetClientRect leaves out the border and caption, so 508 by 150 is the inside of the window
  // only.
  EXPECT_EQ(client.right, 508);
  EXPECT_EQ(client.bottom, 150);
  EXPECT_EQ(status(), u"Disconnected");
  EXPECT_FALSE(connectShown());

  // The first search, 500 ms after opening: nothing found, nothing said.
  pass(3000);
  EXPECT_EQ(viewer()->Device(), nullptr);
  EXPECT_EQ(status(), u"Disconnected");
  EXPECT_EQ(viewerMessage(), u"");
  EXPECT_FALSE(connectShown());
  EXPECT_TRUE(IsWindowEnabled(viewerWindow()));
  // Esc does nothing.
  SetForegroundWindow(viewerWindow());
  // Esc goes to the viewer while it is in front; the viewer must still fill its hub slot
  // afterwards.
  session_.escape();
  pass(100);
  EXPECT_NE(viewer(), nullptr);

  // Plugging a module in starts the connect; the test window opens and the viewer hides.
  attach(8);
  ASSERT_TRUE(wait([&] { return testWindow() != nullptr; }, 20000));
  ASSERT_NE(viewer()->Device(), nullptr);
  EXPECT_EQ(viewer()->Device()->GetSpec()->modelId, 8);
  EXPECT_EQ(testWindow()->Device(), viewer()->Device());
  EXPECT_EQ(status(), u"Connected");
  EXPECT_FALSE(IsWindowVisible(viewerWindow()));
  EXPECT_EQ(session_.findDialog(CSerialNumInputDlg::IDD), nullptr);  // serialNumberInput absent
  EXPECT_EQ(sensors_.back()->streamMode(), 1);
}

// The module comes back without its WinUSB device after re-enumerating. The viewer must show the
// failure, drop the device, open no test window and stay enabled.
TEST_F(CcmViewerRoad, AFailedSwitchToWinUsbIsReportedAndTheDeviceLetGo) {
  attach(4).faults().winUsbMissingAfterReenumeration = true;
  start();
  ASSERT_TRUE(wait([&] { return viewerMessage() == u"FAILED to connect a WinUSB device."; }, 30000));
  EXPECT_EQ(status(), u"Disconnected");
  EXPECT_EQ(viewer()->Device(), nullptr);
  EXPECT_EQ(testWindow(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(viewerWindow()));
  session_.captureToFile(viewerWindow(), testkit::Session::artifactDir() / "ccm_connect.png", true);
}

// Two closes are checked in order. The test window's WM_CLOSE brings back the viewer, disconnected
// and with exit flag 0. The viewer's WM_CLOSE then empties its slot within a second.
TEST_F(CcmViewerRoad, TheCloseBoxEndsTheProgram) {
  attach(4);
  startTesting();
  // Closing the test window shows the viewer with its Connect button.
  PostMessageW(testHwnd(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(waitForViewerAlone());
  EXPECT_TRUE(connectShown());
  EXPECT_EQ(status(), u"Disconnected");
  EXPECT_EQ(GetAllLineViewExitFlag(), 0);
  // The close box: the hub deletes the viewer and ends.
  PostMessageW(viewerWindow(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(wait([&] { return hub_->GetSlot(HUB_SLOT_CCM_VIEWER) == nullptr; }, 1000));
  // A further 10 ms passes before every slot from 0 to HUB_SLOT_COUNT is checked to be empty and
  // the hub window hidden.
  pass(10);
  for (int slot = 0; slot < HUB_SLOT_COUNT; ++slot) EXPECT_EQ(hub_->GetSlot(slot), nullptr) << slot;
  EXPECT_FALSE(IsWindowVisible(hub_->GetSafeHwnd()));
}

// Acts on the serial number dialog, found by its template id, once it shows.
class SerialPrompt : public CcmViewerRoad {
 protected:
  void whenPromptShows(std::function<void(HWND)> action) { whenDialogShows(CSerialNumInputDlg::IDD, action); }
};

// With serialNumberInput=1, the number typed at the prompt lands in the shared serial number, the
// test record and the window's serial text. Pass and Exit shows but stays disabled until a lit
// frame follows the defect check.
TEST_F(SerialPrompt, AnEnteredNumberPutsTheTestWindowIntoSerialMode) {
  writeSettings("serialNumberInput=1\n");
  attach(4);
  answerSerialPrompt(u"12345");
  startTesting();
  EXPECT_EQ(GetCcmSerialNumber().str(), u"12345");
  CAllLineViewDlg* window = testWindow();
  EXPECT_TRUE(window->IsSerialMode());
  EXPECT_EQ(window->GetTestRecord().Serial().str(), u"12345");
  EXPECT_EQ(session_.text(testHwnd(), test::kSerialText), u"CCM serial number: 12345");
  EXPECT_TRUE(session_.isVisible(testHwnd(), test::kPassAndExit));
  EXPECT_FALSE(session_.isEnabled(testHwnd(), test::kPassAndExit));
  // "NG and Exit" after the first 1D run, "Pass and Exit" after the first full lit frame.
  EXPECT_TRUE(session_.isEnabled(testHwnd(), test::kNgAndExit));
  // The defect check button may enable a little after the window reaches its lines mode, so the
  // wait allows up to 1000 ms before pressing it.
  ASSERT_TRUE(wait([&] { return session_.isEnabled(testHwnd(), test::kCheckVerticalLineDefect); }, 1000));
  ASSERT_TRUE(runTest(test::kCheckVerticalLineDefect));
  press(testHwnd(), test::k2DLedOnAdjusted);
  ASSERT_TRUE(wait([&] { return session_.isEnabled(testHwnd(), test::kPassAndExit); }, 10000));
  press(testHwnd(), test::kPassAndExit);
  ASSERT_TRUE(waitForViewerAlone());
  EXPECT_TRUE(connectShown());
  EXPECT_EQ(GetCcmSerialNumber().str(), u"");  // emptied with the test window
}

// Esc on the prompt aborts the connect. The viewer shows Connect, reads Disconnected and is still
// disconnecting; after 600 ms the device is gone and the sensor's capture mode is back to 0.
TEST_F(SerialPrompt, EscapeDisconnectsAndShowsTheConnectButton) {
  writeSettings("serialNumberInput=1\n");
  attach(4);
  whenPromptShows([&](HWND) { session_.escape(); });
  start();
  ASSERT_TRUE(wait([&] { return connectShown(); }, 30000));
  EXPECT_EQ(status(), u"Disconnected");
  EXPECT_EQ(testWindow(), nullptr);
  EXPECT_TRUE(viewer()->IsDisconnecting());
  pass(600);
  EXPECT_EQ(viewer()->Device(), nullptr);
  EXPECT_EQ(sensors_.back()->captureMode(), 0);
  // The Connect button connects again, and asks again.
  int prompts = 0;
  whenPromptShows([&](HWND prompt) {
    ++prompts;
    session_.type(prompt, prompt_ids::kEdit, u"777");
    session_.enter();
  });
  press(viewerWindow(), conn::kConnect);
  ASSERT_TRUE(wait([&] { return testWindow() != nullptr; }, 30000));
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(GetCcmSerialNumber().str(), u"777");
}

// The module unplugs while the prompt is open. The prompt must go, Connect must stay hidden and
// exactly one EBC_DEV_LOST must be thrown.
TEST_F(SerialPrompt, AModuleLostWhileAskingHidesTheConnectButton) {
  writeSettings("serialNumberInput=1\n");
  sim::Sensor& sensor = attach(4);
  whenPromptShows([&](HWND) { sensor.faults().unplugged = true; });
  start();
  ASSERT_TRUE(wait([&] { return events_.count(EBC_DEV_LOST) > 0; }, 30000));
  pass(1000);
  EXPECT_EQ(session_.findDialog(CSerialNumInputDlg::IDD), nullptr);
  EXPECT_FALSE(connectShown());
  EXPECT_EQ(status(), u"Disconnected");
  EXPECT_EQ(testWindow(), nullptr);
  EXPECT_EQ(viewer()->Device(), nullptr);
  EXPECT_EQ(events_.count(EBC_DEV_LOST), 1);
}

// Settings the viewer rejects must keep the test window shut and throw no EBC_VIEWER_OPENED.
// Camera 1's vpos is left as it was, and the message names the file that was read.
TEST_F(CcmViewerRoad, AScopeErrorKeepsTheTestWindowFromOpeningAndNamesTheFileItWasReadFrom) {
  // Either program's own settings file, whichever the application read.
  for (const char* file : {"Halvex.ini", "Tovanel.ini"}) {
    SCOPED_TRACE(file);
    restart();
    std::ofstream(session_.sandbox() / file) << "[CCM_VIEW]\nvpos=120\npeakseg=24\nshift1=25\n";
    const std::u16string path = plat::windowsPath(session_.sandbox() / file);
    // This overrides the Halvex.ini path set by the fixture, so each round reads the file it has
    // just written.
    _snwprintf_s(app_.m_szSettingsPath, _TRUNCATE, u"%s", path.c_str());
    sim::Sensor& sensor = attach(4);
    const auto vposBefore = sensor.settings().cameras[1].vpos;
    const int openedBefore = events_.count(EBC_VIEWER_OPENED);
    start();
    ASSERT_TRUE(wait([&] { return connectShown(); }, 30000));
    // The file name is plain ASCII, so widening it char by char gives the u16 text to compare.
    const std::u16string name(file, file + std::strlen(file));
    EXPECT_EQ(viewerMessage(),
              u"Found parameter error(s) in " + name + u" file.\r\nCheck vpos, shift, or peakseg settings.");
    EXPECT_EQ(testWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(viewerWindow()));
    EXPECT_EQ(events_.count(EBC_VIEWER_OPENED), openedBefore);
    EXPECT_EQ(sensor.settings().cameras[1].vpos, vposBefore);
  }
}

TEST_F(CcmViewerRoad, TheTestWindowAppliesTheSettingsToTheCameraTheyName) {
  // camera=2 on a four-camera sensor tests camera L; values outside the model's limits stay out.
  writeSettings("camera=2\ngain=30\ninteg_width=120\nvsmoother=400\nled_intensity=2\nvpos=118\n");
  sim::Sensor& sensor = attach(8);
  // A copy taken before start, so values the window must not change can be compared with what the
  // sensor had.
  const auto before = sensor.settings();
  startTesting();
  EXPECT_EQ(testWindow()->GetCamera(), 1);
  const sim::SensorSettings now = sensor.settings();
  EXPECT_EQ(now.cameras[1].gain, 30);
  EXPECT_EQ(now.cameras[1].integWidth, 120);
  // vsmoother=400 is refused and keeps its earlier value, while gain 30 and integ_width 120 are
  // taken.
  EXPECT_EQ(now.cameras[1].vsmoother, before.cameras[1].vsmoother);
  EXPECT_EQ(now.cameras[1].vpos, 118);
  EXPECT_EQ(now.ledIntensity, 2);
  // Only the named camera changes: camera 2's gain is the same as before.
  EXPECT_EQ(now.cameras[2].gain, before.cameras[2].gain);
  EXPECT_EQ(now.cameras[1].offsetCorrectType, 0);
}

}  // namespace
