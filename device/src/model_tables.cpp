/*
 * Holds the constant per-model tables. FindModelTable maps model ids 1 to 8 onto entries that
 * buildTables creates once. Each entry holds a factory, a GUID, HID candidates, frame sizes, a
 * sensor spec, calibration defaults, a parameter-limit table, capture parameters, section names
 * and display options. Limit tables are generated on first use from kLimitRows, a grid with one
 * column per model, into per-model arrays that end in an EPRM_NONE row. SetModelDefaultParams
 * copies a model's engine defaults into CalcParams and resolves the camera values that depend on
 * pixels per line. Every static is built on first use and only read after that.
 */
#include "device/model_tables.h"

#include <array>
#include <vector>

#include "device/sensor_models.h"

namespace {

constexpr WORD kVendor = 0x1477;
// Only the R7 candidate uses kVendorR7; every other candidate uses kVendor.
constexpr WORD kVendorR7 = 0x04DA;

constexpr GUID kGuidKestaV2{0x2849AD47, 0x4581, 0x4982, {0xAE, 0x94, 0x80, 0xD1, 0x66, 0xFA, 0x73, 0xBF}};
constexpr GUID kGuidKestaP{0x32A754CB, 0x7CD5, 0x47DB, {0xB7, 0xDE, 0x76, 0x4E, 0xE3, 0x88, 0xB9, 0x25}};
constexpr GUID kGuidMimbu{0x8CE808D3, 0x0957, 0x43CC, {0xA9, 0x6D, 0x32, 0xB3, 0x09, 0x10, 0xB3, 0x9E}};
// kGuidVemo is shared by models 4 to 8, so those models differ only in their other fields.
constexpr GUID kGuidVemo{0x7625B1A0, 0x75ED, 0x4B01, {0xBC, 0x9A, 0x72, 0x18, 0xDA, 0x8B, 0x1B, 0xAD}};

// Every candidate carries the same sensor usage page and usage; only vendor and product vary.
constexpr HidCandidate hid(WORD vendor, WORD product) {
  return {vendor, product, kSensorUsagePage, kSensorUsage};
}

constexpr HidCandidate kHidKestaV2 = hid(kVendor, 0x100D);
constexpr HidCandidate kHidKestaP = hid(kVendor, 0x1009);
constexpr HidCandidate kHidMimbu = hid(kVendor, 0x100C);
// Model 4 lists three Vemo products and model 6 lists two of them in another order, so the order
// of candidates differs per model.
constexpr HidCandidate kHidVemo1023 = hid(kVendor, 0x1023);
constexpr HidCandidate kHidVemo1223 = hid(kVendor, 0x1223);
constexpr HidCandidate kHidVemo1021 = hid(kVendor, 0x1021);
constexpr HidCandidate kHidVemoR7 = hid(kVendorR7, 0x104F);
constexpr HidCandidate kHidGrellin = hid(kVendor, 0x1022);
constexpr HidCandidate kHidVemoQ = hid(kVendor, 0x1024);

// Both larger sizes derive from the line frame; for example, frameSizes(3272) gives {3272, 3324,
// 5272}.
constexpr FrameSizes frameSizes(std::uint32_t lineFrame) {
  return {lineFrame, lineFrame + 52, lineFrame + 2000};
}

// Each line-frame size equals 64 times the count in its name plus 72, for example 64 × 50 + 72 =
// 3272. Each set is used by the models whose spec has the same packet count.
constexpr FrameSizes kFrames50 = frameSizes(3272);
constexpr FrameSizes kFrames25 = frameSizes(1672);
constexpr FrameSizes kFrames38 = frameSizes(2504);
constexpr FrameSizes kFrames100 = frameSizes(6472);

constexpr SensorSpec spec(int id, int points, WORD pixels, WORD rows, WORD segmentWidth, WORD packets,
                          WORD cameras, WORD distance, WORD variant) {
  // Fills SensorSpec positionally: the 0 after points, the 50 after segmentWidth, the 1, 13 and 20
  // after distance, and the final 0 are the same for every model. Only the arguments vary, and
  // reordering SensorSpec's fields would silently shift them.
  return {id, points, 0, pixels, rows, segmentWidth, 50, packets, cameras, distance, 1, 13, 20, variant, 0};
}

constexpr CalibDefaults calib(std::int16_t minX, std::uint16_t minY, std::int16_t maxX, std::uint16_t maxY,
                              std::uint16_t margin) {
  // The leading 4 and 1 are fixed for every model, and the single margin fills all four trailing
  // fields.
  return {4, 1, minX, minY, maxX, maxY, margin, margin, margin, margin};
}

// Shared by models 4 to 8. Models 1 to 3 each build their own calibration inline.
constexpr CalibDefaults kCalibVemo = calib(-20000, 200, 20000, 40000, 2185);

constexpr CameraCaptureParams camera(WORD gain, WORD integ, WORD vsmoother, int hinvert, int vinvert,
                                     WORD windowStart) {
  // Apart from the arguments, the zero fields and the seven-value array are the same for every
  // model. windowStart is 112 for every model except model 7, which uses 48.
  return {gain, 0, integ, vsmoother, hinvert, vinvert, 0, {122, 0, 0, 0, 0, 24, 48}, windowStart};
}

constexpr DeviceCaptureParams device(WORD windowRows, WORD led, float verticalRatio) {
  // The leading 10 and the 0 before the ratio are fixed. Only model 8 passes a nonzero vertical
  // ratio.
  return {10, windowRows, led, 0, verticalRatio};
}

// Limit cells by model, in the column order of kLimitColumns; access -1 means the model has no row.
struct LimitCell {
  // Values in use are 0 to 3, and -1 (kNo) marks a cell that limitTable leaves out of that model's
  // table.
  int access;
  int min;
  int max;
};

// kLimitColumns[c] is the model id whose limits stand in column c. Ids 6 and 5 are swapped, so
// column 4 holds model 6 and column 5 holds model 5. For example, the EPRM_FIRST cell {3, 0, 1600}
// in column 5 belongs to model 5.
constexpr int kLimitColumns[] = {1, 2, 3, 4, 6, 5, 7, 8};
// Must match the length of kLimitColumns and the cell count in each row.
constexpr int kColumns = 8;
constexpr LimitCell kNo{-1, 0, 0};

constexpr LimitCell all(int access, int min, int max) {
  return {access, min, max};
}

struct LimitRow {
  int id;
  LimitCell cell[kColumns];
};

// X limits span the int16 range and Y limits the uint16 range, the same ranges LoadCalibration
// accepts for area and table values.
constexpr LimitCell kXRange = all(3, -32768, 32767);
constexpr LimitCell kYRange = all(3, 0, 65535);

// Rows stand in every table in this order.
constexpr LimitRow kLimitRows[] = {
    {EPRM_GAIN,
     {{3, 1, 80}, {3, 1, 40}, {3, 1, 64}, {3, 1, 32}, {3, 1, 64}, {3, 1, 32}, {3, 1, 256}, {3, 1, 64}}},
    {EPRM_OFFSET,
     {{3, -80, 80},
      {3, -80, 80},
      {3, -80, 200},
      {3, -219, 36},
      {3, -219, 36},
      {3, -219, 36},
      {3, -255, 255},
      {3, -219, 36}}},
    {EPRM_INTEG_WIDTH,
     {{3, 0, 200},
      {3, 0, 200},
      {3, 0, 200},
      {3, 0, 300},
      {3, 0, 300},
      {3, 0, 300},
      {3, 0, 300},
      {3, 0, 300}}},
    {EPRM_VSMOOTHER,
     {{3, 0, 15}, {3, 0, 15}, {3, 0, 15}, {3, 0, 15}, {3, 0, 15}, {3, 0, 15}, {3, 0, 4}, {3, 0, 15}}},
    {EPRM_HINVERT, {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}}},
    {EPRM_VINVERT, {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}}},
    {EPRM_LED_OFF, {{2, 0, 1}, {2, 0, 1}, {2, 0, 1}, {2, 0, 1}, {2, 0, 1}, {2, 0, 1}, {2, 0, 1}, {2, 0, 1}}},
    {EPRM_INTERVAL,
     {{3, 8, 100},
      {3, 8, 100},
      {3, 8, 200},
      {3, 8, 100},
      {3, 8, 100},
      {3, 8, 100},
      {3, 8, 100},
      {3, 8, 100}}},
    {EPRM_VPOS,
     {{3, 1, 254},
      {3, 1, 254},
      {3, 1, 254},
      {3, 1, 254},
      {3, 1, 254},
      {3, 1, 254},
      {3, 1, 126},
      {3, 1, 254}}},
    {EPRM_SHIFT,
     {{3, -100, 100},
      {3, -100, 100},
      {3, -20, 20},
      {3, -100, 100},
      {3, -100, 100},
      {3, -100, 100},
      {3, -100, 100},
      {3, -100, 100}}},
    {EPRM_PEAKSEG,
     {{3, 1, 48}, {3, 1, 48}, {3, 1, 48}, {3, 1, 48}, {3, 1, 48}, {3, 1, 48}, {3, 1, 48}, {3, 1, 48}}},
    {EPRM_MLVL,
     {{3, 50, 300},
      {3, 50, 300},
      {3, 50, 300},
      {3, 50, 300},
      {3, 50, 300},
      {3, 50, 300},
      {3, 50, 300},
      {3, 50, 300}}},
    {EPRM_FIRST,
     {{3, 0, 799},
      {3, 0, 799},
      {3, 0, 399},
      {3, 0, 799},
      {3, 0, 799},
      {3, 0, 1600},
      {3, 0, 599},
      {3, 0, 799}}},
    {EPRM_LAST,
     {{3, 800, 1599},
      {3, 800, 1599},
      {3, 400, 799},
      {3, 800, 1599},
      {3, 800, 1599},
      {3, 0, 1600},
      {3, 600, 1199},
      {3, 800, 1599}}},
    {EPRM_DLVL,
     {{3, 50, 1023},
      {3, 50, 1023},
      {1, 50, 1023},
      {3, 50, 1023},
      {3, 50, 1023},
      {3, 50, 1023},
      {3, 50, 1023},
      {3, 50, 1023}}},
    {EPRM_DLVL_SH,
     {{3, 100, 1023},
      {3, 100, 1023},
      {3, 100, 1023},
      {3, 100, 1020},
      {3, 100, 1020},
      {3, 100, 1020},
      {3, 100, 1020},
      {3, 100, 1020}}},
    {EPRM_HLVL,
     {{3, 100, 300},
      {3, 100, 300},
      {3, 100, 300},
      {3, 100, 500},
      {3, 100, 500},
      {3, 100, 300},
      {3, 100, 500},
      {3, 100, 500}}},
    {EPRM_LED_INTENSITY,
     {{3, 0, 2}, {3, 0, 2}, {3, 0, 2}, {3, 0, 2}, {3, 0, 2}, {3, 0, 2}, {3, 0, 2}, {3, 0, 2}}},
    {EPRM_X_MIN, {kXRange, kXRange, kXRange, kXRange, kXRange, kXRange, kXRange, kXRange}},
    {EPRM_X_MAX, {kXRange, kXRange, kXRange, kXRange, kXRange, kXRange, kXRange, kXRange}},
    {EPRM_Y_MIN, {kYRange, kYRange, kYRange, kYRange, kYRange, kYRange, kYRange, kYRange}},
    {EPRM_Y_MAX, {kYRange, kYRange, kYRange, kYRange, kYRange, kYRange, kYRange, kYRange}},
    {EPRM_VERTICAL_RATIO, {kNo, kNo, kNo, kNo, kNo, kNo, kNo, {3, 0, 3}}},
    {EPRM_LEVEL_MIN_LIMIT,
     {kNo, kNo, kNo, {0, 60, 1020}, {0, 60, 1020}, {2, 60, 1020}, {0, 60, 1020}, {0, 60, 1020}}},
    {EPRM_LEVEL_MAXMIN_RATIO, {kNo, kNo, kNo, {0, 1, 10}, {0, 1, 10}, {2, 1, 10}, {0, 1, 10}, {0, 1, 10}}},
    {EPRM_OFFSET_CORRECT_TYPE, {kNo, kNo, kNo, {0, 0, 2}, {0, 0, 2}, {2, 0, 2}, {0, 0, 2}, {0, 0, 2}}},
    {EPRM_OFFSET_CORRECT_VALUE,
     {kNo, kNo, kNo, {2, 0, 100}, {2, 0, 100}, {2, 0, 100}, {2, 0, 100}, {2, 0, 100}}},
    {EPRM_OFFSET_CORRECT_REFLEVEL,
     {kNo, kNo, kNo, {2, 0, 1020}, {2, 0, 1020}, {2, 0, 1020}, {2, 0, 1020}, {2, 0, 1020}}},
    {EPRM_OFFSET_CORRECT_REFPOS,
     {kNo, kNo, kNo, {2, 0, 800}, {2, 0, 800}, {2, 0, 800}, {2, 0, 600}, {2, 0, 800}}},
    {EPRM_ALL_LED_OFF, {kNo, kNo, kNo, kNo, kNo, kNo, kNo, {2, 0, 15}}},
};

