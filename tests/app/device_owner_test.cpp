// The owner of a connected device on the virtual clock with simulated sensors: the connect search's
// order and waits, the closing that reaches every borrower while the device is still whole, the
// delayed delete, a sensor unplugged while the owning window waits in a nested loop, and the device
// changes kept while a device is held.
#include "app/device_owner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/message_pump.h"
#include "device/sensor_models.h"
#include "device/touch_dev_base.h"
#include "plat/clock.h"
#include "sim/attach.h"
#include "support/sim_device_fixture.h"
#include "testkit/session.h"
#include "win/cwnd.h"
#include "win/messages.h"
#include "win/time.h"

namespace {

constexpr UINT kDeleteMs = 300;
constexpr UINT kCloseMessage = WM_APP + 1;
constexpr UINT kWaitMessage = WM_APP + 2;

// A window that owns a device, as the connecting windows do: it hands its timers to the owner and
// disconnects (through a message to itself) when its device is lost.
class OwningWindow : public CWnd, public CMsgThrower {
 public:
  explicit OwningWindow(std::vector<std::string>& log)
      : log_(log),
        owner(*this, *this, kDeleteMs,
              {[this] { log_.push_back(owner ? "deleting" : "deleting nothing"); },
               [this] { log_.push_back(owner ? "still held" : "deleted"); }}) {
    CreateEx(0, u"STATIC", u"owner", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    Subscribe();
  }
  ~OwningWindow() override {
    owner.DeleteNow();
    DestroyWindow();
    Unsubscribe();
  }
  void OnTimer(UINT_PTR id) override {
    if (!owner.OnTimer(id)) CWnd::OnTimer(id);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kCloseMessage) {
      owner.Close();
      return 0;
    }
    if (message == WM_DEVICECHANGE) {
      // With no device held, a window that connects on a device change would look for one now.
      // (The changes while a device is held are the test's to hand to the owner.)
      if (!owner && owner.OnDeviceChange()) log_.push_back("device change, nothing held");
      return TRUE;
    }
    if (message == kWaitMessage) {
      // A handler's nested loop; what it reaches afterwards it checks again.
      WaitPumping(static_cast<unsigned>(wParam));
      log_.push_back(owner ? "after the wait: device held" : "after the wait: no device");
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    if (eventNumber == EBC_DEV_LOST && IsFromDevice(owner.get(), record)) PostMessage(kCloseMessage);
  }

  std::vector<std::string>& log_;
  CDeviceOwner owner;
};

// A window that borrows the device: it forgets it on the closing, noting whether the owner still
// held it then and whether it could still read it.
class Borrower : public CMsgThrower {
 public:
  Borrower(CTouchDevBase* device, const CDeviceOwner& owner, std::vector<std::string>& log)
      : device_(device), owner_(owner), log_(log) {
    Subscribe();
  }
  ~Borrower() override { Unsubscribe(); }
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    if (eventNumber != EBC_DEV_CLOSING || !IsFromDevice(device_, record)) return;
    const bool whole = owner_.get() == device_ && device_->GetSpec()->modelId == 8;
    log_.push_back(whole ? "closing, device whole" : "closing, device gone");
    device_ = nullptr;
  }
  CTouchDevBase* device() const { return device_; }

 private:
  CTouchDevBase* device_;
  const CDeviceOwner& owner_;
  std::vector<std::string>& log_;
};

class DeviceOwnerTest : public test_support::SimDeviceTest {
 protected:
  void TearDown() override {
    window_.reset();
    SimDeviceTest::TearDown();
  }
  // A search over {4, 8, 5} that makes those models, with no waits.
  DeviceSearch search() {
    DeviceSearch search;
    search.modelIds = kIds;
    search.make = [](int modelId) { return modelId == 7 ? nullptr : CreateTouchDevice(modelId); };
    return search;
  }
  CDeviceOwner& connectedOwner() {
    attach(8);
    window_ = std::make_unique<OwningWindow>(log_);
    EXPECT_EQ(window_->owner.Connect(search()).result, kOpenConnected);
    return window_->owner;
  }
  bool closings(int count) const {
    return std::count(log_.begin(), log_.end(), "closing, device whole") == count;
  }

