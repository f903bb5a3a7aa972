// What every model puts on the wire and in its default parameter file, compared byte for byte with
// the recordings under tests/device/golden/wire/, so that a rework of the device layer can show
// that nothing the sensor or a stored file sees has changed. UPDATE_GOLDEN=1 records them afresh.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "device/dev_record.h"
#include "device/flash_op.h"
#include "device/settings_file.h"
#include "plat/program_folder.h"
#include "plat/string_table.h"
#include "res/resources.h"
#include "support/sim_device_fixture.h"
#include "support/temp_folder.h"

namespace {

using test_support::readBytes;
using test_support::SimDeviceTest;
using test_support::TempFolder;
using test_support::wide;
using test_support::writeBytes;

const std::filesystem::path kWireGolden =
    std::filesystem::path(TEST_SOURCE_ROOT) / "tests/device/golden/wire";

// The keys of the parameter file's device section that name the machine, the program or the hour
// of the save rather than the sensor; their values are masked before comparing.
constexpr const char* kMaskedKeys[] = {"savedAt=", "appFilePath=", "appFileVersion="};

bool Updating() {
  const char* update = std::getenv("UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

std::string Hex(const std::array<std::uint8_t, 8>& packet) {
  std::string text;
  char byte[4];
  for (const std::uint8_t b : packet) {
    std::snprintf(byte, sizeof byte, " %02x", b);
    text += byte;
  }
  return text;
}

// One line per feature transfer, descriptor (string) read and pipe flush, without time stamps;
// bulk frames are left out.
std::string Describe(const sim::TrafficLog& log) {
  std::string text;
  for (const sim::TrafficRecord& r : log.records()) {
    std::string line;
    switch (r.kind) {
      case sim::TrafficKind::SetFeature:
        line = "set" + Hex(r.packet);
        break;
      case sim::TrafficKind::GetFeature:
        line = "get" + Hex(r.packet);
        break;
      case sim::TrafficKind::Descriptor: {
        char head[32];
        std::snprintf(head, sizeof head, "descriptor %02x %02x", r.packet[0], r.packet[1]);
        line = head;
        break;
      }
      case sim::TrafficKind::FlushPipe:
        line = "flush";
        break;
      case sim::TrafficKind::ReadPipe:
        continue;
    }
    text += line + (r.ok ? "\n" : " failed\n");
  }
  return text;
}

std::string MaskMachineLines(const std::string& file) {
  std::string out;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t end = file.find('\n', start);
    end = end == std::string::npos ? file.size() : end + 1;
    std::string line = file.substr(start, end - start);
    for (const char* key : kMaskedKeys)
      if (line.rfind(key, 0) == 0) line = std::string(key) + "<masked>\r\n";
    out += line;
    start = end;
  }
  return out;
}

// Fails with the first line that differs; the text got goes to the artifact folder.
void ExpectSameAsGolden(const std::string& actual, const std::string& name) {
  const std::filesystem::path golden = kWireGolden / name;
  if (Updating()) {
    std::filesystem::create_directories(kWireGolden);
    writeBytes(golden, actual);
    return;
  }
  const auto expected = readBytes(golden);
  ASSERT_TRUE(expected) << "no golden file " << golden << " (UPDATE_GOLDEN=1 records it)";
  if (actual == *expected) return;
  std::filesystem::create_directories(TEST_ARTIFACT_FOLDER);
  writeBytes(std::filesystem::path(TEST_ARTIFACT_FOLDER) / name, actual);
  std::istringstream got(actual), want(*expected);
  std::string gotLine, wantLine;
  for (int number = 1;; ++number) {
    const bool hasGot = static_cast<bool>(std::getline(got, gotLine));
    const bool hasWant = static_cast<bool>(std::getline(want, wantLine));
    if (!hasGot && !hasWant) break;
    if (hasGot != hasWant || gotLine != wantLine) {
      ADD_FAILURE() << name << " differs first at line " << number
                    << "\n  golden: " << (hasWant ? wantLine : "<end of file>")
                    << "\n  now:    " << (hasGot ? gotLine : "<end of file>") << "\n(whole text in "
                    << TEST_ARTIFACT_FOLDER << "/" << name << ")";
      return;
    }
  }
  ADD_FAILURE() << name << " differs from its golden file (whole text in " << TEST_ARTIFACT_FOLDER << "/"
                << name << ")";
}

// A value inside the row, a third of the way up, moved by the camera so that each camera's packet
// tells which camera it went to.
int InsideValue(const ParamLimit& row, int camera) {
  const int value = row.min + (row.max - row.min) / 3 + (camera == kCameraCommon ? 0 : camera);
  return value > row.max ? row.max : value;
}

bool NeedsCamera(int id) {
  return (id >= EPRM_GAIN && id <= EPRM_LED_OFF) || (id >= EPRM_FIRST && id <= EPRM_HLVL);
}

class WireTrafficGolden : public SimDeviceTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    SimDeviceTest::SetUp();
    res::InstallStringTables();
    plat::setResourceLanguage(plat::ResourceLanguage::English);
  }

