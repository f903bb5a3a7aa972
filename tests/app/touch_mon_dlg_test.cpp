// The sensor-adjust window on its own: what it asks the hub for and when, its layouts, the touch
// text, and its flash and file buttons, over a simulated four-camera sensor.
#include "app/touch_mon_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/hub_messages.h"
#include "device/dev_record.h"
#include "device/events.h"
#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "plat/desktop.h"
#include "plat/device_bus.h"
#include "plat/message_queue.h"
#include "plat/window_tree.h"
#include "res/hub_ids.h"
#include "res/resources.h"
#include "res/touch_mon_ids.h"
#include "sim/attach.h"
#include "support/registered_broadcaster.h"
#include "testkit/session.h"
#include "win/dialog.h"
#include "win/message_box.h"

namespace {

namespace ids = res::touch_mon;

// One message the hub received, as the recorder saw it; the defaulted comparison lets a whole
// vector of requests be checked with EXPECT_EQ, order included.
struct HubRequest {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const HubRequest&) const = default;
};

// Stands in for the hub: records what the window posts to it.
class HubRecorder : public CDialog {
 public:
  HubRecorder() : CDialog(res::hub::kTemplate) {}
  // Messages from WM_HUB_OPEN_KIND through WM_HUB_CLOSE_ADJUST_DEBUG2 are recorded and answered
  // with 0, so they never reach the dialog's own handling. This relies on those ids being numbered
  // in one block. Everything else goes to CDialog, so the recorder still behaves as a dialog.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_HUB_OPEN_KIND && message <= WM_HUB_CLOSE_ADJUST_DEBUG2) {
      requests.push_back({message, wParam, lParam});
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  // Kept in arrival order; tests clear it just before the step whose requests they compare.
  std::vector<HubRequest> requests;
};

class Thrower : public CMsgThrower {};

// Counts only EBC_PARAMS_UPDATED events that name a sender; records with a null sender and all
// other events are ignored.
class EventCounter : public CMsgThrower {
 public:
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    if (eventNumber == EBC_PARAMS_UPDATED && record->sender != nullptr) ++paramsUpdated;
  }
  int paramsUpdated = 0;
};

class SensorAdjustWindow : public ::testing::Test {
 protected:
  // The order matters. The virtual bus comes before the sensor is attached. Resources are
  // installed before the hub template is created. The hub becomes the post target before any
  // window posts to it. The device is created and opened only after the sensor exists, and the
  // test stops unless Open reports a connection.
  void SetUp() override {
    plat::deviceBus().useVirtual();
    res::InstallResources(res::Program::Halvex);
    hub_.Create(res::hub::kTemplate, nullptr);
    SetThrowerPostTarget(&hub_);
    sensor_ = sim::attachSensor(sim::SensorConfig{});
    device_ = CreateTouchDevice(8);
    ASSERT_EQ(device_->Open(), kOpenConnected);
  }
  // Teardown runs in reverse. The window goes first, so its destructor still sees the device and
  // posts its close requests to the hub. The post target is cleared only after the device is gone,
  // and the sensor is detached last.
  void TearDown() override {
    window_.reset();
    device_.reset();
    SetThrowerPostTarget(nullptr);
    sim::detachSensor(*sensor_);
  }
  // Runs the session until idle, so whatever the window posts or handles during creation is done
  // before the test checks anything.
  void open(BOOL autoOpen) {
    window_ = std::make_unique<CTouchMonDlg>(device_.get(), nullptr);
    window_->Create(nullptr, autoOpen);
    session_.runUntilIdle();
  }
  HWND window() const { return window_->GetSafeHwnd(); }
  // The shape of an open request: the device pointer is carried in wParam and lParam is zero.
  HubRequest request(UINT message) const { return {message, reinterpret_cast<WPARAM>(device_.get()), 0}; }

  testkit::Session session_;
  test_support::RegisteredBroadcaster broadcaster_;
  HubRecorder hub_;
  std::shared_ptr<sim::Sensor> sensor_;
  std::unique_ptr<CTouchDevBase> device_;
  std::unique_ptr<CTouchMonDlg> window_;
};