  static constexpr int kIds[] = {4, 8, 5};
  testkit::Session session_;
  std::vector<std::string> log_;
  std::unique_ptr<OwningWindow> window_;
};

// When the simulated sensor was asked whether its light lines are initialised (ms).
std::vector<DWORD> InitialisationQueries(sim::Sensor& sensor) {
  std::vector<DWORD> times;
  for (const sim::TrafficRecord& r : sensor.traffic().records())
    if (r.kind == sim::TrafficKind::SetFeature && r.ok && r.packet[0] == 1 && r.packet[1] == 'e')
      times.push_back(static_cast<DWORD>(r.timeUs / 1000));
  return times;
}

TEST_F(DeviceOwnerTest, TheSearchTriesTheIdsInOrderAndWaitsAsItIsTold) {
  enum Waits { kAfterEveryPass, kAfterEveryTry, kInitialisingEndsPass };
  enum Sensor { kNone, kModel5, kModel8Initialising };
  struct Case {
    const char* name;
    Waits waits;
    std::vector<int> ids;
    Sensor sensor;
    OpenResult result;
    std::vector<int> tried;  // the ids the factory was asked for, in order
    DWORD elapsed;           // without a sensor: the whole search; else the least time between the
                             // initialisation queries, and after the last one
    DWORD tail;
  };
  const std::vector<int> ids = {4, 8, 5}, withUnmade = {4, 7};
  const std::vector<int> all4 = {4, 8, 5, 4, 8, 5, 4, 8, 5, 4, 8, 5}, unmade4 = {4, 7, 4, 7, 4, 7, 4, 7};
  const std::vector<int> upTo8 = {4, 8, 4, 8, 4, 8, 4, 8};
  const Case cases[] = {
      // 4 passes, each followed by 100 ms.
      {"absent, pass pauses", kAfterEveryPass, ids, kNone, kOpenNoHid, all4, 400, 0},
      // 50 ms after each of the 8 tries, also after an id not made; or not after that one.
      {"absent, try pauses", kAfterEveryTry, withUnmade, kNone, kOpenNoHid, unmade4, 400, 0},
      {"absent, unmade skipped", kInitialisingEndsPass, withUnmade, kNone, kOpenNoHid, unmade4, 200, 0},
      // The third id of the first pass connects, after two tries.
      {"present, try pauses", kAfterEveryTry, ids, kModel5, kOpenConnected, {4, 8, 5}, 100, 0},
      {"present, pass pauses", kAfterEveryPass, ids, kModel5, kOpenConnected, {4, 8, 5}, 0, 0},
      // Once initialising: the longer pause after every pass, the last one too.
      {"initialising, pass pauses", kAfterEveryPass, ids, kModel8Initialising, kOpenNoHid, all4, 500, 500},
      // 50 ms after 8 and after 5, 800 ms, 50 ms after 4 of the next pass; after the last: 900 ms.
      {"initialising, try pauses", kAfterEveryTry, ids, kModel8Initialising, kOpenNoHid, all4, 950, 900},
      // The answer ends the pass (5 is never tried); 800 ms, 50 ms after 4; the last pass ends at once.
      {"initialising ends pass", kInitialisingEndsPass, ids, kModel8Initialising, kOpenInitNotDone, upTo8,
       850, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Sensor* sensor = nullptr;
    if (c.sensor == kModel5) sensor = &attach(5);
    if (c.sensor == kModel8Initialising) {
      sensor = &attach(8);
      sensor->faults().initialising = true;
    }
    std::vector<int> tried;
    DeviceSearch plan;
    plan.modelIds = c.ids;
    plan.make = [&](int modelId) {
      tried.push_back(modelId);
      return modelId == 7 ? nullptr : CreateTouchDevice(modelId);
    };
    switch (c.waits) {
      case kAfterEveryPass:
        plan.afterPassMs = 100;
        plan.afterInitialisingPassMs = 500;
        break;
      case kAfterEveryTry:
        plan.afterFailedTryMs = 50;
        plan.waitAfterUnmadeModel = true;
        plan.afterInitialisingPassMs = 800;
        break;
      case kInitialisingEndsPass:
        plan.afterFailedTryMs = 50;
        plan.initialisingEndsPass = true;
        plan.afterInitialisingPassMs = 800;
        plan.initialisingCountsForThisPassOnly = true;
        plan.waitAfterLastPass = false;
        break;
    }

    std::unique_ptr<CTouchDevBase> device;
    const DWORD start = timeGetTime();
    const DeviceSearchResult found = SearchDevice(plan, device);
    const DWORD end = timeGetTime();
    EXPECT_EQ(found.result, c.result);
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(found.initialising, c.sensor == kModel8Initialising);
    if (c.result == kOpenConnected) {
      ASSERT_NE(device, nullptr);
      EXPECT_EQ(found.modelId, 5);
      EXPECT_EQ(device->GetSpec()->modelId, 5);
      const std::vector<DWORD> queries = InitialisationQueries(*sensor);
      ASSERT_EQ(queries.size(), 1u);
      EXPECT_GE(queries[0] - start, c.elapsed);
      EXPECT_LT(queries[0] - start, c.elapsed + 100);
    } else if (!sensor) {
      EXPECT_EQ(end - start, c.elapsed);  // an open without a sensor takes no time
    } else {
      EXPECT_EQ(device, nullptr);
      const std::vector<DWORD> queries = InitialisationQueries(*sensor);
      ASSERT_EQ(queries.size(), 4u);
      for (size_t k = 1; k < queries.size(); ++k) {
        EXPECT_GE(queries[k] - queries[k - 1], c.elapsed) << k;
        EXPECT_LT(queries[k] - queries[k - 1], c.elapsed + 100) << k;
      }
      EXPECT_GE(end - queries.back(), c.tail);
      EXPECT_LT(end - queries.back(), c.tail + 100);
    }
    device.reset();
    for (const auto& s : sensors_) sim::detachSensor(*s);
    sensors_.clear();
  }
}

TEST_F(DeviceOwnerTest, ClosingReachesTheBorrowersWhileTheDeviceIsWholeAndItGoesAfterTheDeletePeriod) {
  CDeviceOwner& owner = connectedOwner();
  Borrower first(owner.get(), owner, log_), second(owner.get(), owner, log_);
  // A second search while the device is held asks for no model.
  DeviceSearch never = search();
  never.make = [](int) -> std::unique_ptr<CTouchDevBase> {
    ADD_FAILURE() << "searched while holding a device";
    return nullptr;
  };
  EXPECT_EQ(owner.Connect(never).result, kOpenAlreadyHeld);

  owner.Close();
  const DWORD closed = timeGetTime();
  EXPECT_TRUE(closings(2));
  EXPECT_EQ(first.device(), nullptr);
  EXPECT_EQ(second.device(), nullptr);
  EXPECT_TRUE(owner.IsClosing());
  session_.advance(kDeleteMs - 20);
  EXPECT_NE(owner.get(), nullptr);  // the owner's own code may still reach it meanwhile
  EXPECT_EQ(log_.size(), 2u);
  ASSERT_TRUE(session_.runUntil([&] { return !owner; }, 100));
  EXPECT_GE(timeGetTime() - closed, kDeleteMs);
  EXPECT_LT(timeGetTime() - closed, kDeleteMs + 20);
  EXPECT_EQ(log_, (std::vector<std::string>{"closing, device whole", "closing, device whole", "deleting",
                                            "deleted"}));
  EXPECT_FALSE(owner.IsClosing());
}

TEST_F(DeviceOwnerTest, DeleteNowAnnouncesTheClosingOnlyWhenAskedAndOnlyOnce) {
  struct Case {
    const char* name;
    bool closeFirst;
    bool announce;
    int closings;
  };
  const Case cases[] = {
      {"quietly", false, false, 0},
      {"announced", false, true, 1},
      {"already announced", true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    CDeviceOwner& owner = connectedOwner();
    Borrower borrower(owner.get(), owner, log_);
    if (c.closeFirst) owner.Close();
    owner.DeleteNow(c.announce);
    EXPECT_EQ(owner.get(), nullptr);
    EXPECT_TRUE(closings(c.closings));
    // The delayed delete of a closing before does not come any more.
    session_.advance(kDeleteMs + 50);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "deleted"), 0);
    window_.reset();
    for (const auto& s : sensors_) sim::detachSensor(*s);
    sensors_.clear();
  }
}

TEST_F(DeviceOwnerTest, AnUnplugWhileTheOwnerWaitsInANestedLoopClosesAndDeletesTheDeviceMeanwhile) {
  CDeviceOwner& owner = connectedOwner();
  Borrower borrower(owner.get(), owner, log_);
  owner.StartPolling();
  sensors_.back()->faults().unplugAtUs = plat::clock().now() + plat::millis(200);
  // The poll finds the sensor gone (the third failed link check), the window closes on the lost
  // event, the borrower forgets the device and the device goes 300 ms later, all while a handler of
  // the window waits.
  window_->PostMessage(kWaitMessage, 4000);
  session_.advance(4500);
  EXPECT_EQ(borrower.device(), nullptr);
  EXPECT_EQ(owner.get(), nullptr);
  EXPECT_EQ(log_, (std::vector<std::string>{"closing, device whole", "deleting", "deleted",
                                            "after the wait: no device"}));
  // The poll stopped with the closing: nothing more is heard of the device.
  session_.advance(1000);
  EXPECT_EQ(log_.size(), 4u);
}

// A device change while the device in service is held comes back to the window once, when the
// device it kept turns out lost and is deleted; not when the operator closed it, and not for the
// connect's own changes (the sensor re-enumerates for streaming before the poll starts).
TEST_F(DeviceOwnerTest, AChangeWhileADeviceIsHeldComesBackOnceALostDeviceIsGone) {
  enum Change { kNone, kWhileConnecting, kInService };
  struct Case {
    const char* name;
    Change change;
    bool lost;  // else the operator closes it
    bool looks;
  };
  const Case cases[] = {
      {"changes in service, lost", kInService, true, true},
      {"no change, lost", kNone, true, false},
      {"the connect's change, lost", kWhileConnecting, true, false},
      {"changes in service, closed by the operator", kInService, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    CDeviceOwner& owner = connectedOwner();
    if (c.change == kWhileConnecting) {
      EXPECT_FALSE(owner.OnDeviceChange());
    }
    owner.StartPolling();
    if (c.change == kInService) {
      // Twice: a burst of changes is one look.
      EXPECT_FALSE(owner.OnDeviceChange());
      EXPECT_FALSE(owner.OnDeviceChange());
    }
    if (c.lost) {
      sensors_.back()->faults().unplugged = true;
    } else {
      owner.Close();
    }
    ASSERT_TRUE(session_.runUntil([&] { return !owner; }, 5000));
    session_.advance(100);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "device change, nothing held"), c.looks ? 1 : 0);
    window_.reset();
    for (const auto& s : sensors_) sim::detachSensor(*s);
    sensors_.clear();
  }
}

}  // namespace