// The limit table of a model, ended by a row of id 0; built once and never changed.
const ParamLimit* limitTable(int modelId) {
  // The lambda runs only on the first call; C++ makes concurrent first calls wait for that single
  // initialization, and later calls only search.
  static const auto tables = [] {
    std::array<std::vector<ParamLimit>, kColumns> built;
    for (int column = 0; column < kColumns; ++column) {
      for (const LimitRow& row : kLimitRows) {
        const LimitCell& cell = row.cell[column];
        // Cells with access -1 are skipped, so a model's table lists only its own parameters, in
        // kLimitRows order. For example, only model 8's column keeps EPRM_VERTICAL_RATIO and
        // EPRM_ALL_LED_OFF.
        if (cell.access >= 0) built[column].push_back({row.id, cell.access, cell.min, cell.max});
      }
      // The EPRM_NONE row lets a reader walk the table without a length.
      built[column].push_back({EPRM_NONE, 0, 0, 0});
    }
    return built;
  }();
  for (int column = 0; column < kColumns; ++column) {
    // The pointer refers into the static vectors, which are never resized, so it stays valid for
    // the rest of the program.
    if (kLimitColumns[column] == modelId) return tables[column].data();
  }
  // An id not listed in kLimitColumns gets nullptr.
  return nullptr;
}

