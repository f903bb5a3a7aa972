/*
 * Checks the broadcast machinery, in which a CBroadCaster registered through SetBroadCaster keeps
 * a list of CMsgThrower subscribers and Throw walks that list calling OnBroadcast. Recorder
 * appends each delivery (receiver name, event, the record's sender) to a shared log and then runs
 * an optional hook. The tests use that hook to throw nested events, to subscribe or unsubscribe in
 * the middle of a walk, or to start a second thread. The parameterised suite runs each case with
 * the lock off and on. Further tests cover the lock across threads, throws with no broadcaster
 * registered, telling devices apart, and a record's defaults.
 */
#include "device/events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Delivery {
  std::string receiver;
  int event;
  const CMsgThrower* sender;
  // The defaulted comparison checks all three fields, so a wrong receiver, event or sender fails
  // an expected log.
  bool operator==(const Delivery&) const = default;
};

class Recorder : public CMsgThrower {
 public:
  Recorder(std::string name, std::vector<Delivery>& log) : name_(std::move(name)), log_(log) {}
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    // The sender is read from the record, so a null record logs null.
    log_.push_back({name_, eventNumber, record ? record->sender : nullptr});
    if (onEvent) onEvent(eventNumber, record);
  }
  // Runs after the delivery has been logged, so anything a hook throws is logged after the event
  // that triggered it.
  std::function<void(int, BroadcastEvent*)> onEvent;

 private:
  std::string name_;
  std::vector<Delivery>& log_;
};

class Events : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The test parameter turns the broadcaster's lock on or off before any subscriber joins.
    broadcaster_.EnableLock(GetParam());
    SetBroadCaster(&broadcaster_);
  }
  // Unregisters the fixture's broadcaster so no later test reaches it.
  void TearDown() override { SetBroadCaster(nullptr); }

  std::unique_ptr<Recorder> subscribed(const std::string& name) {
    auto recorder = std::make_unique<Recorder>(name, log_);
    recorder->Subscribe();
    return recorder;
  }

  CBroadCaster broadcaster_;
  std::vector<Delivery> log_;
};

