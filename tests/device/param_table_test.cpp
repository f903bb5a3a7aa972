// The parameter table against the models' limit tables and against the simulated sensor, whose
// letters and value layouts are written apart from the device's.
#include "device/param_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "device/dev_record.h"
#include "device/model_tables.h"
#include "support/sim_device_fixture.h"

namespace {

using test_support::SimDeviceTest;

// True for the two carriers that send the parameter under a letter of its own; any other carrier
// leaves the value to another record, so such a row must carry letter 0 and no layout.
bool HasOwnLetter(const ParamRow& row) {
  return row.carrier == ParamCarrier::kCommand || row.carrier == ParamCarrier::kFloatCommand;
}

// Walks models 1 to 8, reading each limit table up to its EPRM_NONE sentinel; every id a model
// limits needs a row whose letter and layout agree with its carrier.
TEST(ParamTable, EveryLimitRowOfEveryModelHasARowSayingWhatCarriesIt) {
  for (int model = 1; model <= 8; ++model) {
    const SensorModelTable* table = FindModelTable(model);
    ASSERT_NE(table, nullptr) << "model " << model;
    for (const ParamLimit* limit = table->limits; limit->id != EPRM_NONE; ++limit) {
      SCOPED_TRACE("model " + std::to_string(model) + " id " + std::to_string(limit->id));
      const ParamRow* row = FindParamRow(limit->id);
      ASSERT_NE(row, nullptr);
      if (HasOwnLetter(*row)) {
        EXPECT_NE(row->letter, 0);
        EXPECT_NE(row->layout, WireLayout::kNone);
        // The float layout goes with the float-command carrier and only with it, so a plain
        // command row must use some other non-empty layout.
        EXPECT_EQ(row->layout == WireLayout::kFloat, row->carrier == ParamCarrier::kFloatCommand);
      } else {
        // Another record carries it: SetParam must never send a letter of its own for it.
        EXPECT_EQ(row->letter, 0);
        EXPECT_EQ(row->layout, WireLayout::kNone);
      }
    }
  }
}

// One set of file keys covers both the rows' own keys and the peak record's keys, so a name may
// appear only once across the two lists.
TEST(ParamTable, LettersAndFileKeysAreEachUsedOnce) {
  std::set<BYTE> letters;
  std::set<std::u16string> keys;
  for (const ParamRow& row : ParamTable()) {
    SCOPED_TRACE(row.id);
    // FindParamRow must land on this very row; a different address means a second row shares the
    // id.
    EXPECT_EQ(FindParamRow(row.id), &row) << "a second row for the id";
    // Letter 0 stands for no letter, so only non-zero letters must differ.
    EXPECT_TRUE(row.letter == 0 || letters.insert(row.letter).second) << "letter " << row.letter;
    const bool inFile = row.filePlace != FilePlace::kNotInFile;
    // A peak-record row takes no key of its own; some entry in PeakRecordKeys must name its id
    // instead.
    if (row.carrier == ParamCarrier::kPeakRecord) {
      EXPECT_EQ(row.fileKey, nullptr) << "the peak record's keys stand for it";
      EXPECT_TRUE(std::any_of(PeakRecordKeys().begin(), PeakRecordKeys().end(),
                              [&](const PeakRecordKey& key) { return key.id == row.id; }));
    } else {
      EXPECT_EQ(row.fileKey != nullptr, inFile);
      EXPECT_TRUE(!row.fileKey || keys.insert(row.fileKey).second);
    }
    // A camera's keys and the common ones stand in their own paragraphs.
    const bool cameraPlace =
        row.filePlace == FilePlace::kCameraKey || row.filePlace == FilePlace::kOffsetCorrectionKey;
    // Among rows written to the file, the camera and offset-correction places are used by
    // camera-scoped rows and by no others.
    EXPECT_TRUE(!inFile || cameraPlace == (row.scope == ParamScope::kCamera));
  }
  // Runs after the row loop so each peak key is checked against every row key already gathered;
  // each must also point back at a peak-record row.
  for (const PeakRecordKey& key : PeakRecordKeys()) {
    EXPECT_TRUE(keys.insert(key.name).second);
    const ParamRow* row = FindParamRow(key.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->carrier, ParamCarrier::kPeakRecord);
  }
}

// For each scope, ReadBackOrder must list every asked row of that scope once, list nothing else,
// and list only rows sent under their own letter.
TEST(ParamTable, ReadBackAsksEveryAnsweredRowOfItsScopeOnce) {
  for (const ParamScope scope : {ParamScope::kSensor, ParamScope::kCamera}) {
    std::set<int> expected, asked;
    for (const ParamRow& row : ParamTable())
      if (row.scope == scope && row.readBack != ReadBack::kNotAsked) expected.insert(row.id);
    for (const ParamId id : ReadBackOrder(scope)) {
      EXPECT_TRUE(asked.insert(id).second) << "id " << id << " asked twice";
      const ParamRow* row = FindParamRow(id);
      ASSERT_NE(row, nullptr);
      EXPECT_TRUE(HasOwnLetter(*row)) << "id " << id;
    }
    EXPECT_EQ(asked, expected);
  }
}

class ParamTableOnTheSensor : public SimDeviceTest, public ::testing::WithParamInterface<int> {};

// A value inside the row other than the one the device holds now.
int OtherValue(const ParamLimit& limit, int current) {
  // Takes the point a third of the way up the limit: for min 0 and max 300 that is 100, and if the
  // device already holds 100, the max of 300 is used instead.
  const int value = limit.min + (limit.max - limit.min) / 3;
  return value != current ? value : limit.max;
}

// What the setter sends is what the read-back takes back: every asked parameter with a getter is
// set on the sensor, changed on the device alone, and read back.
TEST_P(ParamTableOnTheSensor, ReadBackTakesBackWhatTheSetterSent) {
  const int model = GetParam();
  CTouchDevBase& device = openModel(model);
  struct Check {
    ParamId id;
    int camera;
    int sent;
  };
  std::vector<Check> checks;
  for (const ParamRow& row : ParamTable()) {
    ParamLimit limit{};
    // Only rows with a getter, asked at read-back and with a usable limit on this model can be
    // checked.
    if (!HasGetter(row) || row.readBack == ReadBack::kNotAsked || !device.GetParamInfo(row.id, limit) ||
        !limit.IsUsable())
      continue;
    const bool perCamera = row.scope == ParamScope::kCamera;
    // Camera-scoped rows are checked once per camera; the others once, under camera 0.
    for (int camera = 0; camera < (perCamera ? device.GetCameraCount() : 1); ++camera) {
      int current = 0;
      ASSERT_EQ(device.GetParam(row.id, current, camera), 1);
      const int sent = OtherValue(limit, current);
      ParamValue request;
      request.Set(sent, row.id, perCamera ? camera : kCameraCommon);
      // With 1 the new value reaches the sensor; the call with 0 below restores the old value on
      // the device alone, so sensor and device disagree until the read-back.
      ASSERT_EQ(device.SetParam(request, 1), 1) << "id " << row.id;
      request.value = current;  // the device forgets what the sensor holds
      ASSERT_EQ(device.SetParam(request, 0), 1);
      checks.push_back({row.id, camera, sent});
    }
  }
  ASSERT_FALSE(checks.empty());
  // The vertical ratio is a float set through SetFloatParam: 2.0 goes to the sensor, then the
  // device's capture record is overwritten with 1.0, so the read-back must bring 2.0 back.
  ParamLimit ratio{};
  const bool hasRatio = device.GetParamInfo(EPRM_VERTICAL_RATIO, ratio) && ratio.IsUsable();
  auto& capture = DevRecord<DevRecordTable::kDeviceCapture>(device);
  if (hasRatio) {
    ASSERT_EQ(device.SetFloatParam(2.0, EPRM_VERTICAL_RATIO, kCameraCommon), 1);
    capture.vertical_ratio = 1.0f;
  }

  // Each checked value must come back as the one sent, not the one the device was reset to.
  device.ReadAllParams();
  for (const Check& check : checks) {
    int value = 0;
    device.GetParam(check.id, value, check.camera);
    EXPECT_EQ(value, check.sent) << "id " << check.id << " camera " << check.camera;
  }
  if (hasRatio) {
    EXPECT_EQ(capture.vertical_ratio, 2.0f);
  }
}

// Range(1, 9) excludes its end, giving models 1 to 8.
INSTANTIATE_TEST_SUITE_P(EveryModel, ParamTableOnTheSensor, ::testing::Range(1, 9));

}  // namespace
