/*
 * Holds the fixed facts of the eight sensor models: USB identity, line geometry and frame sizes,
 * default settings, lens and calibration defaults, and the parameter limits each accepts. common()
 * gives the shared values and buildModels overrides what each model changes, copying model 1 for
 * model 2 and clearing cameras 2 and 3 of two-camera models last. Limits come from one table with
 * a cell per model, read through kLimitColumns. modelInfo builds the array once and returns
 * references into it, so ModelInfo references and LimitRow pointers stay valid for the rest of the
 * program.
 */
#include "sim/model_table.h"

#include <algorithm>
#include <stdexcept>

namespace sim {
namespace {

struct Cell {
  int access = -1;  // -1: the model's table has no row for the id
  int min = 0;
  int max = 0;
};
constexpr Cell kNone{};

// The models of the cells, column by column: the host's limit tables list model 6 before model 5.
constexpr std::array<int, 8> kLimitColumns = {1, 2, 3, 4, 6, 5, 7, 8};

// One entry per parameter id in table order; one cell per model, in the order of kLimitColumns.
struct LimitLine {
  int id;
  std::array<Cell, 8> cells;
};

// Builds one cell; rows whose cells agree across models spell each one out with it.
constexpr Cell all(int access, int min, int max) {
  return {access, min, max};
}

const std::vector<LimitLine>& limitLines() {
  // Built on the first call. Ids are not in ascending order (9 and 14 to 17 follow 22, and 29
  // precedes 27), and limitsOf keeps this order.
  static const std::vector<LimitLine> lines = {
      {1,
       {{{3, 1, 80}, {3, 1, 40}, {3, 1, 64}, {3, 1, 32}, {3, 1, 64}, {3, 1, 32}, {3, 1, 256}, {3, 1, 64}}}},
      {2,
       {{{3, -80, 80},
         {3, -80, 80},
         {3, -80, 200},
         {3, -219, 36},
         {3, -219, 36},
         {3, -219, 36},
         {3, -255, 255},
         {3, -219, 36}}}},
      {3,
       {{{3, 0, 200},
         {3, 0, 200},
         {3, 0, 200},
         {3, 0, 300},
         {3, 0, 300},
         {3, 0, 300},
         {3, 0, 300},
         {3, 0, 300}}}},
      {4, {{{3, 0, 15}, {3, 0, 15}, {3, 0, 15}, {3, 0, 15}, {3, 0, 15}, {3, 0, 15}, {3, 0, 4}, {3, 0, 15}}}},
      {5,
       {{all(1, 0, 1), all(1, 0, 1), all(1, 0, 1), all(1, 0, 1), all(1, 0, 1), all(1, 0, 1), all(1, 0, 1),
         all(1, 0, 1)}}},
      {6,
       {{all(1, 0, 1), all(1, 0, 1), all(1, 0, 1), all(1, 0, 1), all(1, 0, 1), all(1, 0, 1), all(1, 0, 1),
         all(1, 0, 1)}}},
      {7,
       {{all(2, 0, 1), all(2, 0, 1), all(2, 0, 1), all(2, 0, 1), all(2, 0, 1), all(2, 0, 1), all(2, 0, 1),
         all(2, 0, 1)}}},
      {8,
       {{{3, 8, 100},
         {3, 8, 100},
         {3, 8, 200},
         {3, 8, 100},
         {3, 8, 100},
         {3, 8, 100},
         {3, 8, 100},
         {3, 8, 100}}}},
      {10,
       {{{3, 1, 254},
         {3, 1, 254},
         {3, 1, 254},
         {3, 1, 254},
         {3, 1, 254},
         {3, 1, 254},
         {3, 1, 126},
         {3, 1, 254}}}},
      {11,
       {{{3, -100, 100},
         {3, -100, 100},
         {3, -20, 20},
         {3, -100, 100},
         {3, -100, 100},
         {3, -100, 100},
         {3, -100, 100},
         {3, -100, 100}}}},
      {12,
       {{all(3, 1, 48), all(3, 1, 48), all(3, 1, 48), all(3, 1, 48), all(3, 1, 48), all(3, 1, 48),
         all(3, 1, 48), all(3, 1, 48)}}},
      {13,
       {{all(3, 50, 300), all(3, 50, 300), all(3, 50, 300), all(3, 50, 300), all(3, 50, 300), all(3, 50, 300),
         all(3, 50, 300), all(3, 50, 300)}}},
      {18,
       {{{3, 0, 799},
         {3, 0, 799},
         {3, 0, 399},
         {3, 0, 799},
         {3, 0, 799},
         {3, 0, 1600},
         {3, 0, 599},
         {3, 0, 799}}}},
      {19,
       {{{3, 800, 1599},
         {3, 800, 1599},
         {3, 400, 799},
         {3, 800, 1599},
         {3, 800, 1599},
         {3, 0, 1600},
         {3, 600, 1199},
         {3, 800, 1599}}}},
      {20,
       {{{3, 50, 1023},
         {3, 50, 1023},
         {1, 50, 1023},
         {3, 50, 1023},
         {3, 50, 1023},
         {3, 50, 1023},
         {3, 50, 1023},
         {3, 50, 1023}}}},
      {21,
       {{{3, 100, 1023},
         {3, 100, 1023},
         {3, 100, 1023},
         {3, 100, 1020},
         {3, 100, 1020},
         {3, 100, 1020},
         {3, 100, 1020},
         {3, 100, 1020}}}},
      {22,
       {{{3, 100, 300},
         {3, 100, 300},
         {3, 100, 300},
         {3, 100, 500},
         {3, 100, 500},
         {3, 100, 300},
         {3, 100, 500},
         {3, 100, 500}}}},
      {9,
       {{all(3, 0, 2), all(3, 0, 2), all(3, 0, 2), all(3, 0, 2), all(3, 0, 2), all(3, 0, 2), all(3, 0, 2),
         all(3, 0, 2)}}},
      {14,
       {{all(3, -32768, 32767), all(3, -32768, 32767), all(3, -32768, 32767), all(3, -32768, 32767),
         all(3, -32768, 32767), all(3, -32768, 32767), all(3, -32768, 32767), all(3, -32768, 32767)}}},
      {15,
       {{all(3, -32768, 32767), all(3, -32768, 32767), all(3, -32768, 32767), all(3, -32768, 32767),
         all(3, -32768, 32767), all(3, -32768, 32767), all(3, -32768, 32767), all(3, -32768, 32767)}}},
      {16,
       {{all(3, 0, 65535), all(3, 0, 65535), all(3, 0, 65535), all(3, 0, 65535), all(3, 0, 65535),
         all(3, 0, 65535), all(3, 0, 65535), all(3, 0, 65535)}}},
      {17,
       {{all(3, 0, 65535), all(3, 0, 65535), all(3, 0, 65535), all(3, 0, 65535), all(3, 0, 65535),
         all(3, 0, 65535), all(3, 0, 65535), all(3, 0, 65535)}}},
      {29, {{kNone, kNone, kNone, kNone, kNone, kNone, kNone, {3, 0, 3}}}},
      {27,
       {{kNone, kNone, kNone, {0, 60, 1020}, {0, 60, 1020}, {2, 60, 1020}, {0, 60, 1020}, {0, 60, 1020}}}},
      {28, {{kNone, kNone, kNone, {0, 1, 10}, {0, 1, 10}, {2, 1, 10}, {0, 1, 10}, {0, 1, 10}}}},
      {23, {{kNone, kNone, kNone, {0, 0, 2}, {0, 0, 2}, {2, 0, 2}, {0, 0, 2}, {0, 0, 2}}}},
      {24, {{kNone, kNone, kNone, {2, 0, 100}, {2, 0, 100}, {2, 0, 100}, {2, 0, 100}, {2, 0, 100}}}},
      {25, {{kNone, kNone, kNone, {2, 0, 1020}, {2, 0, 1020}, {2, 0, 1020}, {2, 0, 1020}, {2, 0, 1020}}}},
      {26, {{kNone, kNone, kNone, {2, 0, 800}, {2, 0, 800}, {2, 0, 800}, {2, 0, 600}, {2, 0, 800}}}},
      {30, {{kNone, kNone, kNone, kNone, kNone, kNone, kNone, {2, 0, 15}}}},
  };
  return lines;
}

// Maps the model id to its column: model 6 reads column 4 and model 5 column 5. An id missing from
// kLimitColumns gives column 8, where cells.at throws std::out_of_range. Models 1 to 3 get 22
// rows, models 4 to 7 get 28 and model 8 gets 30.
std::vector<LimitRow> limitsOf(int id) {
  const auto column = static_cast<std::size_t>(std::find(kLimitColumns.begin(), kLimitColumns.end(), id) -
                                               kLimitColumns.begin());
  std::vector<LimitRow> rows;
  for (const auto& line : limitLines()) {
    const Cell& cell = line.cells.at(column);
    if (cell.access >= 0) rows.push_back({line.id, cell.access, cell.min, cell.max});
  }
  return rows;
}

constexpr GUID kGuid1{0x2849AD47, 0x4581, 0x4982, {0xAE, 0x94, 0x80, 0xD1, 0x66, 0xFA, 0x73, 0xBF}};
constexpr GUID kGuid2{0x32A754CB, 0x7CD5, 0x47DB, {0xB7, 0xDE, 0x76, 0x4E, 0xE3, 0x88, 0xB9, 0x25}};
constexpr GUID kGuid3{0x8CE808D3, 0x0957, 0x43CC, {0xA9, 0x6D, 0x32, 0xB3, 0x09, 0x10, 0xB3, 0x9E}};
// Models 4 to 8 all carry kGuid4.
constexpr GUID kGuid4{0x7625B1A0, 0x75ED, 0x4B01, {0xBC, 0x9A, 0x72, 0x18, 0xDA, 0x8B, 0x1B, 0xAD}};

// The fourth lens value is always 0 here.
LensDefaults lens(float cp, float p_h, float phy0, std::array<float, 6> a) {
  return {cp, p_h, phy0, 0.0f, a};
}

// kLensA1 serves model 1, kLensA4 is the default from common and kLensA7 serves model 7.
constexpr std::array<float, 6> kLensA1{1.005057f,   -0.002596598f, 0.15571915f,
                                       -0.5753758f, 0.7292253f,    -0.29667535f};
constexpr std::array<float, 6> kLensA4{0.997721f, 0.019169f, -0.146358f, 0.296642f, -0.310016f, 0.167675f};
constexpr std::array<float, 6> kLensA7{1.011013f, -0.108865f, 0.153783f, -0.458037f, 0.161802f, 0.169035f};

// Values shared by all models unless overridden; the limits are computed for the id given, so a
// copy given another id needs them recomputed.
ModelInfo common(int id, std::uint16_t productId, GUID guid, std::uint16_t pixels, std::uint16_t packets) {
  ModelInfo m;
  m.id = id;
  m.vendorId = 0x1477;
  m.productId = productId;
  m.winUsbGuid = guid;
  m.pixels = pixels;
  m.rows = 254;
  // 1600 pixels give 32, 800 give 16 and 1200 give 24.
  m.segmentWidth = static_cast<std::uint16_t>(pixels / 50);
  m.packets = packets;
  m.cameraDistance = 32767;
  // With 100 packets: 6472 bytes, 6524 with the status block, and a receive size of 8472.
  m.lineFrameBytes = 64u + 64u * packets + 8u;
  m.statusFrameBytes = m.lineFrameBytes + 52u;
  m.receiveBytes = m.lineFrameBytes + 2000u;
  m.gain = 21;
  m.integWidth = 100;
  m.vsmoother = 5;
  m.hInvert = 1;
  m.vpos = 122;
  m.peakseg = 24;
  m.peakseg2 = 48;
  m.windowStart = 112;
  m.windowRows = 43;
  m.interval = 10;
  m.ledIntensity = 1;
  m.xMin = -32000;
  m.xMax = 32000;
  m.yMin = 500;
  m.yMax = 65530;
  // Four entries each here; two-camera models have cameras 2 and 3 cleared at the end of
  // buildModels.
  m.first = {100, 180, 180, 100};
  m.last = {1420, 1500, 1500, 1420};
  m.hlvl = {250, 250, 250, 250};
  // Only cameras 0 and 1 get a lens; the two differ in the sign of the second value, and entries 2
  // and 3 stay default.
  m.lens = {lens(800, 0.00115942f, 0.785398f, kLensA4), lens(800, -0.00115942f, 0.785398f, kLensA4)};
  m.calibration = {4, 1, -20000, 200, 20000, 40000, {2185, 2185, 2185, 2185}};
  m.limits = limitsOf(id);
  return m;
}

std::array<ModelInfo, 8> buildModels() {
  std::array<ModelInfo, 8> models;

  ModelInfo m1 = common(1, 0x100D, kGuid1, 1600, 50);
  m1.gain = 40;
  m1.integWidth = 150;
  m1.vsmoother = 2;
  m1.windowRows = 27;
  m1.ledIntensity = 2;
  m1.xMin = -20384;
  m1.xMax = 20383;
  m1.yMin = 2000;
  m1.yMax = 36000;
  // Two-value lists leave cameras 2 and 3 at 0.
  m1.first = {100, 100};
  m1.last = {1500, 1500};
  m1.lens = {lens(800, 0.0012115093f, 0.7854f, kLensA1), lens(800, -0.0012115093f, 0.7854f, kLensA1)};
  m1.calibration = {4, 1, -30000, 2000, 30000, 50000, {2185, 2185, 2185, 2185}};
  models[0] = m1;

  // Model 2 starts as a copy of model 1, so every model-1 override not redone here carries over,
  // including its limits until they are rebuilt below.
  ModelInfo m2 = m1;
  m2.id = 2;
  m2.productId = 0x1009;
  m2.winUsbGuid = kGuid2;
  // Only model 2 is set to four light-line points here; lightLineRow then builds a three-piece
  // line.
  m2.lightLinePoints = 4;
  m2.cameraDistance = 6144;
  m2.gain = 16;
  m2.hInvert = 0;
  m2.last = {1500, 1500};
  m2.lens = {lens(800, 0.001579705f, 0.002950814f,
                  {0.89514756f, 1.1804382f, -4.527887f, 7.980804f, -6.425966f, 1.9863366f}),
             lens(800, -0.001554311f, 0.00521553f,
                  {0.88867354f, 1.2179244f, -4.5731187f, 7.954378f, -6.3699737f, 1.9698079f})};
  m2.calibration = {4, 1, -13000, 2800, 13000, 21000, {2621, 2621, 2621, 2621}};
  m2.limits = limitsOf(2);
  models[1] = m2;

  // 800 pixels in 25 packets: 16-pixel segments and 1672-byte line frames.
  ModelInfo m3 = common(3, 0x100C, kGuid3, 800, 25);
  m3.cameraDistance = 16383;
  m3.gain = 50;
  m3.integWidth = 150;
  m3.vsmoother = 2;
  m3.hInvert = 0;
  m3.windowRows = 47;
  m3.ledIntensity = 2;
  m3.xMin = -32000;
  m3.xMax = 32000;
  m3.yMin = 0;
  m3.yMax = 65500;
  m3.first = {100, 100};
  m3.last = {700, 700};
  m3.hlvl = {200, 200};
  m3.lens = {lens(400, 0.0022052f, 0.772237f,
                  {0.994838f, 0.0324703f, -0.165165f, 0.173794f, -0.0845025f, 0.05147875f}),
             lens(400, -0.00222337f, 0.774211f,
                  {0.99461f, 0.0200688f, -0.114225f, 0.126959f, -0.0845025f, 0.05147875f})};
  m3.calibration = {4, 1, -15800, 500, 15800, 20000, {2185, 2185, 2185, 2185}};
  models[2] = m3;

  // Models 4, 5 and 6 keep the common values apart from model 5's vendor id; each lands at index
  // id - 1 whatever the order of assignment.
  models[3] = common(4, 0x1023, kGuid4, 1600, 50);
  models[5] = common(6, 0x1021, kGuid4, 1600, 50);
  models[4] = common(5, 0x104F, kGuid4, 1600, 50);
  models[4].vendorId = 0x04DA;

  // 1200 pixels in 38 packets: 38 x 32 = 1216 bytes per half hold a whole line, and line frames
  // are 2504 bytes.
  ModelInfo m7 = common(7, 0x1022, kGuid4, 1200, 38);
  m7.rows = 126;
  m7.layout = LineLayout::Halves;
  m7.vsmoother = 2;
  m7.hInvert = 0;
  m7.vInvert = 1;
  m7.windowStart = 48;
  m7.first = {100, 180};
  m7.last = {1060, 1120};
  m7.lens = {lens(600, 0.00163265f, 0.785398f, kLensA7), lens(600, -0.00163265f, 0.785398f, kLensA7)};
  models[6] = m7;

  // 100 packets give 6400 line bytes, room for four 1600-sample lines one after another.
  ModelInfo m8 = common(8, 0x1024, kGuid4, 1600, 100);
  m8.cameras = 4;
  m8.layout = LineLayout::Sequential;
  m8.verticalRatio = 0.5625f;
  // Cameras C and D look back across the screen: C mirrors like L, D like R.
  m8.lens[2] = m8.lens[1];
  m8.lens[3] = m8.lens[0];
  models[7] = m8;

  // Two-camera models have no cameras 2 and 3.
  for (auto& m : models) {
    // Clears these whatever common or the model's own code set, such as the hlvl 250 that common
    // gives all four cameras.
    if (m.cameras == 2) {
      m.first[2] = m.first[3] = m.last[2] = m.last[3] = m.hlvl[2] = m.hlvl[3] = 0;
      m.lens[2] = m.lens[3] = LensDefaults{};
    }
  }
  return models;
}

}  // namespace

// Returns the first row with the id, or nullptr; the pointer lives as long as the ModelInfo.
const LimitRow* ModelInfo::limit(int id) const {
  for (const auto& row : limits)
    if (row.id == id) return &row;
  return nullptr;
}

const ModelInfo& modelInfo(int id) {
  // Built once, on the first call; ids outside 1 to 8 throw before indexing, and id 8 reads
  // models[7].
  static const std::array<ModelInfo, 8> models = buildModels();
  if (id < 1 || id > 8) throw std::out_of_range("sensor model id must be 1 to 8");
  return models[static_cast<std::size_t>(id - 1)];
}

}  // namespace sim