// Five names per set. A nullptr entry, as in kKestaV2Sections, marks a camera section that the set
// lacks.
constexpr PrmSectionNames kBaseSections{{u"PRM_COMMON", u"PRM_R", u"PRM_L", u"PRM_C", u"PRM_D"}};
constexpr PrmSectionNames kKestaV2Sections{
    {u"KESTAV2_PRM_COMMON", u"KESTAV2_PRM_R", u"KESTAV2_PRM_L", nullptr, nullptr}};
// The four-camera model names its far-edge cameras' sections after the same family.
constexpr PrmSectionNames kKestaPSections{
    {u"KESTAP_PRM_COMMON", u"KESTAP_PRM_R", u"KESTAP_PRM_L", u"KESTAP_PRM_C", u"KESTAP_PRM_D"}};

using enum frame::LineLayout;

// Each factory returns a default-constructed model object; models 4 and 6 share the same class.
template <class Model>
std::unique_ptr<CTouchDevBase> make() {
  return std::make_unique<Model>();
}

// Entry i holds model id i + 1, which FindModelTable relies on when it indexes tables[modelId -
// 1]. The entry's first field, its spec id and its limitTable argument all repeat that id, so a
// new model must go at the position of its id. limitTable runs during this initialization, so its
// own static is built first.
const SensorModelTable* buildTables() {
  static const SensorModelTable tables[] = {
      {1,
       make<CKestaV2Dev>,
       &kGuidKestaV2,
       {&kHidKestaV2},
       &kFrames50,
       spec(1, 3, 1600, 254, 32, 50, 2, kNoCameraDistance, 0),
       calib(-30000, 2000, 30000, 50000, 2185),
       limitTable(1),
       camera(40, 150, 2, 1, 0, 112),
       device(27, 2, 0.0f),
       &kKestaV2Sections,
       {.lineLayout = kInterleaved,
        .adjustCaption = u"model : Kesta-V2",
        .connectedText = 110,
        .alreadyConnectedText = 113}},
      {2,
       make<CKestaPDev>,
       &kGuidKestaP,
       {&kHidKestaP},
       &kFrames50,
       spec(2, 4, 1600, 254, 32, 50, 2, 6144, 0),
       calib(-13000, 2800, 13000, 21000, 2621),
       limitTable(2),
       camera(16, 150, 2, 0, 0, 112),
       device(27, 2, 0.0f),
       &kKestaPSections,
       {.lineLayout = kInterleaved,
        .adjustCaption = u"model : KestaP",
        .connectedText = 112,
        .alreadyConnectedText = 114}},
      {3,
       make<CMimbuV2>,
       &kGuidMimbu,
       {&kHidMimbu},
       &kFrames25,
       spec(3, 3, 800, 254, 16, 25, 2, 16383, 2),
       calib(-15800, 500, 15800, 20000, 2185),
       limitTable(3),
       camera(50, 150, 2, 0, 0, 112),
       device(47, 2, 0.0f),
       nullptr,
       {.lineLayout = kInterleaved,
        .adjustCaption = u"model : QXV-CC",
        .connectedText = 121,
        .alreadyConnectedText = 120}},
      {4,
       make<CVemoDev>,
       &kGuidVemo,
       {&kHidVemo1023, &kHidVemo1223, &kHidVemo1021},
       &kFrames50,
       spec(4, 3, 1600, 254, 32, 50, 2, kNoCameraDistance, 1),
       kCalibVemo,
       limitTable(4),
       camera(21, 100, 5, 1, 0, 112),
       device(43, 1, 0.0f),
       &kKestaPSections,
       {.lineLayout = kInterleaved,
        .offsetAdjust = true,
        .madeByTuningTools = true,
        .adjustCaption = u"model : Vemo",
        .connectedText = 123,
        .alreadyConnectedText = 122}},
      {5,
       make<CVemoDevR7>,
       &kGuidVemo,
       {&kHidVemoR7},
       &kFrames50,
       spec(5, 3, 1600, 254, 32, 50, 2, kNoCameraDistance, 1),
       kCalibVemo,
       limitTable(5),
       camera(21, 100, 5, 1, 0, 112),
       device(43, 1, 0.0f),
       nullptr,
       {.lineLayout = kInterleaved,
        .offsetAdjust = true,
        .offsetCorrection = true,
        .wizardSkipsFlashWrite = true,
        .madeByTuningTools = true,
        .adjustCaption = u"model : VemoR7",
        .connectedText = 104,
        .alreadyConnectedText = 103}},
      {6,
       make<CVemoDev>,
       &kGuidVemo,
       {&kHidVemo1021, &kHidVemo1223},
       &kFrames50,
       spec(6, 3, 1600, 254, 32, 50, 2, kNoCameraDistance, 3),
       kCalibVemo,
       limitTable(6),
       camera(21, 100, 5, 1, 0, 112),
       device(43, 1, 0.0f),
       &kKestaPSections,
       {.lineLayout = kInterleaved,
        .offsetAdjust = true,
        .takesQrnOverrides = true,
        .madeByTuningTools = true,
        .adjustCaption = u"model : VemoK",
        .connectedText = 123,
        .alreadyConnectedText = 122}},
      {7,
       make<CGrellinDev>,
       &kGuidVemo,
       {&kHidGrellin},
       &kFrames38,
       spec(7, 3, 1200, 126, 24, 38, 2, kNoCameraDistance, 3),
       kCalibVemo,
       limitTable(7),
       camera(21, 100, 2, 0, 1, 48),
       device(43, 1, 0.0f),
       &kKestaPSections,
       {.lineLayout = kHalves,
        .adjustCaption = u"model : GRELLIN",
        .connectedText = 186,
        .alreadyConnectedText = 187}},
      {8,
       make<CVemoQDev>,
       &kGuidVemo,
       {&kHidVemoQ},
       &kFrames100,
       spec(8, 3, 1600, 254, 32, 100, 4, kNoCameraDistance, 3),
       kCalibVemo,
       limitTable(8),
       camera(21, 100, 5, 1, 0, 112),
       device(43, 1, 0.5625f),
       &kKestaPSections,
       {.lineLayout = kSequential,
        .offsetAdjust = true,
        .takesQrnOverrides = true,
        .madeByTuningTools = true,
        .adjustCaption = u"model : VemoQuad",
        .connectedText = 189,
        .alreadyConnectedText = 188}},
  };
  // The array is static, so this pointer stays valid for the whole program.
  return tables;
}

