/*
 * Checks the per-model tables that FindModelTable returns and the devices that CreateTouchDevice
 * builds from them, for model ids 1 through 8. The table tests compare specs, frame sizes,
 * capability flags, limit rows and engine defaults against literal rows written here. kModels is
 * shared by several tests, both as the list of valid ids and as the per-model numbers they expect.
 * The open tests first attach a simulated sensor through the SimDeviceTest fixture, because Open
 * only connects when a sensor of a matching model is on the virtual bus. The ModelSearch tests
 * detach each sensor before attaching the next, so that only one sensor is visible to a search.
 */
#include "device/sensor_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/dev_record.h"
#include "sim/model_table.h"
#include "support/sim_device_fixture.h"
#include "variant/build_variant.h"

namespace {

using test_support::SimDeviceTest;

// Holds one expected descriptor per model. Besides the spec fields, cameras also decides how many
// camera records must stay cleared after construction and which base section name camera 3 keeps,
// and commonSection is the expected name of section 0.
struct ModelRow {
  int id;
  int points;
  WORD pixels;
  WORD rows;
  WORD segmentWidth;
  WORD packets;
  WORD cameras;
  WORD distance;
  WORD variant;
  LPCWSTR commonSection;
};

// The descriptor of every model as the sensors are documented.
const ModelRow kModels[] = {
    {1, 3, 1600, 254, 32, 50, 2, 32767, 0, u"KESTAV2_PRM_COMMON"},
    {2, 4, 1600, 254, 32, 50, 2, 6144, 0, u"KESTAP_PRM_COMMON"},
    {3, 3, 800, 254, 16, 25, 2, 16383, 2, u"PRM_COMMON"},
    {4, 3, 1600, 254, 32, 50, 2, 32767, 1, u"KESTAP_PRM_COMMON"},
    {5, 3, 1600, 254, 32, 50, 2, 32767, 1, u"PRM_COMMON"},
    {6, 3, 1600, 254, 32, 50, 2, 32767, 3, u"KESTAP_PRM_COMMON"},
    {7, 3, 1200, 126, 24, 38, 2, 32767, 3, u"KESTAP_PRM_COMMON"},
    {8, 3, 1600, 254, 32, 100, 4, 32767, 3, u"KESTAP_PRM_COMMON"},
};

// Walks a limit table up to its terminating row with id 0 and returns the row with the given id,
// or nullptr when none matches. The table must therefore end with an id-0 row, which
// LimitRowsStandInOneOrderAndEndWithIdZero checks for every model.
const ParamLimit* findRow(const ParamLimit* table, int id) {
  for (; table->id != 0; ++table) {
    if (table->id == id) return table;
  }
  return nullptr;
}

// segmentCount, configBoxFlag and the two constant words are the same for every model, so they are
// compared with literals rather than with kModels columns.
TEST(ModelTables, DescriptorsAndFrameSizesOfEveryModel) {
  for (const ModelRow& m : kModels) {
    SCOPED_TRACE(m.id);
    const SensorModelTable* table = FindModelTable(m.id);
    ASSERT_NE(table, nullptr);
    const SensorSpec& s = table->spec;
    EXPECT_EQ(s.modelId, m.id);
    EXPECT_EQ(s.lightLinePoints, m.points);
    EXPECT_EQ(s.pixelsPerLine, m.pixels);
    EXPECT_EQ(s.imageRows, m.rows);
    EXPECT_EQ(s.segmentWidth, m.segmentWidth);
    EXPECT_EQ(s.segmentCount, 50);
    EXPECT_EQ(s.packets, m.packets);
    EXPECT_EQ(s.cameraCount, m.cameras);
    EXPECT_EQ(s.cameraDistance, m.distance);
    EXPECT_EQ(s.variant, m.variant);
    EXPECT_EQ(s.configBoxFlag, 1);
    EXPECT_EQ(s.constantWord13, 13);
    EXPECT_EQ(s.constantWord20, 20);
    // Header, 64-byte packets, 8 trailing bytes; the status block replaces them and adds 52.
    EXPECT_EQ(table->frameSizes->lineFrame, 64u + 64u * m.packets + 8u);
    // Worked example: model 1 has 50 packets, so lineFrame is 64 + 3200 + 8 = 3272, statusFrame is
    // 3324 and receive is 5272. Model 8 has 100 packets, giving a lineFrame of 6472.
    EXPECT_EQ(table->frameSizes->statusFrame, table->frameSizes->lineFrame + 52);
    EXPECT_EQ(table->frameSizes->receive, table->frameSizes->lineFrame + 2000);
    // A table without its own sectionNames falls back to BaseSectionNames, so entry 0 is read from
    // whichever set the device would use.
    EXPECT_EQ(std::u16string(table->sectionNames ? table->sectionNames->name[0] : BaseSectionNames().name[0]),
              std::u16string(m.commonSection));
  }
  // Ids 0 and 9 lie outside the eight models: FindModelTable gives nullptr for both, and
  // CreateTouchDevice gives no device for 9.
  EXPECT_EQ(FindModelTable(0), nullptr);
  EXPECT_EQ(FindModelTable(9), nullptr);
  EXPECT_EQ(CreateTouchDevice(9), nullptr);
}

// What each model offers, as the sensors and windows are documented; the line layout against the
// simulated sensor's frame encoder.
TEST(ModelTables, CapabilitiesOfEveryModel) {
  // Holds the expected capability flags and adjust-window caption for one model; the line layout
  // is not tabled here.
  struct Row {
    int id;
    bool offsetAdjust;
    bool takesQrnOverrides;
    bool offsetCorrection;
    bool wizardSkipsFlashWrite;
    bool madeByTuningTools;
    std::u16string caption;
  };
  const Row rows[] = {
      {1, false, false, false, false, false, u"model : Kesta-V2"},
      {2, false, false, false, false, false, u"model : KestaP"},
      {3, false, false, false, false, false, u"model : QXV-CC"},
      {4, true, false, false, false, true, u"model : Vemo"},
      {5, true, false, true, true, true, u"model : VemoR7"},
      {6, true, true, false, false, true, u"model : VemoK"},
      {7, false, false, false, false, false, u"model : GRELLIN"},
      {8, true, true, false, false, true, u"model : VemoQuad"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    // The table pointer is dereferenced without a check, because the previous test already asserts
    // that each of these ids has a table.
    const ModelCapabilities& caps = FindModelTable(row.id)->capabilities;
    EXPECT_EQ(caps.offsetAdjust, row.offsetAdjust);
    EXPECT_EQ(caps.takesQrnOverrides, row.takesQrnOverrides);
    EXPECT_EQ(caps.offsetCorrection, row.offsetCorrection);
    EXPECT_EQ(caps.wizardSkipsFlashWrite, row.wizardSkipsFlashWrite);
    EXPECT_EQ(caps.madeByTuningTools, row.madeByTuningTools);
    EXPECT_EQ(std::u16string(caps.adjustCaption), row.caption);
    // The expected layout comes from the simulator's own model info and is mapped value by value
    // onto the frame enum. Anything other than Interleaved or Halves means Sequential, so the
    // device table and the simulator's frame encoder must agree.
    const sim::LineLayout simulated = sim::modelInfo(row.id).layout;
    const frame::LineLayout expected =
        simulated == sim::LineLayout::Interleaved ? frame::LineLayout::kInterleaved
        : simulated == sim::LineLayout::Halves    ? frame::LineLayout::kHalves
                                                  : frame::LineLayout::kSequential;
    EXPECT_EQ(caps.lineLayout, expected);
  }
}

TEST(ModelTables, LimitRowsStandInOneOrderAndEndWithIdZero) {
  // Limit rows stand in this fixed order, which is not sorted: 9 and 14..17 come after 22, and 29,
  // 27 and 28 come before 23..26.
  const std::vector<int> order = {1,  2,  3, 4,  5,  6,  7,  8,  10, 11, 12, 13, 18, 19, 20,
                                  21, 22, 9, 14, 15, 16, 17, 29, 27, 28, 23, 24, 25, 26, 30};
  for (const ModelRow& m : kModels) {
    SCOPED_TRACE(m.id);
    std::vector<int> ids;
    // The id-0 end row stops the walk and is not collected.
    for (const ParamLimit* row = FindModelTable(m.id)->limits; row->id != 0; ++row) ids.push_back(row->id);
    std::vector<int> expected;
    for (int id : order) {
      // Ids 29 and 30 exist only for model 8, ids 23..28 only for models 4 and up, and every other
      // id for all models. For example, model 3 expects the 22 ids left after dropping 23..30,
      // model 5 expects 28 ids (everything but 29 and 30), and model 8 expects all 30.
      const bool present = (id == 29 || id == 30) ? m.id == 8 : (id >= 23 && id <= 28) ? m.id >= 4 : true;
      if (present) expected.push_back(id);
    }
    EXPECT_EQ(ids, expected);
  }
}

// Only cells whose values differ between models are listed. The id inside each cell's ParamLimit
// is not compared; only access, min and max are. The model-5 first and last maximum of 1600 and
// the model-7 vpos maximum of 126 equal those models' pixels per line and image rows in kModels.
TEST(ModelTables, LimitCellsThatDifferBetweenModels) {
  struct Cell {
    int model;
    int id;
    ParamLimit row;
  };
  const Cell cells[] = {
      {1, EPRM_GAIN, {1, 3, 1, 80}},
      {6, EPRM_GAIN, {1, 3, 1, 64}},
      {4, EPRM_GAIN, {1, 3, 1, 32}},
      {7, EPRM_GAIN, {1, 3, 1, 256}},
      {5, EPRM_FIRST, {18, 3, 0, 1600}},
      {5, EPRM_LAST, {19, 3, 0, 1600}},
      {3, EPRM_DLVL, {20, 1, 50, 1023}},
      {3, EPRM_SHIFT, {11, 3, -20, 20}},
      {7, EPRM_VPOS, {10, 3, 1, 126}},
      {5, EPRM_LEVEL_MIN_LIMIT, {27, 2, 60, 1020}},
      {8, EPRM_LEVEL_MAXMIN_RATIO, {28, 0, 1, 10}},
      {7, EPRM_OFFSET_CORRECT_REFPOS, {26, 2, 0, 600}},
      {8, EPRM_VERTICAL_RATIO, {29, 3, 0, 3}},
      {8, EPRM_ALL_LED_OFF, {30, 2, 0, 15}},
      {2, EPRM_X_MIN, {14, 3, -32768, 32767}},
      {2, EPRM_Y_MAX, {17, 3, 0, 65535}},
  };
  for (const Cell& c : cells) {
    // Each cell is looked up by its EPRM_ id in that model's own limit table; a missing row fails
    // that cell alone.
    const ParamLimit* row = findRow(FindModelTable(c.model)->limits, c.id);
    ASSERT_NE(row, nullptr) << c.model << "/" << c.id;
    EXPECT_EQ(row->access, c.row.access) << c.model << "/" << c.id;
    EXPECT_EQ(row->min, c.row.min) << c.model << "/" << c.id;
    EXPECT_EQ(row->max, c.row.max) << c.model << "/" << c.id;
  }
}

// The typed accessor takes the camera exactly for the per-camera entries, and has no type for
// the unused entry.
template <DevRecordTable::Entry E>
concept WholeRecord = requires(CTouchDevBase& device) {
  // This concept is satisfied only when DevRecord<E> accepts the device with no camera argument.
  DevRecord<E>(device);
};
template <DevRecordTable::Entry E>
concept CameraRecord = requires(CTouchDevBase& device) {
  // This concept is satisfied only when DevRecord<E> accepts the device together with a camera
  // index.
  DevRecord<E>(device, 0);
};
// These checks run at compile time, so changing an entry's accessor form breaks the build instead
// of a test.
static_assert(WholeRecord<DevRecordTable::kCalcParams> && !CameraRecord<DevRecordTable::kCalcParams>);
static_assert(CameraRecord<DevRecordTable::kOffsetCorrection0> &&
              !WholeRecord<DevRecordTable::kOffsetCorrection0>);
// kUnused has neither accessor form.
static_assert(!WholeRecord<DevRecordTable::kUnused> && !CameraRecord<DevRecordTable::kUnused>);

// DevRecord, called on a const reference as well as on a mutable one, must return the same
// addresses as the device's own getters, so it points into the device's storage.
TEST(ModelTables, TypedRecordsAreTheDevicesOwn) {
  auto device = CreateTouchDevice(8);
  const CTouchDevBase& reader = *device;
  EXPECT_EQ(&DevRecord<DevRecordTable::kSensorSpec>(reader), device->GetSpec());
  EXPECT_EQ(&DevRecord<DevRecordTable::kCalcParams>(*device), device->GetCalcParams());
  EXPECT_EQ(&DevRecord<DevRecordTable::kCalcWork>(*device), device->GetCalcWork());
  for (int camera = 0; camera < kMaxCameras; ++camera) {
    EXPECT_EQ(&DevRecord<DevRecordTable::kLightLineStatus0>(reader, camera),
              &device->GetLightLineStatus(camera));
    // Per-camera entries take consecutive table slots starting at kCameraCapture0, so camera c's
    // record sits at slot kCameraCapture0 + c.
    EXPECT_EQ(static_cast<const void*>(&DevRecord<DevRecordTable::kCameraCapture0>(*device, camera)),
              device->GetRecordTable()->entry[DevRecordTable::kCameraCapture0 + camera]);
  }
  // The array entries are the whole arrays of four.
  EXPECT_EQ(static_cast<const void*>(DevRecord<DevRecordTable::kCameraGeom>(*device)),
            device->GetRecordTable()->entry[DevRecordTable::kCameraGeom]);
  // std::size only compiles for a real array, so kCameraSide must yield an array with kMaxCameras
  // elements.
  EXPECT_EQ(std::size(DevRecord<DevRecordTable::kCameraSide>(*device)),
            static_cast<std::size_t>(kMaxCameras));
}

TEST(ModelTables, ConstructionCopiesTheModelDefaultsIntoTheDevice) {
  for (const ModelRow& m : kModels) {
    if (m.id == 6) continue;  // the model-4 class
    SCOPED_TRACE(m.id);
    auto device = CreateTouchDevice(m.id);
    DevRecordTable* records = device->GetRecordTable();
    // Every record-table slot is filled, except kUnused, which stays nullptr.
    for (int i = 0; i < DevRecordTable::kEntries; ++i) {
      EXPECT_EQ(records->entry[i] == nullptr, i == DevRecordTable::kUnused) << "entry " << i;
    }
    EXPECT_EQ(records->entry[DevRecordTable::kSensorSpec], device->GetSpec());
    EXPECT_EQ(device->GetSpec()->modelId, m.id);
    const CameraCaptureParams& cam = DevRecord<DevRecordTable::kCameraCapture0>(*device, 0);
    // The peak defaults 122 and 48 are expected for every model constructed here.
    EXPECT_EQ(cam.peak.vpos, 122);
    EXPECT_EQ(cam.peak.peakseg2, 48);
    // Cameras the model does not have keep cleared records.
    for (int c = m.cameras; c < 4; ++c) {
      // For model 8, with four cameras, this loop checks nothing; the two-camera models check
      // cameras 2 and 3.
      EXPECT_EQ(DevRecord<DevRecordTable::kCameraCapture0>(*device, c).gain, 0);
    }
    const DeviceCaptureParams& dev = DevRecord<DevRecordTable::kDeviceCapture>(*device);
    EXPECT_EQ(dev.interval, 10);
    // Only model 8 gets a non-zero vertical ratio.
    EXPECT_FLOAT_EQ(dev.vertical_ratio, m.id == 8 ? 0.5625f : 0.0f);
    const PrmSectionNames& sections = device->GetSectionNames();
    EXPECT_EQ(std::u16string(sections.name[0]), std::u16string(m.commonSection));
    // Sections of cameras the model lacks stay the base names.
    EXPECT_EQ(std::u16string(sections.name[3]), m.cameras == 2 ? u"PRM_C" : u"KESTAP_PRM_C");
    EXPECT_EQ(device->GetCaptureMode(), kCaptureIdle);
    EXPECT_EQ(device->GetLedOn(), 1);
    CString serial;
    // Before Open the serial is a string of zeros; after Open on a simulated sensor it becomes
    // that sensor's serial, as the open test shows.
    EXPECT_EQ(device->GetHidSerial(serial), u"000000000000000");
    EXPECT_EQ(device->GetWaveBuffer(0), nullptr);  // nothing is allocated before the open
  }
}

TEST(ModelTables, EngineDefaultsByModelAndCamera) {
  auto kestaP = CreateTouchDevice(2);
  const CalcParams& p2 = DevRecord<DevRecordTable::kCalcParams>(*kestaP);
  EXPECT_EQ(p2.cam[0].last, 1500);  // pixels - 100
  EXPECT_FLOAT_EQ(p2.cam[1].cp, 800.0f);
  EXPECT_FLOAT_EQ(p2.cam[1].p_h, -0.001554311f);
  EXPECT_EQ(p2.track_shift, 8);

  auto mimbu = CreateTouchDevice(3);
  const CalcParams& p3 = DevRecord<DevRecordTable::kCalcParams>(*mimbu);
  // Model 3 has 800 pixels, so last follows the same pixels - 100 rule as model 2, and cp is half
  // the line, just as model 2's 800 is half of 1600.
  EXPECT_EQ(p3.cam[0].last, 700);
  EXPECT_FLOAT_EQ(p3.cam[0].cp, 400.0f);
  EXPECT_EQ(p3.cam[0].hlvl, 200);
  EXPECT_EQ(p3.smooth_reset, 0);
  EXPECT_EQ(p3.y_max, 65500);

  auto quad = CreateTouchDevice(8);
  const CalcParams& p8 = DevRecord<DevRecordTable::kCalcParams>(*quad);
  // Model 8 allows more peaks and touches than its per-camera entries alone would show.
  EXPECT_EQ(p8.max_peaks, 6u);
  EXPECT_EQ(p8.max_touches, 4u);
  // D stands as R, C as L.
  EXPECT_EQ(p8.cam[3].first, 100);
  EXPECT_FLOAT_EQ(p8.cam[3].p_h, 0.00115942f);
  EXPECT_EQ(p8.cam[2].first, 180);
  EXPECT_FLOAT_EQ(p8.cam[2].p_h, -0.00115942f);
  EXPECT_FLOAT_EQ(p8.cam[2].a[5], 0.167675f);
  // The level defaults cover all four cameras, including the two low ones.
  for (const CamCalcParams& cam : p8.cam) {
    EXPECT_EQ(cam.dlvl, 100);
    EXPECT_EQ(cam.dlvl_sh, 300);
  }

  auto vemo = CreateTouchDevice(4);
  const CalcParams& p4 = DevRecord<DevRecordTable::kCalcParams>(*vemo);
  EXPECT_EQ(p4.cam[2].first, 0);  // a two-camera model leaves cameras 2 and 3 cleared
  // SetDefaultParams fills a caller-supplied CalcParams, so running it on a zeroed record shows
  // the defaults it writes for camera 1. Here last is 1600 - 100 = 1500.
  CalcParams fresh{};
  static_cast<CVemoDev&>(*vemo).SetDefaultParams(fresh);
  EXPECT_EQ(fresh.cam[1].first, 180);
  EXPECT_EQ(fresh.cam[1].last, 1500);
}

// Every model id opens on a sensor of that model.
class OpenEveryModel : public SimDeviceTest, public ::testing::WithParamInterface<int> {};

// The device must link over HID only, with no WinUSB pipe until streaming is switched on, and must
// allocate wave and reference buffers for each camera the model has.
TEST_P(OpenEveryModel, OpensWithItsIdentityBuffersAndCalculationType) {
  const int id = GetParam();
  sim::SensorConfig config;
  config.model = id;
  const sim::Sensor& sensor = attach(config);
  auto device = CreateTouchDevice(id);
  ASSERT_EQ(device->Open(), kOpenConnected);
  EXPECT_EQ(device->GetSpec()->modelId, id);
  EXPECT_TRUE(device->HasHidLink());
  EXPECT_FALSE(device->HasWinUsbPipe());
  EXPECT_EQ(device->GetProductId(), sensor.identity().productId);
  CString text;
  // The serial now comes from the simulated sensor rather than the zero placeholder seen before
  // Open.
  EXPECT_EQ(device->GetHidSerial(text), u"SIM000000001");
  EXPECT_EQ(device->GetModelString(text).str(), sensor.identity().product);
  const int cameras = device->GetCameraCount();
  // Buffers exist for indices 0..cameras-1; both the index cameras and the index -1 give nullptr.
  EXPECT_NE(device->GetWaveBuffer(cameras - 1), nullptr);
  EXPECT_NE(device->GetRefBuffer(cameras - 1), nullptr);
  EXPECT_EQ(device->GetWaveBuffer(cameras), nullptr);
  EXPECT_EQ(device->GetRefBuffer(-1), nullptr);
  // The quad calculation is expected only for model 8, and only when kQuadCalcForModel8 is true;
  // every other case expects the dual calculation.
  EXPECT_EQ(device->GetCalcType(), kQuadCalcForModel8 && id == 8 ? kCalcTypeQuad : kCalcTypeDual);
  // Right after Open the calculation is in warm-up and reference tracking is 0.
  EXPECT_EQ(device->GetCalcState(), kCalcStateWarmUp);
  EXPECT_EQ(device->GetRefTracking(), 0);
}

// The name generator labels the cases Model1 through Model8.
INSTANTIATE_TEST_SUITE_P(Ids, OpenEveryModel, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8),
                         [](const auto& info) { return "Model" + std::to_string(info.param); });

class ModelSearch : public SimDeviceTest {};

// Only a model-5 sensor is attached, so each other id fails with kOpenNoHid, keeps no HID link and
// allocates no wave buffer. Id 5 still connects after all of those failed opens.
TEST_F(ModelSearch, AnotherModelsSensorDoesNotOpen) {
  attach(5);
  for (int id : {1, 2, 3, 4, 6, 7, 8}) {
    auto device = CreateTouchDevice(id);
    EXPECT_EQ(device->Open(), kOpenNoHid) << id;
    EXPECT_FALSE(device->HasHidLink());
    EXPECT_EQ(device->GetWaveBuffer(0), nullptr);
  }
  EXPECT_EQ(CreateTouchDevice(5)->Open(), kOpenConnected);
}

// A sensor configured as model 4 is told apart by product id and product string. 0x1023 stays
// model 4 and 0x1021 becomes model 6. 0x1223 becomes 6 only for the two product strings listed,
// matched case-sensitively, so the lowercase spelling and a third number stay 4.
TEST_F(ModelSearch, TheModelFourClassDecidesBetweenFourAndSix) {
  struct Case {
    WORD productId;
    std::u16string product;
    int model;
    int gainMax;
  };
  const Case cases[] = {
      {0x1023, u"", 4, 32},         {0x1021, u"", 6, 64},         {0x1223, u"HID-Pyx1", 6, 64},
      {0x1223, u"HID-Pyx2", 6, 64}, {0x1223, u"HID-pyx1", 4, 32}, {0x1223, u"HID-Pyx3", 4, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.productId) + " " + std::string(c.product.begin(), c.product.end()));
    sim::SensorConfig config;
    config.model = 4;
    config.productId = c.productId;
    config.product = c.product;
    sim::Sensor& sensor = attach(config);
    // The monitor window's search tries id 4 and id 6 with the same class: both decide alike.
    for (int id : {4, 6}) {
      auto device = CreateTouchDevice(id);
      ASSERT_EQ(device->Open(), kOpenConnected);
      // The resolved id, variant, gain maximum and QRN flag take model 6's values, whichever of
      // the two ids the device was created with.
      EXPECT_EQ(device->GetSpec()->modelId, c.model);
      EXPECT_EQ(device->GetSpec()->variant, c.model == 6 ? 3 : 1);
      EXPECT_EQ(findRow(device->GetParamLimits(), EPRM_GAIN)->max, c.gainMax);
      EXPECT_EQ(device->GetCapabilities().takesQrnOverrides, c.model == 6);
      // Everything else stays model 4's.
      EXPECT_EQ(device->GetFrameSizes(), FindModelTable(4)->frameSizes);
      EXPECT_EQ(std::u16string(device->GetSectionNames().name[1]), u"KESTAP_PRM_R");
    }
    // Each case detaches its own sensor and empties sensors_, so the next attach is the only
    // sensor on the bus and TearDown has nothing left to detach.
    sim::detachSensor(sensor);
    sensors_.clear();
  }
}

}  // namespace