// Runs first in this program: no window has closed yet, so none has left its position behind.
TEST_F(SensorAdjustWindow, NormalLayoutAtTheDefaultPlaceThenWhereTheLastOneClosed) {
  // kNoSavedPos in x means no position is stored. The saved position is static and shared by every
  // window in the process, so an earlier window would have left its place here.
  ASSERT_EQ(CTouchMonDlg::SavedPosition().x, CTouchMonDlg::kNoSavedPos);
  open(FALSE);
  RECT r;
  GetWindowRect(window(), &r);
  // With nothing saved, the window opens at 30, 67 with its normal size of 468 by 220.
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 67);
  EXPECT_EQ(r.right - r.left, 468);
  EXPECT_EQ(r.bottom - r.top, 220);
  EXPECT_EQ(session_.text(window(), ids::kModelCaption), u"model : VemoQuad");
  EXPECT_EQ(session_.text(window(), ids::kButtonLightLine), u"Light line detection");
  EXPECT_EQ(session_.text(window(), ids::kButtonWriteFlash), u"Writo to flash");
  EXPECT_EQ(session_.text(window(), ids::kGroupParameters), u"Parameters");
  EXPECT_TRUE(session_.isEnabled(window(), ids::kButtonParameters));  // the descriptor's flag word is set
  for (int id : {ids::kButtonWaveforms, ids::kButtonParameters, ids::kButtonXyPlot, ids::kButtonLightLine,
                 ids::kGroupParameters, ids::kButtonWriteFlash, ids::kButtonSaveFile, ids::kButtonLoadFile})
    EXPECT_TRUE(session_.isVisible(window(), id)) << id;
  // Debug controls, the layout toggle, and in the monitor build sampling and calibration.
  for (int id : {ids::kButtonLayout, ids::kRadioSingle, ids::kCheckTracking, ids::kCheckSendInput,
                 ids::kButtonAdjustDebug, ids::kButtonCalcDebug, ids::kButtonRefInit, ids::kEdit1,
                 ids::kFlashWrite1, ids::kFlashLoad5, ids::kFlashClear1, ids::kFlashClear5,
                 ids::kButtonSampling, ids::kButtonCalibration})
    EXPECT_FALSE(session_.isVisible(window(), id)) << id;
  // Sampling and calibration are disabled as well as hidden.
  EXPECT_FALSE(session_.isEnabled(window(), ids::kButtonSampling));
  EXPECT_FALSE(session_.isEnabled(window(), ids::kButtonCalibration));

  // The hidden toggle, reachable by a posted click, shrinks the window to its first row.
  PostMessageW(session_.control(window(), ids::kButtonLayout), BM_CLICK, 0, 0);
  // Lets the posted click be handled before the window is measured; the compact layout is 120 high
  // against 220 for the normal one.
  session_.runUntilIdle();
  GetWindowRect(window(), &r);
  EXPECT_EQ(r.bottom - r.top, 120);
  EXPECT_FALSE(session_.isVisible(window(), ids::kButtonLightLine));
  EXPECT_EQ(window_->LayoutModeNow(), CTouchMonDlg::kLayoutCompact);

  // Moving the window and then destroying it stores its top-left corner, 100 and 120, in the
  // static position. The next window opens there, but back at the normal height.
  window_->MoveWindow(100, 120, 468, 120);
  window_.reset();
  EXPECT_EQ(CTouchMonDlg::SavedPosition().x, 100);
  EXPECT_EQ(CTouchMonDlg::SavedPosition().y, 120);
  open(FALSE);
  GetWindowRect(window(), &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.bottom - r.top, 220);  // a new window starts in the normal layout
}