// Names the instances Locked and Unlocked after the lock setting.
INSTANTIATE_TEST_SUITE_P(Lock, Events, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Locked" : "Unlocked"; });

TEST_P(Events, ReachOthersInSubscriptionOrderAndSkipTheSender) {
  auto a = subscribed("a");
  auto b = subscribed("b");
  auto c = subscribed("c");
  BroadcastEvent record;
  record.camera = 2;
  // Throw fills in the record's sender, and only a and c receive the event, although the count
  // covers all three entries.
  EXPECT_EQ(b->Throw(EBC_PARAMS_UPDATED, &record), 3);  // every entry is visited, the sender too
  EXPECT_EQ(record.sender, b.get());
  const std::vector<Delivery> expected{{"a", EBC_PARAMS_UPDATED, b.get()},
                                       {"c", EBC_PARAMS_UPDATED, b.get()}};
  EXPECT_EQ(log_, expected);
}

TEST_P(Events, WithoutRecordEveryoneIsCalledTheThrowerIncluded) {
  auto a = subscribed("a");
  auto b = subscribed("b");
  Recorder outsider("outsider", log_);  // not subscribed: throws but hears nothing
  // With no record, the thrower b is called too, and a thrower that is not subscribed still
  // reaches every subscriber.
  b->Throw(EBC_VIEWER_OPENED, nullptr);
  outsider.Throw(EBC_VIEWER_CLOSED, nullptr);
  const std::vector<Delivery> expected{{"a", EBC_VIEWER_OPENED, nullptr},
                                       {"b", EBC_VIEWER_OPENED, nullptr},
                                       {"a", EBC_VIEWER_CLOSED, nullptr},
                                       {"b", EBC_VIEWER_CLOSED, nullptr}};
  EXPECT_EQ(log_, expected);
}

TEST_P(Events, SubscribingAndUnsubscribingTwiceIsHarmless) {
  auto a = subscribed("a");
  auto b = subscribed("b");
  a->Subscribe();
  EXPECT_EQ(broadcaster_.Add(b.get()), 2);  // already listed: unchanged
  b->Unsubscribe();
  b->Unsubscribe();
  Recorder thrower("thrower", log_);
  // After the two unsubscribes, only a is left for the thrower to reach.
  EXPECT_EQ(thrower.Throw(EBC_VIEWER_OPENED, nullptr), 1);
  EXPECT_EQ(log_, (std::vector<Delivery>{{"a", EBC_VIEWER_OPENED, nullptr}}));
  b->Subscribe();  // back at the end of the list
  log_.clear();
  thrower.Throw(EBC_VIEWER_OPENED, nullptr);
  EXPECT_EQ(log_,
            (std::vector<Delivery>{{"a", EBC_VIEWER_OPENED, nullptr}, {"b", EBC_VIEWER_OPENED, nullptr}}));
}

TEST_P(Events, HandlerMayThrowANestedEvent) {
  auto a = subscribed("a");
  auto b = subscribed("b");
  Recorder device("device", log_);
  // The nested throw runs inside the outer walk, so b hears the nested event before the outer one.
  // a is the nested thrower and is skipped.
  a->onEvent = [&](int event, BroadcastEvent*) {
    if (event != EBC_DEV_GOT_2D1D_LINES) return;
    BroadcastEvent nested;
    a->Throw(EBC_CAM_PARAMS_CHANGED, &nested);
  };
  BroadcastEvent record;
  device.Throw(EBC_DEV_GOT_2D1D_LINES, &record);
  const std::vector<Delivery> expected{{"a", EBC_DEV_GOT_2D1D_LINES, &device},
                                       {"b", EBC_CAM_PARAMS_CHANGED, a.get()},
                                       {"b", EBC_DEV_GOT_2D1D_LINES, &device}};
  EXPECT_EQ(log_, expected);
}

TEST(EventsLocked, LockKeepsASecondThreadOutUntilTheBroadcastEnds) {
  CBroadCaster broadcaster;
  broadcaster.EnableLock(TRUE);
  SetBroadCaster(&broadcaster);
  std::vector<Delivery> log;
  auto a = std::make_unique<Recorder>("a", log);
  a->Subscribe();
  Recorder late("late", log);
  std::atomic<bool> added = false;
  std::thread other;
  // The handler starts a thread that tries to add a subscriber, then waits 20 ms while the walk is
  // still running. With the lock on, Add must still be blocked when the wait ends.
  a->onEvent = [&](int, BroadcastEvent*) {
    other = std::thread([&] {
      broadcaster.Add(&late);
      added = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(added);
  };
  Recorder device("device", log);
  BroadcastEvent record;
  device.Throw(EBC_DEV_LOST, &record);
  // Joined once Throw has returned, by which point the blocked Add has completed.
  other.join();
  EXPECT_TRUE(added);
  broadcaster.EnableLock(FALSE);  // off: the list is the UI thread's alone again
  // Returning 1 shows that late really was added once the walk ended.
  EXPECT_EQ(broadcaster.Remove(&late), 1);
  SetBroadCaster(nullptr);
}

// Handlers stand for nested loops in which windows are deleted (their destructors unsubscribe)
// or opened (their initialisation subscribes) while the walk runs.
TEST_P(Events, SubscribersLeavingOrJoiningDuringTheWalkMakeNoOneMissOrRepeatTheEvent) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* name;
    // Runs inside a's handler, while the walk is still under way.
    std::function<void(std::vector<std::unique_ptr<Recorder>>&)> duringA;  // a is the first subscriber
    Names reached;                                                         // by this event
    Names next;                                                            // by the next one
  };
  // Cases, by what the next event shows. When a leaves, it is missing from the next event. When b
  // leaves before its turn, it is skipped even in this event. When b rejoins, it goes to the end
  // of the list, after late, and still misses this event.
  const Case cases[] = {
      {"a leaves", [](auto& r) { r[0].reset(); }, {"a", "b", "c", "d"}, {"b", "c", "d", "late"}},
      {"b leaves before its turn", [](auto& r) { r[1].reset(); }, {"a", "c", "d"}, {"a", "c", "d", "late"}},
      {"a and b leave", [](auto& r) { r[0].reset(), r[1].reset(); }, {"a", "c", "d"}, {"c", "d", "late"}},
      {"all after a leave", [](auto& r) { r[1].reset(), r[2].reset(), r[3].reset(); }, {"a"}, {"a", "late"}},
      {"b leaves and joins again",
       [](auto& r) { r[1]->Unsubscribe(), r[1]->Subscribe(); },
       {"a", "c", "d"},
       {"a", "c", "d", "late", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (const char* name : {"a", "b", "c", "d"}) recorders.push_back(subscribed(name));
    std::unique_ptr<Recorder> late;
    // The hook acts on the first event only; after that, late is set and the hook returns at once.
    recorders[0]->onEvent = [&](int, BroadcastEvent*) {
      if (late) return;
      late = subscribed("late");  // joins during the walk: its first event is the next one
      c.duringA(recorders);
    };
    const auto receivers = [&] {
      Names names;
      for (const Delivery& d : log_) names.push_back(d.receiver);
      log_.clear();
      return names;
    };
    Recorder device("device", log_);
    BroadcastEvent record;
    // The count covers the four entries present when the walk began, whoever leaves, and late,
    // which joined during the walk, is not counted.
    EXPECT_EQ(device.Throw(EBC_DEV_LOST, &record), 4);  // the entries present at the start
    EXPECT_EQ(receivers(), c.reached);
    device.Throw(EBC_DEV_CLOSING, &record);
    EXPECT_EQ(receivers(), c.next);
  }
}

TEST_P(Events, ASubscriberLeavingInANestedBroadcastIsNotCalledByTheOuterOne) {
  auto a = subscribed("a");
  auto b = subscribed("b");
  auto c = subscribed("c");
  Recorder device("device", log_);
  a->onEvent = [&](int event, BroadcastEvent*) {
    if (event != EBC_DEV_LOST) return;
    BroadcastEvent nested;
    a->Throw(EBC_DEV_CLOSING, &nested);  // b leaves on it, inside the outer walk
  };
  b->onEvent = [&](int event, BroadcastEvent*) {
    // b leaves while handling the nested event, so the outer walk, which resumes after a, skips b
    // and reaches only c.
    if (event == EBC_DEV_CLOSING) b->Unsubscribe();
  };
  BroadcastEvent record;
  device.Throw(EBC_DEV_LOST, &record);
  const std::vector<Delivery> expected{{"a", EBC_DEV_LOST, &device},
                                       {"b", EBC_DEV_CLOSING, a.get()},
                                       {"c", EBC_DEV_CLOSING, a.get()},
                                       {"c", EBC_DEV_LOST, &device}};
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(broadcaster_.Remove(c.get()), 1);  // only a is left
}

TEST_P(Events, HandlersTellTheirDeviceFromOthers) {
  int dev1 = 0, dev2 = 0;  // distinct addresses stand for two device objects
  auto* device1 = reinterpret_cast<CTouchDevBase*>(&dev1);
  auto* device2 = reinterpret_cast<CTouchDevBase*>(&dev2);
  auto first = subscribed("first");
  auto second = subscribed("second");
  std::vector<std::string> closed;
  first->onEvent = [&](int, BroadcastEvent* r) {
    // True only when the record names the given device.
    if (CMsgThrower::IsFromDevice(device1, r)) closed.push_back("first");
  };
  second->onEvent = [&](int, BroadcastEvent* r) {
    if (CMsgThrower::IsFromDevice(device2, r)) closed.push_back("second");
  };
  Recorder monitor("monitor", log_);
  BroadcastEvent record;
  record.device = device1;
  monitor.Throw(EBC_DEV_CLOSING, &record);
  EXPECT_EQ(closed, std::vector<std::string>{"first"});
  // A null device or a null record gives false, not a match.
  EXPECT_FALSE(CMsgThrower::IsFromDevice(nullptr, &record));
  EXPECT_FALSE(CMsgThrower::IsFromDevice(device1, nullptr));
}

TEST(EventsUnregistered, NothingHappensWithoutABroadcaster) {
  std::vector<Delivery> log;
  Recorder a("a", log);
  a.Subscribe();  // nothing to subscribe to
  BroadcastEvent record;
  // With nothing registered, a throw reaches nobody and returns 0.
  EXPECT_EQ(a.Throw(EBC_PARAMS_UPDATED, &record), 0);
  Recorder b("b", log);
  {
    CBroadCaster broadcaster;
    SetBroadCaster(&broadcaster);
    // a subscribes now that a broadcaster is registered, so b's throw reaches it and returns 1.
    a.Subscribe();
    EXPECT_EQ(b.Throw(EBC_TOUCH_DATA, &record), 1);
  }
  // The broadcaster's end unregisters it: later throws and unsubscribes reach nothing freed.
  EXPECT_EQ(a.Throw(EBC_TOUCH_DATA, &record), 0);
  a.Unsubscribe();
  // The log holds only the one delivery made while the broadcaster existed.
  EXPECT_EQ(log, (std::vector<Delivery>{{"a", EBC_TOUCH_DATA, &b}}));
}

TEST(BroadcastEventRecord, ClearsToZeroWithCameraAll) {
  BroadcastEvent record;
  // A new record has camera 255 and every other field zero or null.
  EXPECT_EQ(record.camera, 255);
  EXPECT_EQ(record.sender, nullptr);
  EXPECT_EQ(record.device, nullptr);
  EXPECT_EQ(record.line, 0);
  EXPECT_EQ(record.data, nullptr);
  for (BYTE status : record.status) EXPECT_EQ(status, 0);
  record.line = 7;
  record.status[4] = 3;
  record.camera = 1;
  // Clear restores those same defaults, camera 255 included, after fields have been changed.
  record.Clear();
  EXPECT_EQ(record.camera, 255);
  EXPECT_EQ(record.line, 0);
  EXPECT_EQ(record.status[4], 0);
}

}  // namespace