// Engine defaults: the common values, then camera R and camera L (the four-camera model repeats
// them for its cameras D and C).
struct CameraDefaults {
  WORD first;
  int last;  // -1: pixels per line - 100
  short hlvl;
  float cp;  // negative: pixels per line / 2
  float p_h;
  float phy0;
  const float* a;  // six polynomial terms
};

// Initialized positionally below, so inserting or reordering a field shifts every value in every
// model.
struct EngineDefaults {
  WORD mlvl;
  short x_min;
  short x_max;
  WORD y_min;
  WORD y_max;
  std::uint32_t max_peaks;
  std::uint32_t max_touches;
  short smooth_depth;
  short smooth_reset;
  WORD calc_option;
  WORD track_interval;
  WORD track_shift;
  CameraDefaults right;
  CameraDefaults left;
};

// setCamera resolves this sentinel to pixels per line − 100; for example, 1600 pixels give 1500
// and 800 pixels give 700.
constexpr int kFromPixels = -1;
// setCamera resolves any negative cp to pixels per line / 2; for example, 1600 pixels give 800.
constexpr float kHalfPixels = -1.0f;

// Each array holds six terms that setCamera copies into cam.a. Model 2 and model 3 each use
// different arrays for the right and left cameras.
constexpr float kLensVemo[6] = {0.997721f, 0.019169f, -0.146358f, 0.296642f, -0.310016f, 0.167675f};
constexpr float kLensKestaV2[6] = {1.005057f,   -0.002596598f, 0.15571915f,
                                   -0.5753758f, 0.7292253f,    -0.29667535f};