// The window's size leaves less client area under the caption than the layout gives the
// "Parameters" group box: the box ends inside the client area, so its frame shows whole around
// its three buttons.
TEST_F(SensorAdjustWindow, TheParametersGroupShowsWhole) {
  open(FALSE);
  RECT client, group, button;
  GetClientRect(window(), &client);
  // Converts a control's screen rectangle into the window's client coordinates, one corner at a
  // time.
  const auto inClient = [&](int id, RECT& r) {
    GetWindowRect(session_.control(window(), id), &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(window(), &corners[0]);
    ScreenToClient(window(), &corners[1]);
    r = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  };
  inClient(ids::kGroupParameters, group);
  inClient(ids::kButtonSaveFile, button);
  // The group starts at 143. Its bottom must lie strictly inside the client area and below the
  // bottom of the Save button.
  EXPECT_EQ(group.top, 143);
  EXPECT_LT(group.bottom, client.bottom);
  EXPECT_GT(group.bottom, button.bottom);
  session_.captureToFile(window(), testkit::Session::artifactDir() / "sensor_adjust_normal.png", true);
}

// Records the tool-tip text requests the window answers.
class TipRecordingAdjustWindow : public CTouchMonDlg {
 public:
  using CTouchMonDlg::CTouchMonDlg;
  // For TTN_NEEDTEXTW only, a marker pointer is put in lpszText before the base class runs. That
  // shows whether the base replaced it. If the base leaves a null pointer, the answer is read from
  // szText instead. All other notifications pass straight through.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    if (info->hdr.code != TTN_NEEDTEXTW) return CTouchMonDlg::OnNotify(wParam, lParam, result);
    info->lpszText = const_cast<LPWSTR>(u"left over");
    const BOOL handled = CTouchMonDlg::OnNotify(wParam, lParam, result);
    answers.push_back(info->lpszText ? std::u16string(info->lpszText) : std::u16string(info->szText));
    return handled;
  }
  std::vector<std::u16string> answers;
};

// The test hovers over the Parameters button and lets a full second pass. It expects exactly one
// text request, answered with an empty string, and no visible tool window among the top-level
// windows.
TEST_F(SensorAdjustWindow, ToolTipsAreAskedForAndGetNoText) {
  auto window = std::make_unique<TipRecordingAdjustWindow>(device_.get(), nullptr);
  window->Create(nullptr, FALSE);
  session_.runUntilIdle();
  const HWND button = session_.control(window->GetSafeHwnd(), ids::kButtonParameters);
  const POINT on = session_.centreOf(button);
  plat::cursorState().position = on;
  // The lParam of WM_MOUSEMOVE takes the button's client coordinates, while the pt field of MSG
  // keeps the screen point.
  POINT client = on;
  ScreenToClient(button, &client);
  plat::postInput(MSG{button, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), 0, on});
  session_.advance(1000);
  EXPECT_EQ(window->answers, std::vector<std::u16string>{u""});
  for (HWND h : plat::topLevelWindows())
    EXPECT_FALSE(IsWindowVisible(h) && (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW));
}

TEST_F(SensorAdjustWindow, UnknownModelIsShownAsUndefined) {
  // The model id is written into the sensor-spec record before the window opens, because the
  // caption is built from it during creation.
  DevRecord<DevRecordTable::kSensorSpec>(*device_).modelId = 9;
  open(FALSE);
  EXPECT_EQ(session_.text(window(), ids::kModelCaption), u"model : undefined");
}

// Opening the window gives the device a WinUSB pipe and puts it in line capture. The recorder is
// cleared before the window is deleted, so only its six close requests remain, checked in this
// exact order.
TEST_F(SensorAdjustWindow, SwitchesToStreamingAndCameraLinesAndBackToIdleWhenDeleted) {
  open(FALSE);
  EXPECT_TRUE(device_->HasWinUsbPipe());
  EXPECT_EQ(device_->GetCaptureMode(), kCaptureLines);
  hub_.requests.clear();
  window_.reset();
  session_.runUntilIdle();
  EXPECT_EQ(device_->GetCaptureMode(), kCaptureIdle);
  const std::vector<HubRequest> closes = {
      {WM_HUB_CLOSE_2D_IMAGE, 0, 0},     {WM_HUB_CLOSE_WAVE_VIEW, 0, 0}, {WM_HUB_CLOSE_PARAMETERS, 0, 0},
      {WM_HUB_CLOSE_ADJUST_DEBUG, 0, 0}, {WM_HUB_CLOSE_XY_PLOT, 0, 0},   {WM_HUB_CLOSE_ADJUST_DEBUG2, 0, 0}};
  EXPECT_EQ(hub_.requests, closes);
}

