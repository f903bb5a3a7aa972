// The tuning-wizard program from start-up: the wizard in the hub's slot, its connect search, the
// connected state, disconnecting by button and by unplugging, and its settings sections.
#include <cstring>
#include <functional>
#include <string>

#include "sim/traffic_log.h"
#include "wizard_road_fixture.h"

namespace {

using e2e::WizardRoad;
namespace wiz = res::tuning_wiz;

// The four step buttons in wizard order; each loop over them checks one state for all four, and
// the failing id is streamed out so a failure names its button.
constexpr int kStepButtons[] = {wiz::kAdjustSignalLevel, wiz::kAdjustScope, wiz::kCalibrate,
                                wiz::kWriteToFlash};
constexpr int kCheckMarks[] = {wiz::kCheckMarkLevel, wiz::kCheckMarkScope, wiz::kCheckMarkCalibrate,
                               wiz::kCheckMarkFlash};

// The disconnected state: only the big label, and "Connect" when the operator disconnected.
void ExpectDisconnectedState(const testkit::Session& session, HWND window, bool connectShown) {
  EXPECT_EQ(session.text(window, wiz::kStatusLabel), u"Disconnected");
  EXPECT_TRUE(session.isVisible(window, wiz::kStatusLabel));
  EXPECT_FALSE(session.isVisible(window, wiz::kDeviceLine));
  EXPECT_FALSE(session.isVisible(window, wiz::kShadow));
  EXPECT_FALSE(session.isVisible(window, wiz::kCheck2D));
  EXPECT_FALSE(session.isVisible(window, wiz::kDisconnect));
  // Connect is shown and enabled together, and only after the operator pressed Disconnect; a
  // wizard that never found a sensor, gave up on one, or lost it by unplugging shows neither.
  EXPECT_EQ(session.isVisible(window, wiz::kConnect), connectShown);
  EXPECT_EQ(session.isEnabled(window, wiz::kConnect), connectShown);
  EXPECT_FALSE(session.isVisible(window, wiz::kParameters));
  for (int id : kStepButtons) EXPECT_FALSE(session.isEnabled(window, id)) << id;
  for (int id : kCheckMarks) EXPECT_FALSE(session.isVisible(window, id)) << id;
}

// The times at which the host asked for the light-line initialisation state ('e').
std::vector<std::uint64_t> InitialisationQueries(sim::Sensor& sensor) {
  std::vector<std::uint64_t> times;
  // Only SetFeature packets with 1 in the first byte and 'e' in the second count, so other host
  // traffic logged for the sensor does not add times.
  for (const sim::TrafficRecord& r : sensor.traffic().records())
    if (r.kind == sim::TrafficKind::SetFeature && r.packet[0] == 1 && r.packet[1] == 'e')
      times.push_back(r.timeUs);
  return times;
}

TEST_F(WizardRoad, WithoutSensorTheWizardWaitsDisconnectedAndConnectsWhenOneIsPluggedIn) {
  start();
  ASSERT_NE(wizard(), nullptr);
  // Three seconds with no sensor attached lets the connect search run without finding anything.
  pass(3000);
  ExpectDisconnectedState(session_, window(), false);
  EXPECT_EQ(text(wiz::kMessageBox), u"");
  EXPECT_EQ(wizard()->Device(), nullptr);

  // The product and serial set here reappear in the device line checked below, so the line is
  // built from what the sensor reports.
  sim::Sensor& sensor = attach(8, [](sim::SensorConfig& c) {
    c.product = u"Quad Test Sensor";
    c.serial = u"QX123";
  });
  // The panel for camera 1 appears only once the connection is up, so its view stands for
  // "connected"; the extra 200 ms lets the labels settle.
  ASSERT_TRUE(wait([&] { return wizard()->WaveView(1) != nullptr; }, 30000));
  pass(200);
  EXPECT_EQ(text(wiz::kDeviceLine),
            u"VID : 1477,  PID : 1024, Model : Quad Test Sensor, Rel : 1.02, Serial : QX123");
  EXPECT_TRUE(visible(wiz::kDeviceLine));
  EXPECT_FALSE(visible(wiz::kStatusLabel));
  EXPECT_TRUE(visible(wiz::kDisconnect) && enabled(wiz::kDisconnect));
  EXPECT_FALSE(visible(wiz::kConnect));
  EXPECT_TRUE(visible(wiz::kShadow) && enabled(wiz::kShadow));
  EXPECT_TRUE(visible(wiz::kCheck2D) && enabled(wiz::kCheck2D));
  // Outside ExpertMode only the first step is open.
  EXPECT_TRUE(enabled(wiz::kAdjustSignalLevel));
  for (int id : {wiz::kAdjustScope, wiz::kCalibrate, wiz::kWriteToFlash}) EXPECT_FALSE(enabled(id)) << id;
  // Streaming camera lines with the light lines on, polled by the wizard.
  EXPECT_EQ(sensor.streamMode(), 1);
  EXPECT_EQ(sensor.captureMode(), 3);
  EXPECT_EQ(wizard()->Device()->GetLedOn(), 1);
  // Worked example: if 1000 line events were counted here, more than 1080 must be counted 500 ms
  // later, which reads as twenty lines for each of four cameras.
  const int lines = events_.count(EBC_DEV_GOT_2D1D_LINES);
  pass(500);
  EXPECT_GT(events_.count(EBC_DEV_GOT_2D1D_LINES), lines + 4 * 20);
}

TEST_F(WizardRoad, PanelsStandOnePerCameraLAboveRThenRLowAndLLow) {
  attach(8);
  startConnected();
  const POINT origin = wizard()->FirstPanelPosition();
  int y = origin.y;
  // Cameras in stacking order from the top: each panel's top must equal the previous panel's
  // bottom, starting at FirstPanelPosition, with the left edges aligned.
  for (int camera : {1, 0, 2, 3}) {
    CWaveViewSetChildDlg* view = wizard()->WaveView(camera);
    ASSERT_NE(view, nullptr) << camera;
    RECT r;
    view->GetWindowRect(&r);
    wizard()->ScreenToClient(&r);
    EXPECT_EQ(r.left, origin.x) << camera;
    EXPECT_EQ(r.top, y) << camera;
    y = r.bottom;
    // Raw lines to start with.
    EXPECT_EQ(view->GetLinePanel()->GetWaveMode(), WAVE_MODE_RAW);
  }
  EXPECT_FALSE(session_.isChecked(window(), wiz::kShadow));
  // One shadow box switches all four panels, not only the one stacked first.
  session_.check(window(), wiz::kShadow, true);
  for (int camera : {0, 1, 2, 3})
    EXPECT_EQ(wizard()->WaveView(camera)->GetLinePanel()->GetWaveMode(), WAVE_MODE_SHADOW);
}

TEST_F(WizardRoad, TheTwoDBoxSwitchesCaptureAndTheShadowBoxFollowsTheCaptureMode) {
  sim::Sensor& sensor = attach(8);
  startConnected();
  press(wiz::kCheck2D);
  EXPECT_EQ(sensor.captureMode(), 4);
  EXPECT_FALSE(enabled(wiz::kShadow));
  press(wiz::kCheck2D);
  EXPECT_EQ(sensor.captureMode(), 3);
  EXPECT_TRUE(enabled(wiz::kShadow));
  // A change made elsewhere shows within the 200 ms watch.
  wizard()->Device()->SetCaptureMode(kCapture2DWindow, 1);
  pass(250);
  EXPECT_TRUE(session_.isChecked(window(), wiz::kCheck2D));
  EXPECT_FALSE(enabled(wiz::kShadow));
}

TEST_F(WizardRoad, AnInitialisingSensorIsTriedInFourPassesEachEndingWithTheLongPause) {
  sim::Sensor& sensor = attach(8);
  // With the sensor stuck initialising, each connect attempt asks for the state and never gets a
  // usable answer.
  sensor.faults().initialising = true;
  start();
  pass(20000);
  const auto queries = InitialisationQueries(sensor);
  // The search gives up after exactly four passes; 20 seconds is long enough that a fifth pass
  // would have shown up.
  ASSERT_EQ(queries.size(), 4u);
  // After each try 50 ms, after each pass that saw the answer 800 ms more, before the next open.
  for (std::size_t i = 1; i < queries.size(); ++i)
    EXPECT_GE(queries[i] - queries[i - 1], plat::millis(850)) << i;
  EXPECT_EQ(wizard()->Device(), nullptr);
  ExpectDisconnectedState(session_, window(), false);
  EXPECT_EQ(text(wiz::kMessageBox), u"");
  // Giving up leaves the window enabled and no message, with Connect still hidden.
  EXPECT_TRUE(IsWindowEnabled(window()));
}

TEST_F(WizardRoad, DisconnectThenConnectTakesTheSameSensorAgain) {
  sim::Sensor& sensor = attach(8);
  startConnected();
  CTouchDevBase* first = wizard()->Device();
  press(wiz::kDisconnect);
  // The views go at once and capture stops; the device goes 300 ms later.
  EXPECT_EQ(wizard()->WaveView(1), nullptr);
  // Capture mode 0 is sent at once, while the device object stays the same pointer until the 300
  // ms delay has passed; 350 ms covers it.
  EXPECT_EQ(sensor.captureMode(), 0);
  EXPECT_EQ(wizard()->Device(), first);
  pass(350);
  EXPECT_EQ(wizard()->Device(), nullptr);
  ExpectDisconnectedState(session_, window(), true);

  press(wiz::kConnect);
  ASSERT_TRUE(wait([&] { return wizard()->WaveView(1) != nullptr; }, 30000));
  EXPECT_NE(wizard()->Device(), nullptr);
  EXPECT_FALSE(visible(wiz::kConnect));
  EXPECT_TRUE(enabled(wiz::kAdjustSignalLevel));
}

TEST_F(WizardRoad, AnUnpluggedSensorDisconnectsWithConnectHiddenAndReconnectsWhenPluggedBack) {
  sim::Sensor& sensor = attach(8);
  startConnected();
  sensor.faults().unplugged = true;
  ASSERT_TRUE(wait([&] { return wizard()->Device() == nullptr; }, 5000));
  // Unplugging raises exactly one device-lost broadcast, which is what takes the wizard down.
  EXPECT_EQ(events_.count(EBC_DEV_LOST), 1);
  EXPECT_EQ(wizard()->WaveView(1), nullptr);
  ExpectDisconnectedState(session_, window(), false);

  // Plugged back: the device change connects it again.
  sim::detachSensor(sensor);
  // The old sensor is detached and the fixture's list emptied, so the attach that follows stands
  // for plugging back in rather than adding a second sensor.
  sensors_.clear();
  attach(8);
  ASSERT_TRUE(wait([&] { return wizard()->WaveView(1) != nullptr; }, 30000));
  EXPECT_TRUE(enabled(wiz::kAdjustSignalLevel));
}

// Another window that borrows the wizard's device: what it saw when the closing reached it.
class ClosingWitness : public CMsgThrower {
 public:
  // Subscribes on construction and unsubscribes on destruction, so the witness hears broadcasts
  // only while it lives within one loop pass.
  explicit ClosingWitness(std::function<void()> look) : look_(std::move(look)) { Subscribe(); }
  ~ClosingWitness() override { Unsubscribe(); }
  void OnBroadcast(int eventNumber, BroadcastEvent*) override {
    if (eventNumber == EBC_DEV_CLOSING) look_();
  }