constexpr float kLensKestaPR[6] = {0.89514756f, 1.1804382f, -4.527887f, 7.980804f, -6.425966f, 1.9863366f};
constexpr float kLensKestaPL[6] = {0.88867354f, 1.2179244f, -4.5731187f, 7.954378f, -6.3699737f, 1.9698079f};
constexpr float kLensMimbuR[6] = {0.994838f, 0.0324703f, -0.165165f, 0.173794f, -0.0845025f, 0.05147875f};
constexpr float kLensMimbuL[6] = {0.99461f, 0.0200688f, -0.114225f, 0.126959f, -0.0845025f, 0.05147875f};
constexpr float kLensGrellin[6] = {1.011013f, -0.108865f, 0.153783f, -0.458037f, 0.161802f, 0.169035f};

constexpr EngineDefaults kEngineKestaV2{100,
                                        -20384,
                                        20383,
                                        2000,
                                        36000,
                                        4,
                                        2,
                                        4,
                                        256,
                                        6,
                                        2,
                                        2,
                                        {100, 1500, 250, 800.0f, 0.0012115093f, 0.7854f, kLensKestaV2},
                                        {100, 1500, 250, 800.0f, -0.0012115093f, 0.7854f, kLensKestaV2}};
constexpr EngineDefaults kEngineKestaP{
    100,
    -20384,
    20383,
    2000,
    36000,
    4,
    2,
    4,
    256,
    6,
    1,
    8,
    {100, kFromPixels, 250, kHalfPixels, 0.001579705f, 0.002950814f, kLensKestaPR},
    {100, kFromPixels, 250, kHalfPixels, -0.001554311f, 0.00521553f, kLensKestaPL}};