// With auto-open on, one wave-view request arrives as creation ends. 10 ms later come three more:
// wave view, parameters, wave view. A further 100 ms adds nothing, so the sequence runs once.
TEST_F(SensorAdjustWindow, AutoOpenPressesWaveformsParametersWaveforms10msLater) {
  open(TRUE);
  // The monitor build asks for the waveform window once as its initialisation ends.
  EXPECT_EQ(hub_.requests, std::vector<HubRequest>{request(WM_HUB_OPEN_WAVE_VIEW)});
  session_.advance(10);
  const std::vector<HubRequest> expected = {request(WM_HUB_OPEN_WAVE_VIEW), request(WM_HUB_OPEN_WAVE_VIEW),
                                            request(WM_HUB_OPEN_PARAMETERS), request(WM_HUB_OPEN_WAVE_VIEW)};
  EXPECT_EQ(hub_.requests, expected);
  session_.advance(100);
  EXPECT_EQ(hub_.requests.size(), 4u);
}

TEST_F(SensorAdjustWindow, ShiftHeldWhileOpeningAsksForBothWindowsAtOnce) {
  // The key is held only while the window opens. The three requests arrive without any simulated
  // time passing.
  session_.holdKey(VK_SHIFT, true);
  open(FALSE);
  session_.holdKey(VK_SHIFT, false);
  const std::vector<HubRequest> expected = {request(WM_HUB_OPEN_WAVE_VIEW), request(WM_HUB_OPEN_PARAMETERS),
                                            request(WM_HUB_OPEN_WAVE_VIEW)};
  EXPECT_EQ(hub_.requests, expected);
}

TEST_F(SensorAdjustWindow, XyPlotAsksForTheQuadViewInTheMonitorBuild) {
  open(FALSE);
  hub_.requests.clear();
  // This request carries the kind in wParam and the device in lParam, unlike the open requests
  // built by request().
  session_.click(window(), ids::kButtonXyPlot);
  EXPECT_EQ(hub_.requests, (std::vector<HubRequest>{{WM_HUB_OPEN_KIND, HUB_KIND_QUAD_DEMO,
                                                     reinterpret_cast<LPARAM>(device_.get())}}));
}

TEST_F(SensorAdjustWindow, TouchTextShowsTheFirstTouchOfItsOwnDevice) {
  open(FALSE);
  // The coordinate is written straight into the device's result. The events only make the window
  // read it, and only when the record names this device.
  device_->GetCalcResult()->coord[0] = TouchCoord{123, 4567, 12, -3};
  Thrower thrower;
  BroadcastEvent record;
  record.device = nullptr;  // another device's touch changes nothing
  thrower.Throw(EBC_TOUCH_DATA, &record);
  EXPECT_EQ(session_.text(window(), ids::kTouchText), u"");
  record.device = device_.get();
  thrower.Throw(EBC_TOUCH_DATA, &record);
  // Each value is right-aligned: six columns for xc and yc, four for wdl and wdr.
  EXPECT_EQ(session_.text(window(), ids::kTouchText), u"xc =    123,  yc =   4567,  wdl =   12,  wdr =   -3");
}

TEST_F(SensorAdjustWindow, ClosingDeviceClosesTheWindowThroughTheHub) {
  open(FALSE);
  hub_.requests.clear();
  Thrower thrower;
  BroadcastEvent record;
  record.device = device_.get();
  // The window answers by posting WM_HUB_CLOSE_SENSOR_ADJUST with zero parameters and dropping its
  // device pointer. The object stays alive until TearDown resets it with no device.
  thrower.Throw(EBC_DEV_CLOSING, &record);
  session_.runUntilIdle();
  EXPECT_EQ(hub_.requests, (std::vector<HubRequest>{{WM_HUB_CLOSE_SENSOR_ADJUST, 0, 0}}));
  EXPECT_EQ(window_->Device(), nullptr);
}