 private:
  std::function<void()> look_;
};

TEST_F(WizardRoad, ADisconnectAnnouncesTheClosingAfterItsOwnPanelsWentAndTheDeviceGoes300msLater) {
  struct Case {
    const char* name;
    std::function<void(sim::Sensor&)> disconnect;
  };
  const Case cases[] = {
      {"Disconnect pressed", [&](sim::Sensor&) { press(wiz::kDisconnect); }},
      {"unplugged", [&](sim::Sensor& sensor) { sensor.faults().unplugged = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    // Events from earlier passes are cleared, so first() and count() below refer only to this
    // case's closing.
    events_.events.clear();
    sim::Sensor& sensor = attach(8);
    startConnected();
    CTouchDevBase* device = wizard()->Device();
    bool panelsGone = false, deviceHeld = false;
    ClosingWitness witness([&] {
      panelsGone = wizard()->WaveView(0) == nullptr && wizard()->WaveView(1) == nullptr;
      // Captured at the moment of the closing: the wizard's panels must already be gone while its
      // device is still held.
      deviceHeld = wizard()->Device() == device;
    });
    c.disconnect(sensor);
    ASSERT_TRUE(wait([&] { return events_.first(EBC_DEV_CLOSING) != nullptr; }, 5000));
    const test_support::RecordedEvent* closing = events_.first(EBC_DEV_CLOSING);
    EXPECT_EQ(closing->device, device);
    EXPECT_TRUE(panelsGone);
    EXPECT_TRUE(deviceHeld);
    ASSERT_TRUE(wait([&] { return wizard()->Device() == nullptr; }, 1000));
    // The device goes between 300 and 320 ms after the closing was announced, for the button and
    // for unplugging alike.
    EXPECT_GE(timeGetTime() - closing->timeMs, 300u);
    EXPECT_LE(timeGetTime() - closing->timeMs, 320u);
    EXPECT_EQ(events_.count(EBC_DEV_CLOSING), 1);
    // Only the button case leaves Connect offered.
    ExpectDisconnectedState(session_, window(), std::string(c.name) == "Disconnect pressed");
  }
}

TEST_F(WizardRoad, ALostDeviceOfAnyKindDisconnectsTheWizard) {
  attach(8);
  startConnected();
  // Another window's device, as far as the wizard can tell.
  int elsewhere = 0;
  BroadcastEvent record;
  // The address of a local int is never the wizard's device, yet the device-lost broadcast still
  // disconnects the wizard within 400 ms.
  record.device = reinterpret_cast<CTouchDevBase*>(&elsewhere);
  CMsgThrower().Throw(EBC_DEV_LOST, &record);
  pass(400);
  EXPECT_EQ(wizard()->Device(), nullptr);
  ExpectDisconnectedState(session_, window(), false);
}

TEST_F(WizardRoad, TheSettingsFileIsLoadedIntoTheSensorAsAParameterFileAtConnect) {
  writeSettings(
      "[MANAGE]\r\n"
      "[ADJUST]\r\nIntegAdjustMin=-5\r\nLevelFullRatioMin=90\r\nGainForQRN=5\r\ndlvlshForQRN=400\r\n"
      "[PARAMETERS]\r\nmlvl=180\r\n");
  sim::Sensor& sensor = attach(8);
  startConnected();
  CTouchDevBase* device = wizard()->Device();
  int mlvl = 0;
  ASSERT_TRUE(device->GetParam(EPRM_MLVL, mlvl, 0));
  EXPECT_EQ(mlvl, 180);
  // The sensor's own copy must hold 180 too, so connecting wrote the parameter to the hardware and
  // not just into the host's table.
  EXPECT_EQ(sensor.settings().mlvl, 180);  // sent, not only stored
  ParamLimit integration{};
  ASSERT_TRUE(device->GetParamInfo(EPRM_INTEG_WIDTH, integration));
  const CTuningWizDlg::AdjustSettings& adjust = wizard()->Adjust();
  // Compared as unsigned: a negative start ends at the top of the range.
  EXPECT_EQ(adjust.integStart, integration.max);
  // The file asks for 90, but levelFullRatioMin is checked to stay at 70.
  EXPECT_EQ(adjust.levelFullRatioMin, 70);
  // The overrides are not read in this program.
  EXPECT_EQ(adjust.gainOverride, 10000);
  EXPECT_EQ(adjust.dlvlShOverride, 6666);
}

}  // namespace
