// The three windows that connect a sensor, on the real bus behind the mocked kernel, with a sensor
// plugged in that the user may not open: where each shows that no sensor was found or connected,
// it names the sensor and the fix, and never in a box of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/hub_first_window.h"
#include "app/hub_messages.h"
#include "app/lumetra_dlg.h"
#include "mocked_kernel.h"
#include "plat/device_bus.h"
#include "plat/device_bus_sensors.h"
#include "plat/program_folder.h"
#include "plat/utf8.h"
#include "real_bus_road.h"
#include "res/ccm_view_conn_ids.h"
#include "res/lumetra_ids.h"
#include "res/tuning_wiz_ids.h"
#include "said_refusals.h"
#include "sim/sensor.h"
#include "support/list_box.h"
#include "tools/ccm_view_conn_dlg.h"
#include "tuning/tuning_wiz_dlg.h"
#include "win/controls.h"
#include "win/cwnd.h"
#include "win/window.h"
#include "win/window_dc.h"

namespace {

using Access = usb_kernel::MockedKernel::Access;

class PermissionReason : public e2e::RealBusRoad {
 protected:
  // How udev leaves the sensor's nodes.
  explicit PermissionReason(Access access = Access::kDenied) : access_(access) {}
  void SetUp() override {
    RealBusRoad::SetUp();
    if (!onRealBus()) return;
    // The rule installed beside the program, which the fix names.
    std::filesystem::copy_file(std::filesystem::path(TEST_SOURCE_ROOT) / plat::kSensorUdevRuleFile, rule());
    sim::SensorConfig config;
    config.model = 8;
    sensor_ = std::make_shared<sim::Sensor>(config);
    kernel().plug(sensor_, access_);
    asAUser_ = std::make_unique<usb_kernel::WithoutFileOverride>();
  }
  void TearDown() override {
    hub_.reset();
    asAUser_.reset();
    RealBusRoad::TearDown();
  }
  std::filesystem::path rule() const {
    return session_.sandbox() / std::filesystem::path(plat::kSensorUdevRuleFile).filename();
  }
  // What the window says, written out here as the user reads it, the lines joined: the sensor's HID
  // node refused, and the rule to install unless another fix is given.
  std::u16string message(const std::u16string& fix = {}) const {
    return u"Touch sensor 1477:1024 (" + plat::fromUtf8(kernel().hidrawNode(*sensor_)) +
           u"): Permission denied. " +
           (fix.empty() ? u"Fix: sudo cp " + rule().u16string() + u" /etc/udev/rules.d/ and plug it in again."
                        : fix);
  }
  // The lines of an edit, which breaks them at blanks to fit.
  static std::vector<std::u16string> lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    for (std::size_t at = 0; at <= text.size();) {
      const std::size_t end = std::min(text.find(u"\r\n", at), text.size());
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  static std::u16string joined(const std::vector<std::u16string>& lines) {
    std::u16string text;
    for (const auto& line : lines) text += (text.empty() ? u"" : u" ") + line;
    return text;
  }

  // Waits as the windows do on the virtual clock, in steps of real time too: the bus's watcher
  // thread posts what udev does at the pace of real time.
  bool waitForTheWatcher(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!wait(condition, 10)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // More lines than the viewer's edit shows: its scroll bar shows, and every line fits beside it.
  void expectLinesFitBesideTheScrollBar(HWND viewer) {
    const auto shown = lines(session_.text(viewer, res::ccm_view_conn::kMessage));
    EXPECT_GT(shown.size(), 3u);
    CWnd* edit = CWnd::FromHandle(GetDlgItem(viewer, res::ccm_view_conn::kMessage));
    RECT client{};
    edit->GetClientRect(&client);
    CClientDC dc(edit);
    CFont* old = dc.SelectObject(edit->GetFont());
    for (const std::u16string& line : shown)
      EXPECT_LE(dc.GetTextExtent(line.c_str(), static_cast<int>(line.size())).cx,
                client.right - GetSystemMetrics(SM_CXVSCROLL))
          << plat::toUtf8(line);
    dc.SelectObject(old);
  }

  std::vector<std::u16string> monitorLog() const {
    return test_support::listBoxLines(
        session_.control(hub_->GetSlot(HUB_SLOT_MONITOR)->GetSafeHwnd(), res::lumetra::kLogList));
  }

  std::shared_ptr<sim::Sensor> sensor_;
  std::unique_ptr<usb_kernel::WithoutFileOverride> asAUser_;
  Access access_;
};

// The sensor is plugged in while udev is still at work: its rules may be about to give the node its
// access, so a refusal is said only if it still stands once udev has settled (that it is then said
// once). The plug's changes are taken before any window opens, so that a window searches on its
// own first connect and on the changes the case brings about, not on a change the watcher's thread
// posts at the pace of real time.
class RefusedWhileUdevWorks : public PermissionReason {
 protected:
  void prepareUdev() override { kernel().udevAtWork(true); }
  void SetUp() override {
    PermissionReason::SetUp();
    if (!sensor_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the watcher hears the plug
    plat::deviceBus().pollEvents();
  }

  // The camera-module viewer opened: its first connect finds the sensor refused, and neither shows
  // nor says it.
  HWND viewerAfterItsFirstConnect() {
    testing::internal::CaptureStderr();
    SetHubFirstWindowSlot(HUB_SLOT_CCM_VIEWER);
    start();
    const HWND viewer = hub_->GetSlot(HUB_SLOT_CCM_VIEWER)->GetSafeHwnd();
    pass(3000);  // its first connect
    EXPECT_EQ(session_.text(viewer, res::ccm_view_conn::kMessage), u"");
    EXPECT_EQ(session_.text(viewer, res::ccm_view_conn::kStatus), u"Disconnected");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(usb_kernel::saidRefusals(said), 0) << said;
    return viewer;
  }
};

TEST_F(PermissionReason, TheMonitorLogsTheRefusedSensorAndItsFixInPlaceOfNoSensorFound) {
  start();
  ASSERT_TRUE(wait([&] { return !monitorLog().empty(); }, 20000));
  pass(100);
  // The log's lines are short enough for its width, and say it all.
  EXPECT_GT(monitorLog().size(), 2u);
  EXPECT_EQ(joined(monitorLog()), message());

  // Gone: the search says what the monitor says of no sensor.
  const std::size_t said = monitorLog().size();
  kernel().unplug(*sensor_);
  session_.click(hub_->GetSlot(HUB_SLOT_MONITOR)->GetSafeHwnd(), res::lumetra::kButtonConnect);
  ASSERT_TRUE(wait([&] { return monitorLog().size() == said + 1; }, 20000));
  EXPECT_EQ(monitorLog().back(), u"No supported sensor is found.");
}

TEST_F(PermissionReason, TheViewerShowsTheRefusedSensorAndItsFixUnderDisconnected) {
  SetHubFirstWindowSlot(HUB_SLOT_CCM_VIEWER);
  start();
  const HWND viewer = hub_->GetSlot(HUB_SLOT_CCM_VIEWER)->GetSafeHwnd();
  ASSERT_TRUE(wait([&] { return !session_.text(viewer, res::ccm_view_conn::kMessage).empty(); }, 20000));
  const auto shown = lines(session_.text(viewer, res::ccm_view_conn::kMessage));
  EXPECT_EQ(joined(shown), message());
  // The edit shows three lines.
  EXPECT_LE(shown.size(), 3u);
  EXPECT_EQ(session_.text(viewer, res::ccm_view_conn::kStatus), u"Disconnected");
}

TEST_F(PermissionReason, TheWizardShowsTheRefusedSensorAndItsFixInItsMessageBoxUntilItGoes) {
  SetHubFirstWindowSlot(HUB_SLOT_TUNING_WIZARD);
  start();
  const HWND wizard = hub_->GetSlot(HUB_SLOT_TUNING_WIZARD)->GetSafeHwnd();
  ASSERT_TRUE(
      wait([&] { return joined(lines(session_.text(wizard, res::tuning_wiz::kMessageBox))) == message(); },
           20000));
  EXPECT_EQ(session_.text(wizard, res::tuning_wiz::kStatusLabel), u"Disconnected");

  // Unplugged: the search on its change finds nothing refused any more.
  kernel().unplug(*sensor_);
  EXPECT_TRUE(wait([&] { return session_.text(wizard, res::tuning_wiz::kMessageBox).empty(); }, 20000));
}

TEST_F(RefusedWhileUdevWorks, TheMonitorLogsThatNoSensorIsFoundAndSaysNoRefusalWhileUdevWorks) {
  testing::internal::CaptureStderr();
  start();
  ASSERT_TRUE(wait([&] { return !monitorLog().empty(); }, 20000));
  pass(100);
  EXPECT_EQ(monitorLog(), std::vector<std::u16string>{u"No supported sensor is found."});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(usb_kernel::saidRefusals(said), 0) << said;
}

// The viewer looks again by itself once udev has settled, with no event of udev to start it.
TEST_F(RefusedWhileUdevWorks, TheViewerSaysNothingWhileUdevWorksAndConnectsWhenTheNodeOpensOnceUdevSettled) {
  const HWND viewer = viewerAfterItsFirstConnect();
  testing::internal::CaptureStderr();
  kernel().udevGivesAccess(*sensor_);
  kernel().udevAtWork(false);
  EXPECT_TRUE(
      waitForTheWatcher([&] { return session_.text(viewer, res::ccm_view_conn::kStatus) == u"Connected"; }));
  EXPECT_EQ(session_.text(viewer, res::ccm_view_conn::kMessage), u"");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(usb_kernel::saidRefusals(said), 0) << said;
}

// Once udev has settled with the node still refused, the viewer's search on the change the bus then
// posts names the sensor and its fix, and standard error says it once.
TEST_F(RefusedWhileUdevWorks, TheViewerSaysNothingWhileUdevWorksAndNamesTheSensorOnceWhenTheRefusalStands) {
  const HWND viewer = viewerAfterItsFirstConnect();
  testing::internal::CaptureStderr();
  kernel().udevAtWork(false);
  EXPECT_TRUE(
      waitForTheWatcher([&] { return !session_.text(viewer, res::ccm_view_conn::kMessage).empty(); }));
  pass(3000);  // a search another change starts ends the same way
  const auto shown = lines(session_.text(viewer, res::ccm_view_conn::kMessage));
  EXPECT_EQ(joined(shown), message());
  EXPECT_LE(shown.size(), 3u);
  EXPECT_EQ(session_.text(viewer, res::ccm_view_conn::kStatus), u"Disconnected");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(usb_kernel::saidRefusals(said), 1) << said;
}

// The fix the windows name is the one that works where the program runs.
class NoUdevRunning : public PermissionReason {
 protected:
  void prepareUdev() override { kernel().runWithoutUdev(); }
};

TEST_F(NoUdevRunning, TheFixThatWorksWithoutUdevIsInTheMonitorsLog) {
  start();
  ASSERT_TRUE(wait([&] { return !monitorLog().empty(); }, 20000));
  pass(100);
  EXPECT_EQ(joined(monitorLog()),
            message(u"Fix: no udev runs here; give this user access to the node where the sensor "
                    u"is attached, or run the program where udev runs."));
}

class AwayFromTheSeat : public PermissionReason {
 protected:
  AwayFromTheSeat() : PermissionReason(Access::kSensorGroupOnly) {}
};

TEST_F(AwayFromTheSeat, TheFixThatWorksAwayFromTheSeatIsInTheMonitorsLog) {
  if (const std::string why = kernel().sensorGroupOnlyMissing(*sensor_); !why.empty()) GTEST_SKIP() << why;
  start();
  ASSERT_TRUE(wait([&] { return !monitorLog().empty(); }, 20000));
  pass(100);
  EXPECT_EQ(joined(monitorLog()), message(u"Fix: sudo usermod -aG plugdev $USER, then log in again."));
}

// A program folder whose name holds a blank and a quote: the command names the rule in quotes for
// the shell, and its lines still fit the viewer's edit.
TEST_F(PermissionReason, TheFixThatWorksQuotesTheRuleInAFolderWithABlankAndAQuoteInLinesThatFitTheViewer) {
  const std::filesystem::path folder = session_.sandbox() / "Ann's Tools";
  std::filesystem::create_directory(folder);
  std::filesystem::copy_file(rule(), folder / rule().filename());
  plat::setProgramFolder(folder);
  SetHubFirstWindowSlot(HUB_SLOT_CCM_VIEWER);
  start();
  const HWND viewer = hub_->GetSlot(HUB_SLOT_CCM_VIEWER)->GetSafeHwnd();
  ASSERT_TRUE(wait([&] { return !session_.text(viewer, res::ccm_view_conn::kMessage).empty(); }, 20000));
  EXPECT_EQ(joined(lines(session_.text(viewer, res::ccm_view_conn::kMessage))),
            message(u"Fix: sudo cp '" + session_.sandbox().u16string() + u"/Ann'\\''s Tools/" +
                    rule().filename().u16string() + u"' /etc/udev/rules.d/ and plug it in again."));
  expectLinesFitBesideTheScrollBar(viewer);
}

// The sensor's HID node opens and its streaming interface alone is refused: the viewer's text of a
// failed switch to streaming, then the sensor and its fix.
class StreamingInterfaceRefused : public PermissionReason {
 protected:
  StreamingInterfaceRefused() : PermissionReason(Access::kStreamingDenied) {}
};

TEST_F(StreamingInterfaceRefused, TheFixThatWorksIsNamedUnderTheViewersWinUsbFailure) {
  SetHubFirstWindowSlot(HUB_SLOT_CCM_VIEWER);
  start();
  const HWND viewer = hub_->GetSlot(HUB_SLOT_CCM_VIEWER)->GetSafeHwnd();
  const auto shown = [&] { return lines(session_.text(viewer, res::ccm_view_conn::kMessage)); };
  ASSERT_TRUE(wait([&] { return shown().size() > 1; }, 20000));
  pass(3000);  // a search the switch's own changes start ends the same way
  const std::string usbfs = kernel().usbfsNode(*sensor_);  // "/dev/bus/usb/001/007"
  const std::u16string device = plat::fromUtf8(std::to_string(std::stoi(usbfs.substr(usbfs.rfind('/') + 1))));
  ASSERT_GT(shown().size(), 1u);
  EXPECT_EQ(shown().front(), u"FAILED to connect a WinUSB device.");
  EXPECT_EQ(joined(shown()), u"FAILED to connect a WinUSB device. Touch sensor 1477:1024 (USB bus 1 device " +
                                 device + u"): Permission denied. Fix: sudo cp " + rule().u16string() +
                                 u" /etc/udev/rules.d/ and plug it in again.");
  EXPECT_EQ(session_.text(viewer, res::ccm_view_conn::kStatus), u"Disconnected");
  expectLinesFitBesideTheScrollBar(viewer);
}

}  // namespace