TEST_F(SensorAdjustWindow, FailedFirstFlashPageIsReportedWithoutWritingTheSecond) {
  open(FALSE);
  // traffic is cleared after opening, so only packets sent for the write are counted below. IDYES
  // answers the confirmation box, which comes first.
  sensor_->faults().flashSilent = true;  // the status query gets no answer: the write failed
  sensor_->traffic().clear();
  session_.answerMessageBox(IDYES);
  session_.click(window(), ids::kButtonWriteFlash);
  ASSERT_EQ(session_.messageBoxes().size(), 2u);
  EXPECT_EQ(session_.messageBoxes()[0].buttons, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(session_.messageBoxes()[0].icon, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(session_.messageBoxes()[1].text, u"Failed to update the Flash memory.");
  EXPECT_EQ(session_.messageBoxes()[1].icon, static_cast<UINT>(MB_ICONERROR));
  int flashCommands = 0;
  for (const auto& packet : sensor_->traffic().sentPackets())
    if (packet[0] == 3) {
      ++flashCommands;
      EXPECT_EQ(packet[1], 0) << "only page 0 is written";
    }
  EXPECT_EQ(flashCommands, 1);
}

TEST_F(SensorAdjustWindow, FlashWrittenWhenBothPagesSucceed) {
  open(FALSE);
  // With no fault set, the same confirmation leads to an information box instead of the error.
  session_.answerMessageBox(IDYES);
  session_.click(window(), ids::kButtonWriteFlash);
  ASSERT_EQ(session_.messageBoxes().size(), 2u);
  EXPECT_EQ(session_.messageBoxes()[1].text, u"Flash memory updated successfully.");
  EXPECT_EQ(session_.messageBoxes()[1].icon, static_cast<UINT>(MB_ICONINFORMATION));
}

// An empty file-dialog answer cancels the load. Even so, four EBC_PARAMS_UPDATED events with a
// sender arrive, one for each camera of the simulated sensor. The counter subscribes before the
// click and unsubscribes after it.
TEST_F(SensorAdjustWindow, CancelledLoadStillReloadsEveryCamera) {
  open(FALSE);
  EventCounter counter;
  counter.Subscribe();
  session_.answerFileDialog(u"");
  session_.click(window(), ids::kButtonLoadFile);
  EXPECT_EQ(session_.fileDialogs().size(), 1u);
  EXPECT_EQ(counter.paramsUpdated, 4);
  counter.Unsubscribe();
}

// "Save to file" onto a link that points where no file is writes the file the link names, as an
// editor saving through it does; onto a loop of links it says the file could not be made and why.
// Neither ends the program.
TEST_F(SensorAdjustWindow, SaveToFileThroughADanglingLinkWritesTheFileItNames) {
  // Both link targets are relative, so they resolve inside the sandbox. The link dl.prm points at
  // a missing absent.prm, and loop.prm points at itself. The save must create absent.prm as a
  // regular file, leave the link in place, and write a CRLF-framed [PARAMETERS] header into it.
  open(FALSE);
  const std::filesystem::path folder = session_.sandbox();
  std::filesystem::create_symlink("absent.prm", folder / "dl.prm");
  std::filesystem::create_symlink("loop.prm", folder / "loop.prm");
  session_.answerFileDialog(u"dl.prm");
  session_.click(window(), ids::kButtonSaveFile);
  ASSERT_EQ(session_.messageBoxes().size(), 1u);
  EXPECT_EQ(session_.messageBoxes()[0].text, u"Wrote to the setting file.");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "dl.prm"));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / "absent.prm")));
  std::ifstream saved(folder / "absent.prm", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\r\n[PARAMETERS]\r\n"), std::string::npos);

  // Saving onto the self-pointing link fails with a two-line error box. The link itself is left as
  // it was.
  session_.answerFileDialog(u"loop.prm");
  session_.click(window(), ids::kButtonSaveFile);
  ASSERT_EQ(session_.messageBoxes().size(), 2u);
  EXPECT_EQ(session_.messageBoxes()[1].text,
            u"Failed to make new file.\r\nThe file's name leads through links that never end.");
  EXPECT_EQ(session_.messageBoxes()[1].icon, static_cast<UINT>(MB_ICONERROR));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "loop.prm"));
}

}  // namespace