constexpr EngineDefaults kEngineMimbu{
    100,
    -32000,
    32000,
    0,
    65500,
    4,
    2,
    4,
    0,
    6,
    1,
    8,
    {100, kFromPixels, 200, kHalfPixels, 0.0022052f, 0.772237f, kLensMimbuR},
    {100, kFromPixels, 200, kHalfPixels, -0.00222337f, 0.774211f, kLensMimbuL}};
constexpr EngineDefaults kEngineVemo{100,
                                     -32000,
                                     32000,
                                     500,
                                     65530,
                                     4,
                                     2,
                                     4,
                                     256,
                                     6,
                                     1,
                                     8,
                                     {100, 1420, 250, 800.0f, 0.00115942f, 0.785398f, kLensVemo},
                                     {180, 1500, 250, 800.0f, -0.00115942f, 0.785398f, kLensVemo}};
constexpr EngineDefaults kEngineGrellin{100,
                                        -32000,
                                        32000,
                                        500,
                                        65530,
                                        4,
                                        2,
                                        4,
                                        256,
                                        6,
                                        1,
                                        8,
                                        {100, 1060, 250, 600.0f, 0.00163265f, 0.785398f, kLensGrellin},
                                        {180, 1120, 250, 600.0f, -0.00163265f, 0.785398f, kLensGrellin}};