  // Runs the step and adds its traffic to the recording under the title.
  template <typename Step>
  void Record(const std::string& title, Step step) {
    sensor_->traffic().clear();
    step();
    const sim::TrafficLog& log = sensor_->traffic();
    // A log that overflowed forgot its older half and stays at least half full afterwards.
    ASSERT_LT(log.records().size(), log.capacity() / 2) << title << ": the traffic log overflowed";
    recording_ += "# " + title + "\n" + Describe(log);
  }

  std::string recording_;
  TempFolder folder_;
};

TEST_P(WireTrafficGolden, OpenSettersFlashAndReadBackSendTheRecordedBytes) {
  const int model = GetParam();
  sensor_ = &attach(model);
  std::unique_ptr<CTouchDevBase> device;
  Record("open", [&] { device = open(model); });
  ASSERT_TRUE(device->HasHidLink());

  const std::u16string file = wide(folder_.path() / "default.prm");
  ASSERT_EQ(device->SaveParamFile(file.c_str()), 1);
  ExpectSameAsGolden(MaskMachineLines(readBytes(folder_.path() / "default.prm").value_or("")),
                     "model" + std::to_string(model) + "_default.prm");

  const int cameras = device->GetCameraCount();
  for (const ParamLimit* row = device->GetParamLimits(); row->id != EPRM_NONE; ++row) {
    if (!row->IsUsable()) continue;
    const std::string id = std::to_string(row->id);
    if (row->id == EPRM_LEVEL_MAXMIN_RATIO || row->id == EPRM_VERTICAL_RATIO) {
      const double value = row->min + (row->max - row->min) / 3.0;
      Record("SetFloatParam " + id,
             [&] { EXPECT_EQ(device->SetFloatParam(value, row->id, kCameraCommon), 1); });
      continue;
    }
    if (!NeedsCamera(row->id)) {
      const int value = InsideValue(*row, kCameraCommon);
      Record("SetParam " + id + " common " + std::to_string(value), [&] {
        ParamValue request;
        request.Set(value, row->id, kCameraCommon);
        EXPECT_EQ(device->SetParam(request, 1), 1);
      });
      continue;
    }
    for (int camera = 0; camera < cameras; ++camera) {
      const int value = InsideValue(*row, camera);
      Record("SetParam " + id + " camera " + std::to_string(camera) + " " + std::to_string(value), [&] {
        ParamValue request;
        request.Set(value, row->id, camera);
        EXPECT_EQ(device->SetParam(request, 1), 1);
      });
    }
  }
  // The parameters whose values travel in records of their own.
  for (int camera = 0; camera < cameras; ++camera) {
    const std::string name = " camera " + std::to_string(camera);
    Record("SetPeakRecord" + name, [&] {
      device->SetPeakRecord(camera, DevRecord<DevRecordTable::kCameraCapture0>(*device, camera).peak, 1);
    });
    Record("SetOffsetCorrectType" + name, [&] { device->SetOffsetCorrectType(camera, 1); });
    ParamLimit value{}, level{}, position{};
    device->GetParamInfo(EPRM_OFFSET_CORRECT_VALUE, value);
    device->GetParamInfo(EPRM_OFFSET_CORRECT_REFLEVEL, level);
    device->GetParamInfo(EPRM_OFFSET_CORRECT_REFPOS, position);
    Record("SetOffsetCorrection" + name, [&] {
      device->SetOffsetCorrection(camera, InsideValue(value, camera), InsideValue(level, camera),
                                  InsideValue(position, camera));
    });
  }

  for (const int page : {kFlashPageParams, kFlashPageCalibration, kFlashPageFactory, kFlashPageSerial})
    Record("FlashWrite page " + std::to_string(page),
           [&] { EXPECT_EQ(device->FlashWrite(FlashOp::Write(page), 1), kFlashDone); });
  Record("FlashCommand load page 0 and read everything back",
         [&] { device->FlashCommand(FlashOp::Load(kFlashPageParams)); });

  ExpectSameAsGolden(recording_, "model" + std::to_string(model) + "_traffic.txt");
}

INSTANTIATE_TEST_SUITE_P(EveryModel, WireTrafficGolden, ::testing::Range(1, 9));

}  // namespace
