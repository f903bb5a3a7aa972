// The camera-module viewer's search over its model ids on the virtual clock: which models it
// makes, how long it waits between tries and passes, and what it answers.
#include "tools/ccm_device_search.h"

#include <gtest/gtest.h>

#include <vector>

#include "device/touch_dev_base.h"
#include "plat/clock.h"
#include "plat/device_bus.h"
#include "sim/attach.h"
#include "testkit/session.h"
#include "win/time.h"

namespace {

constexpr int kViewerIds[] = {4, 8, 5};

class CcmSearch : public ::testing::Test {
 protected:
  CcmSearch() { plat::deviceBus().useVirtual(); }
  ~CcmSearch() override {
    for (const auto& sensor : sensors_) sim::detachSensor(*sensor);
  }
  sim::Sensor& attach(int model) {
    sim::SensorConfig config;
    config.model = model;
    sensors_.push_back(sim::attachSensor(config));
    return *sensors_.back();
  }
  // The times (ms) at which the sensor was asked whether its light lines are initialised.
  static std::vector<DWORD> InitialisationQueries(sim::Sensor& sensor) {
    std::vector<DWORD> times;
    for (const sim::TrafficRecord& r : sensor.traffic().records())
      if (r.kind == sim::TrafficKind::SetFeature && r.ok && r.packet[0] == 1 && r.packet[1] == 'e')
        times.push_back(static_cast<DWORD>(r.timeUs / 1000));
    return times;
  }

  testkit::Session session_;
  std::vector<std::shared_ptr<sim::Sensor>> sensors_;
};

TEST_F(CcmSearch, OpensTheFirstOfItsModelsThatAnswersTryingFourThenEightThenFive) {
  for (int model : {5, 8, 4}) {
    SCOPED_TRACE(model);
    sim::Sensor& sensor = attach(model);
    std::unique_ptr<CTouchDevBase> device;
    const DWORD start = timeGetTime();
    ASSERT_EQ(CreateCcmDevice(kViewerIds, 3, device), kOpenConnected);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetSpec()->modelId, model);
    // Every model tried before it found nothing and waited 50 ms; none opened a sensor.
    const DWORD misses = model == 4 ? 0 : model == 8 ? 1 : 2;
    const std::vector<DWORD> queries = InitialisationQueries(sensor);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_GE(queries[0] - start, 50 * misses);
    EXPECT_LT(queries[0] - start, 50 * misses + 100);
    device.reset();
    sim::detachSensor(sensor);
    sensors_.clear();
  }
}

TEST_F(CcmSearch, ASensorStillInitialisingEndsEachPassAndTheNextComes800MsLater) {
  sim::Sensor& sensor = attach(4);
  sensor.faults().initialising = true;
  std::unique_ptr<CTouchDevBase> device;
  const DWORD start = timeGetTime();
  EXPECT_EQ(CreateCcmDevice(kViewerIds, 3, device), kOpenInitNotDone);
  EXPECT_EQ(device, nullptr);
  const std::vector<DWORD> queries = InitialisationQueries(sensor);
  ASSERT_EQ(queries.size(), 4u);
  // Ids 8 and 5 are not tried after the 15 (they would add 100 ms), and no wait follows pass 4.
  for (size_t k = 1; k < queries.size(); ++k) {
    EXPECT_GE(queries[k] - queries[k - 1], 800u);
    EXPECT_LT(queries[k] - queries[k - 1], 900u);
  }
  EXPECT_LT(timeGetTime() - queries.back(), 50u);
  EXPECT_LT(queries.front() - start, 100u);
}

TEST_F(CcmSearch, WithoutASensorOrAModelToMakeItAnswersElevenAfterFourPasses) {
  std::unique_ptr<CTouchDevBase> device;
  DWORD start = timeGetTime();
  EXPECT_EQ(CreateCcmDevice(kViewerIds, 3, device), kOpenNoHid);
  EXPECT_EQ(timeGetTime() - start, 4u * 3u * 50u);  // every id of every pass waited 50 ms

  attach(7);  // a sensor the viewer does not make: id 7 makes nothing, so nothing waits
  const int onlySeven[] = {7};
  start = timeGetTime();
  EXPECT_EQ(CreateCcmDevice(onlySeven, 1, device), kOpenNoHid);
  EXPECT_EQ(timeGetTime(), start);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(CreateCcmDevice(nullptr, 3, device), kOpenNoHid);
  EXPECT_EQ(CreateCcmDevice(kViewerIds, 0, device), kOpenNoHid);
}

}  // namespace