// Equal to kEngineVemo except for max_peaks 6 and max_touches 4; it reuses Vemo's camera defaults.
constexpr EngineDefaults kEngineVemoQ{
    100, -32000, 32000, 500, 65530, 6, 4, 4, 256, 6, 1, 8, kEngineVemo.right, kEngineVemo.left};

// Models 4, 5 and 6 share one set. Any other id gives nullptr, which SetModelDefaultParams treats
// as nothing to change.
const EngineDefaults* engineDefaults(int modelId) {
  switch (modelId) {
    case 1:
      return &kEngineKestaV2;
    case 2:
      return &kEngineKestaP;
    case 3:
      return &kEngineMimbu;
    case 4:
    case 5:
    case 6:
      return &kEngineVemo;
    case 7:
      return &kEngineGrellin;
    case 8:
      return &kEngineVemoQ;
    default:
      return nullptr;
  }
}

void setCamera(const CameraDefaults& d, int pixels, CamCalcParams& cam) {
  cam.first = d.first;
  // The value is resolved before the cast to WORD; for example, model 3 (800 pixels) gets 700.
  cam.last = static_cast<WORD>(d.last == kFromPixels ? pixels - 100 : d.last);
  // dlvl and dlvl_sh are the same for every model and are not taken from CameraDefaults.
  cam.dlvl = 100;
  cam.dlvl_sh = 300;
  cam.hlvl = d.hlvl;
  // pixels / 2 is integer division done before the conversion, so an odd count rounds down, for
  // example 1201 gives 600.0.
  cam.cp = d.cp < 0 ? static_cast<float>(pixels / 2) : d.cp;
  cam.p_h = d.p_h;
  cam.p_ofs = 0.0f;
  cam.phy0 = d.phy0;
  // Copies exactly six terms, so every lens array referenced by CameraDefaults must hold at least
  // six floats.
  for (int i = 0; i < 6; ++i) cam.a[i] = d.a[i];
}

}  // namespace

const SensorModelTable* FindModelTable(int modelId) {
  // Built once; later calls reuse the cached pointer.
  static const SensorModelTable* tables = buildTables();
  // Ids outside 1 to 8 give nullptr rather than reading past the array.
  return modelId >= 1 && modelId <= 8 ? &tables[modelId - 1] : nullptr;
}

const PrmSectionNames& BaseSectionNames() {
  return kBaseSections;
}

void SetModelDefaultParams(int modelId, const SensorSpec& spec, CalcParams& params) {
  const EngineDefaults* d = engineDefaults(modelId);
  // An unknown model leaves params exactly as it was.
  if (!d) return;
  params.mlvl = d->mlvl;
  params.x_min = d->x_min;
  params.x_max = d->x_max;
  params.y_min = d->y_min;
  params.y_max = d->y_max;
  // y_ofs has no per-model default and is always reset to 0.
  params.y_ofs = 0;
  params.max_peaks = d->max_peaks;
  params.max_touches = d->max_touches;
  params.smooth_depth = d->smooth_depth;
  params.smooth_reset = d->smooth_reset;
  params.calc_option = d->calc_option;
  params.track_interval = d->track_interval;
  params.track_shift = d->track_shift;
  // Cameras R, L, C, D: C stands beside L and D beside R on the far edge.
  const CameraDefaults* byCamera[kMaxCameras] = {&d->right, &d->left, &d->left, &d->right};
  // Clamping to kMaxCameras keeps both byCamera and params.cam within bounds. A count of 0 or less
  // fills no camera.
  const int cameras = spec.cameraCount < kMaxCameras ? spec.cameraCount : kMaxCameras;
  for (int c = 0; c < cameras; ++c) setCamera(*byCamera[c], spec.pixelsPerLine, params.cam[c]);
}