TEST_F(DeviceOwnerTest, AChangeWhileAConnectRunsIsLookedForOnceWhenTheConnectEndsWithoutADevice) {
  enum class End { NothingFound, StartFailed, InService };
  struct Case {
    const char* name;
    int changes;
    End end;
    bool looks;
  };
  const Case cases[] = {
      {"a burst of changes, nothing found", 3, End::NothingFound, true},
      {"a change, the start failed", 1, End::StartFailed, true},
      {"no change, nothing found", 0, End::NothingFound, false},
      {"no change, the start failed", 0, End::StartFailed, false},
      {"a change, then in service", 1, End::InService, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    if (c.end != End::NothingFound) attach(8);
    window_ = std::make_unique<OwningWindow>(log_);
    CDeviceOwner& owner = window_->owner;
    owner.BeginConnect();
    EXPECT_TRUE(owner.IsConnecting());
    for (int i = 0; i < c.changes; ++i) EXPECT_FALSE(owner.OnDeviceChange());
    owner.Connect(search());
    EXPECT_EQ(static_cast<bool>(owner), c.end != End::NothingFound);
    if (c.end == End::StartFailed) owner.DeleteNow();
    if (c.end == End::InService) owner.MarkInService();
    owner.EndConnect();
    session_.advance(100);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "device change, nothing held"), c.looks ? 1 : 0);
    // Without a connect, a change finds the owner free to look at once.
    if (!owner) {
      EXPECT_TRUE(owner.OnDeviceChange());
    }
    window_.reset();
    for (const auto& s : sensors_) sim::detachSensor(*s);
    sensors_.clear();
  }
}

TEST_F(DeviceOwnerTest, AChangeInsideAConnectsLoopAfterItsLostDeviceWentIsLookedForAtTheConnectsEnd) {
  CDeviceOwner& owner = connectedOwner();
  owner.BeginConnect();
  owner.MarkInService();
  owner.StartPolling();
  // The sensor goes while the connect still waits in a loop of its own (a prompt after it).
  EXPECT_FALSE(owner.OnDeviceChange());
  sensors_.back()->faults().unplugged = true;
  ASSERT_TRUE(session_.runUntil([&] { return !owner; }, 5000));
  session_.advance(100);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "device change, nothing held"), 0);
  owner.EndConnect();
  session_.advance(100);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "device change, nothing held"), 1);
}
