#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "device/dev_record.h"
#include "device/settings_file.h"
#include "engine/fixed_math.h"
#include "plat/program_folder.h"
#include "plat/string_table.h"
#include "plat/text_file.h"
#include "res/resources.h"
#include "support/odd_files.h"
#include "support/sim_device_fixture.h"
#include "support/temp_folder.h"
#include "win/files.h"
#include "win/handle.h"

namespace {

using test_support::readBytes;
using test_support::SimDeviceTest;
using test_support::TempFolder;
using test_support::wide;
using test_support::writeBytes;
using Packet = std::array<std::uint8_t, 8>;

const std::filesystem::path kGolden = std::filesystem::path(TEST_SOURCE_ROOT) / "tests/device/golden";

class ParamFile : public SimDeviceTest {
 protected:
  void SetUp() override {
    SimDeviceTest::SetUp();
    res::InstallStringTables();
    plat::setResourceLanguage(plat::ResourceLanguage::English);
    plat::setProgramFolder("/opt/lumetra");
    SetProgramFileVersion(u"1.2.3.4");
  }
  void TearDown() override {
    plat::setProgramFolder({});
    SetProgramFileVersion(u"");
    SimDeviceTest::TearDown();
  }

  // A sensor whose product string names its model ("HID-Pyx1"), so that files tell them apart.
  std::unique_ptr<CTouchDevBase> openNamed(int model) {
    sim::SensorConfig config;
    config.model = model;
    config.product = u"HID-Pyx" + std::u16string(1, static_cast<char16_t>(u'0' + model));
    return openQuietly(config);
  }
  // The local date and time is 2012-03-04 05:06:07 from now on.
  static void fixLocalTime() {
    const DWORD elapsed = timeGetTime();
    const int seconds = 5 * 3600 + 6 * 60 + 7 - static_cast<int>(elapsed / 1000);
    const int ms = static_cast<int>(elapsed % 1000);
    const int base = ms ? seconds - 1 : seconds;
    plat::setVirtualLocalTimeBase(SYSTEMTIME{2012, 3, 0, 4, WORD(base / 3600), WORD(base / 60 % 60),
                                             WORD(base % 60), WORD(ms ? 1000 - ms : 0)});
  }
  std::u16string path(const char* name) const { return wide(folder_.path() / name); }
  std::string read(const char* name) const { return readBytes(folder_.path() / name).value_or("<missing>"); }

  TempFolder folder_;
};

// Distinct values in every record the file keeps, so that each line of a golden file tells which
// field it came from.
void FillKnownValues(CTouchDevBase& device) {
  const int cameras = device.GetCameraCount();
  auto& capture = DevRecord<DevRecordTable::kDeviceCapture>(device);
  auto& params = DevRecord<DevRecordTable::kCalcParams>(device);
  auto& therm = DevRecord<DevRecordTable::kThermRecord>(device);
  auto& cal = DevRecord<DevRecordTable::kCalibrationData>(device);
  capture.interval = 11;
  capture.led_intensity = 2;
  capture.vertical_ratio = 0.5625f;
  params.mlvl = 120;
  params.x_min = -20000;
  params.x_max = 20000;
  params.y_min = 200;
  params.y_max = 40000;
  therm.thermType = 1;
  for (int c = 0; c < cameras; ++c) {
    auto& cam = DevRecord<DevRecordTable::kCameraCapture0>(device, c);
    cam.gain = static_cast<WORD>(30 + c);
    cam.offset = static_cast<std::int16_t>(-7 - c);
    cam.integ_width = static_cast<WORD>(100 + c);
    cam.vsmoother = 2;
    cam.peak = PeakRecord{static_cast<std::int16_t>(120 + c), -1, 2, -3, 4, static_cast<WORD>(20 + c),
                          static_cast<WORD>(40 + c)};
    CamCalcParams& calc = params.cam[c];
    calc.first = static_cast<WORD>(10 + c);
    calc.last = static_cast<WORD>(1500 + c);
    calc.dlvl = static_cast<std::int16_t>(300 + c);
    calc.dlvl_sh = static_cast<std::int16_t>(400 + c);
    calc.hlvl = static_cast<std::int16_t>(200 + c);
    const float lens[10] = {800.5f + c, -0.0123f, 0.75f,     1.5707964f, 0.1f,
                            -0.25f,     0.00003f, 123.4567f, -511.5f,    0.0f};
    device.SetLensParams(c, lens, 0);
    constexpr WORD kThermP1[] = {40, 41, 43, 45};  // 2.5, 2.5625, 2.6875, 2.8125: no ties at two decimals
    therm.cam[c].thermP1 = kThermP1[c];
    therm.cam[c].thermP2 = 7;  // 0.4375
  }
  cal.angle = CalAngleParam{1, -100, 200, -300};
  cal.precise.nx1 = 3;
  cal.precise.ny1 = 2;
  for (int row = 0; row <= 2; ++row)
    for (int column = 0; column <= 3; ++column)
      cal.precise.devTbl[row][column] = {static_cast<std::int16_t>(-1000 + 10 * row + column),
                                         static_cast<WORD>(2000 + 10 * row + column)};
  cal.basic.devMin = {-21000, 300};
  cal.basic.devMax = {21000, 41000};
  cal.basic.nx2 = 2;
  cal.basic.ny2 = 1;
  for (int row = 0; row <= 1; ++row)
    for (int column = 0; column <= 2; ++column)
      cal.basic.hiTbl[row][column] = {static_cast<WORD>(30000 + 10 * row + column),
                                      static_cast<WORD>(50000 + 10 * row + column)};
}

void ExpectGolden(const std::string& actual, const char* name) {
  const auto expected = readBytes(kGolden / name);
  ASSERT_TRUE(expected) << "no golden file " << name;
  if (actual != *expected) {
    std::filesystem::create_directories(TEST_ARTIFACT_FOLDER);
    writeBytes(std::filesystem::path(TEST_ARTIFACT_FOLDER) / name, actual);
  }
  EXPECT_EQ(actual, *expected) << "written to " << TEST_ARTIFACT_FOLDER << "/" << name;
}

class ParamFileGolden : public ParamFile, public ::testing::WithParamInterface<int> {};

TEST_P(ParamFileGolden, NewFileIsTheSkeletonFilledInOrder) {
  const int model = GetParam();
  auto device = openNamed(model);
  FillKnownValues(*device);
  fixLocalTime();
  EXPECT_EQ(device->SaveParamFile(path("new.prm").c_str()), 1);
  ExpectGolden(read("new.prm"), model == 1 ? "param_model1.prm" : "param_model8.prm");
  EXPECT_TRUE(sensor_->traffic().records().empty());  // saving talks to no sensor
}

INSTANTIATE_TEST_SUITE_P(TwoCameraAndFourCamera, ParamFileGolden, ::testing::Values(1, 8));

TEST_F(ParamFile, OtherLanguagesHeadTheFileWithTheBuiltInText) {
  plat::setResourceLanguage(plat::ResourceLanguage::Chinese);
  auto device = openNamed(3);
  EXPECT_EQ(device->SaveParamFile(path("chs.prm").c_str()), 1);
  plat::setResourceLanguage(plat::ResourceLanguage::English);
  const std::string text = read("chs.prm");
  EXPECT_EQ(
      text.substr(0, text.find(";-")),
      "; ---- HID-Pyx3 Touch Sensor Parameter Settings.\r\n"
      "; This file is generated by the tuning software to record the parameter setting of the sensor.\r\n"
      "; Please modify the data value carefully after making backup file if you want to edit it.\r\n"
      "; It may cause the unexpected behavior if the file in which the abnormal value was written is made "
      "to read into a sensor.\r\n\r\n");
}

// The product string goes into the header and the device section: a sensor whose string holds
// line breaks must not be able to add sections or keys that the next load would apply.
TEST_F(ParamFile, AProductStringCannotAddLinesToTheFile) {
  sim::SensorConfig config;
  config.model = 3;
  config.product = u"Pyx\r\n[CALIBRATION]\r\nDrA_DeltaL=77\r\nDrA_DeltaR=77\r\nDrA_DeltaD=77\n";
  sensor_ = &attach(config);
  auto device = open(3);
  ASSERT_EQ(device->SaveParamFile(path("product.prm").c_str()), 1);
  const std::string text = read("product.prm");
  EXPECT_EQ(text.find("\nDrA_DeltaL=77"), std::string::npos);
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "; ---- Pyx??[CALIBRATION]??DrA_DeltaL=77??DrA_DeltaR=77??DrA_DeltaD=77? Touch Sensor Parameter "
            "Settings.");
  EXPECT_NE(text.find("\r\nmodelString=Pyx??[CALIBRATION]??DrA_DeltaL=77??DrA_DeltaR=77??DrA_DeltaD=77?\r\n"),
            std::string::npos);
  const CalAngleParam before = DevRecord<DevRecordTable::kCalibrationData>(*device).angle;
  ASSERT_EQ(device->LoadParamFile(path("product.prm").c_str(), 1), 1);
  EXPECT_EQ(DevRecord<DevRecordTable::kCalibrationData>(*device).angle.dDeltaL, before.dDeltaL);
}

// The program's path goes into the device section as the file system has it, cleaned as the
// product string is: a folder name holding line breaks must not add a section to every file.
TEST_F(ParamFile, TheProgramsFolderCannotAddLinesToTheFile) {
  plat::setProgramFolder("/opt/lu\r\n[CALIBRATION]\r\nDrA_DeltaL=77\r\nmetra");
  sensor_ = &attach(3);
  auto device = open(3);
  ASSERT_EQ(device->SaveParamFile(path("folder.prm").c_str()), 1);
  const std::string text = read("folder.prm");
  EXPECT_EQ(text.find("\nDrA_DeltaL=77"), std::string::npos);
  EXPECT_NE(
      text.find(
          "\r\nappFilePath=/opt/lu??[CALIBRATION]??DrA_DeltaL=77??metra/test_device_param_file_test\r\n"),
      std::string::npos);
  const CalAngleParam before = DevRecord<DevRecordTable::kCalibrationData>(*device).angle;
  ASSERT_EQ(device->LoadParamFile(path("folder.prm").c_str(), 1), 1);
  EXPECT_EQ(DevRecord<DevRecordTable::kCalibrationData>(*device).angle.dDeltaL, before.dDeltaL);
}

// The letters of the packets a sensor took, in order.
std::string Letters(const std::vector<Packet>& packets) {
  std::string letters;
  for (const Packet& p : packets) letters += static_cast<char>(p[0]);
  return letters;
}

TEST_F(ParamFile, SaveThenLoadIntoAFreshDeviceAndSensor) {
  auto source = openNamed(8);
  FillKnownValues(*source);
  ASSERT_EQ(source->SaveParamFile(path("round.prm").c_str()), 1);
  source.reset();
  sim::detachSensor(*sensors_.back());
  sensors_.pop_back();

  auto device = openNamed(8);
  ASSERT_EQ(device->LoadParamFile(path("round.prm").c_str(), 1), 1);
  EXPECT_EQ(recorder_.count(EBC_PARAMS_UPDATED), 4);

  const auto& capture = DevRecord<DevRecordTable::kDeviceCapture>(*device);
  const auto& params = DevRecord<DevRecordTable::kCalcParams>(*device);
  const auto& therm = DevRecord<DevRecordTable::kThermRecord>(*device);
  const auto& cal = DevRecord<DevRecordTable::kCalibrationData>(*device);
  EXPECT_EQ(capture.interval, 11);
  EXPECT_EQ(capture.led_intensity, 2);
  EXPECT_EQ(capture.vertical_ratio, 0.5625f);
  EXPECT_EQ(params.mlvl, 120);
  EXPECT_EQ(params.x_min, -20000);
  EXPECT_EQ(params.y_max, 40000);
  EXPECT_EQ(therm.thermType, 1);
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    const auto& cam = DevRecord<DevRecordTable::kCameraCapture0>(*device, c);
    EXPECT_EQ(cam.gain, 30 + c);
    EXPECT_EQ(cam.offset, -7 - c);
    EXPECT_EQ(cam.integ_width, 100 + c);
    EXPECT_EQ(cam.peak.vpos, 120 + c);
    EXPECT_EQ(cam.peak.shift2, -3);
    EXPECT_EQ(cam.peak.peakseg, 20 + c);
    EXPECT_EQ(params.cam[c].first, 10 + c);
    EXPECT_EQ(params.cam[c].last, 1500 + c);
    EXPECT_EQ(params.cam[c].dlvl_sh, 400 + c);
    float lens[10];
    device->GetLensParams(c, lens);
    EXPECT_EQ(lens[0], 800.5f + c);
    EXPECT_EQ(lens[1], -0.0123f);
    EXPECT_EQ(lens[2], 0.0f);  // the x offset is not kept in files
    EXPECT_EQ(lens[3], 1.5707964f);
    EXPECT_EQ(lens[6], 0.00003f);
    EXPECT_EQ(lens[7], 123.4567f);
    EXPECT_EQ(therm.cam[c].thermP2, 7);
  }
  // Two decimals of a sixteenth, rounded on the way back: 45 (2.8125) is written 2.81 and read as 45.
  EXPECT_EQ(therm.cam[3].thermP1, 45);
  EXPECT_EQ(therm.cam[0].thermP1, 40);
  EXPECT_EQ(cal.angle.dDeltaD, -300);
  EXPECT_EQ(cal.precise.nx1, 3);
  EXPECT_EQ(cal.precise.ny1, 2);
  EXPECT_EQ(cal.precise.devTbl[2][3].x, -977);
  EXPECT_EQ(cal.precise.devTbl[2][3].y, 2023);
  EXPECT_EQ(cal.basic.devMin.x, -21000);
  EXPECT_EQ(cal.basic.devMax.y, 41000);

  // The fresh sensor got everything too.
  const sim::SensorSettings held = sensor_->settings();
  EXPECT_EQ(held.interval, 11);
  EXPECT_EQ(held.cameras[2].gain, 32);
  EXPECT_EQ(held.cameras[3].vpos, 123);
  EXPECT_EQ(held.cameras[2].thermP1, 43);
  EXPECT_FLOAT_EQ(held.cameras[0].lens.cp, 800.5f);
  EXPECT_EQ(held.calibration.deltaL, -100);
  EXPECT_EQ(held.calibration.nx1, 3);
  EXPECT_EQ(held.calibration.precise[1][2].y, 2012);
  // The basic grid of the file is the fresh device's own (1 x 1): its table does not match the
  // 2 x 1 table written, so only the area corners come from the file.
  EXPECT_EQ(held.calibration.devMin.x, static_cast<std::uint16_t>(-21000));

  // Saving the loaded device again gives the same file but for the time.
  fixLocalTime();
  ASSERT_EQ(device->SaveParamFile(path("again.prm").c_str()), 1);
  std::string first = read("round.prm"), second = read("again.prm");
  const auto dropSavedAt = [](std::string& text) {
    text.erase(text.find("savedAt="), text.find("\r\n", text.find("savedAt=")) - text.find("savedAt="));
  };
  dropSavedAt(first);
  dropSavedAt(second);
  // Everything but the basic table (the device's own grid) comes out as it went in.
  const auto part = [](const std::string& text, const char* from, const char* to) {
    const auto begin = text.find(from);
    return text.substr(begin, text.find(to) - begin);
  };
  EXPECT_EQ(part(first, "; ----", ";---------- coord"), part(second, "; ----", ";---------- coord"));
  EXPECT_EQ(part(first, "[CALIBRATION]", "[CAL_BASIC_TBL]"),
            part(second, "[CALIBRATION]", "[CAL_BASIC_TBL]"));
  EXPECT_EQ(part(first, "[CAL_PRECISE", "\r\n;---"), part(second, "[CAL_PRECISE", "\r\n;---"));
}

// A save followed by a load gives the device the values it had: every therm word (all residues
// of a sixteenth kept to two decimals, the largest ones), and every lens float bit for bit.
TEST_F(ParamFile, ThermWordsComeBackFromTheirTwoDecimals) {
  auto device = openNamed(8);
  std::vector<WORD> words;
  for (WORD p = 0; p < 24; ++p) words.push_back(p);
  for (WORD p : {1000, 4093, 32765, 65529, 65530, 65531, 65532, 65533, 65534, 65535}) words.push_back(p);
  for (std::size_t i = 0; i < words.size(); i += 8) {
    WORD expected[4][2] = {};
    for (int c = 0; c < 4; ++c) {
      for (int k = 0; k < 2; ++k) expected[c][k] = words[(i + 2 * c + k) % words.size()];
      device->SetThermParams(c, 1, expected[c], 0);
    }
    ASSERT_EQ(device->SaveParamFile(path("therm.prm").c_str()), 1);
    const WORD other[2] = {3, 3};
    for (int c = 0; c < 4; ++c) device->SetThermParams(c, 1, other, 0);
    ASSERT_EQ(device->LoadParamFile(path("therm.prm").c_str(), 1), 1);
    const auto& therm = DevRecord<DevRecordTable::kThermRecord>(*device);
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(therm.cam[c].thermP1, expected[c][0]);
      EXPECT_EQ(therm.cam[c].thermP2, expected[c][1]);
    }
  }
}

TEST_F(ParamFile, LensFloatsComeBackBitForBit) {
  const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  const auto roundTrip = [&](CTouchDevBase& device, const std::vector<std::array<float, 10>>& lens) {
    const int cameras = device.GetCameraCount();
    for (int c = 0; c < cameras; ++c) device.SetLensParams(c, lens[c].data(), 0);
    ASSERT_EQ(device.SaveParamFile(path("lens.prm").c_str()), 1);
    const float zeros[10] = {};
    for (int c = 0; c < cameras; ++c) device.SetLensParams(c, zeros, 0);
    ASSERT_EQ(device.LoadParamFile(path("lens.prm").c_str(), 1), 1);
    for (int c = 0; c < cameras; ++c) {
      float back[10];
      device.GetLensParams(c, back);
      for (int k = 0; k < 10; ++k) {
        const float expected = k == 2 ? 0.0f : lens[c][k];  // the x offset is not kept in files
        EXPECT_EQ(bits(back[k]), bits(expected)) << "camera " << c << " value " << k << ": " << expected;
      }
    }
  };
  // Every model's own lens, as its sensor reports it after the open.
  for (int model = 1; model <= 8; ++model) {
    SCOPED_TRACE(model);
    auto device = openNamed(model);
    std::vector<std::array<float, 10>> lens(static_cast<std::size_t>(device->GetCameraCount()));
    for (int c = 0; c < device->GetCameraCount(); ++c) device->GetLensParams(c, lens[c].data());
    roundTrip(*device, lens);
    device.reset();
    sim::detachSensor(*sensors_.back());
    sensors_.pop_back();
  }
  // Floats of every magnitude and sign a lens can hold, drawn from their bit patterns.
  auto device = openNamed(8);
  std::mt19937 random(15);
  const auto draw = [&](bool centre) {
    float v = 0;
    do v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    while (!(centre ? FitsQ16(v) : FitsQ22(v)));
    return v;
  };
  for (int round = 0; round < 8; ++round) {
    std::vector<std::array<float, 10>> lens(4);
    for (auto& camera : lens) {
      for (int k = 0; k < 10; ++k) camera[k] = draw(k == 0);
      camera[2] = 0.0f;
    }
    roundTrip(*device, lens);
  }
}

class ParamFileLoad : public ParamFile {
 protected:
  void load(CTouchDevBase& device, const std::string& text, int send = 1) {
    writeBytes(folder_.path() / "load.prm", text);
    sensor_->traffic().clear();
    recorder_.events.clear();
    EXPECT_EQ(device.LoadParamFile(path("load.prm").c_str(), send), 1);
  }
  static int gain(CTouchDevBase& device, int camera) {
    int value = 0;
    device.GetParam(EPRM_GAIN, value, camera);
    return value;
  }
};

TEST_F(ParamFileLoad, UnprefixedGainSetsEveryCameraAndNothingElse) {
  auto device = openNamed(8);
  const auto params = DevRecord<DevRecordTable::kCalcParams>(*device);
  const auto cal = DevRecord<DevRecordTable::kCalibrationData>(*device);
  load(*device, "[PARAMETERS]\r\ngain=20\r\n");
  for (int c = 0; c < 4; ++c) EXPECT_EQ(gain(*device, c), 20);
  // Four gains, then the therm values once more for every camera; no lens, no calibration.
  EXPECT_EQ(Letters(sensor_->traffic().sentPackets()), "EEEEnnnn");
  EXPECT_EQ(recorder_.count(EBC_PARAMS_UPDATED), 4);
  EXPECT_EQ(DevRecord<DevRecordTable::kCalcParams>(*device).mlvl, params.mlvl);
  EXPECT_EQ(DevRecord<DevRecordTable::kCalibrationData>(*device).basic.devMax.y, cal.basic.devMax.y);
}

TEST_F(ParamFileLoad, PrefixedKeysOverrideTheCommonGroup) {
  auto device = openNamed(8);
  load(*device, "[PARAMETERS]\r\ngain=20\r\nlgain=30\r\ndgain=65\r\n");
  EXPECT_EQ(gain(*device, 0), 20);
  EXPECT_EQ(gain(*device, 1), 30);
  EXPECT_EQ(gain(*device, 2), 20);
  EXPECT_EQ(gain(*device, 3), 20);  // 65 is past the model's range and dropped
}

TEST_F(ParamFileLoad, LightLineRecordOnlyWhenComplete) {
  auto four = openNamed(2);
  const PeakRecord before = DevRecord<DevRecordTable::kCameraCapture0>(*four, 0).peak;
  const std::string record3 =
      "[PARAMETERS]\r\nrvpos=100\r\nrshift0=1\r\nrshift1=0\r\nrshift2=-1\r\nrpeakseg=10\r\nrpeakseg2=30\r\n";
  load(*four, record3);
  EXPECT_EQ(DevRecord<DevRecordTable::kCameraCapture0>(*four, 0).peak.vpos, before.vpos);
  load(*four, record3 + "rshift3=2\r\n");
  const PeakRecord after = DevRecord<DevRecordTable::kCameraCapture0>(*four, 0).peak;
  EXPECT_EQ(after.vpos, 100);
  EXPECT_EQ(after.shift3, 2);
  EXPECT_EQ(after.peakseg2, 30);
  EXPECT_EQ(Letters(sensor_->traffic().sentPackets()).substr(0, 2), "AB");

  // The same record without shift3 and peakseg2 is whole on a three-point model; one that fails
  // the checks is not.
  sim::detachSensor(*sensors_.back());
  sensors_.pop_back();
  auto three = openNamed(1);
  load(*three, "[PARAMETERS]\r\nrvpos=100\r\nrshift0=1\r\nrshift1=0\r\nrshift2=-1\r\nrpeakseg=10\r\n");
  EXPECT_EQ(DevRecord<DevRecordTable::kCameraCapture0>(*three, 0).peak.vpos, 100);
  load(*three, "[PARAMETERS]\r\nrvpos=253\r\nrshift0=5\r\nrshift1=0\r\nrshift2=-1\r\nrpeakseg=10\r\n");
  EXPECT_EQ(DevRecord<DevRecordTable::kCameraCapture0>(*three, 0).peak.vpos, 100);
}

TEST_F(ParamFileLoad, PreciseSectionFollowsTheGridKeys) {
  auto device = openNamed(1);
  auto& cal = DevRecord<DevRecordTable::kCalibrationData>(*device);
  std::string text = "[CALIBRATION]\r\nDrA_Nx=4\r\nDrA_Ny=3\r\n[CAL_PRECISE_TBL_44]\r\n";
  for (int r = 0; r <= 4; ++r)
    for (int c = 0; c <= 4; ++c)
      text += "DrA_X" + std::to_string(r) + std::to_string(c) + "=-5\r\nDrA_Y" + std::to_string(r) +
              std::to_string(c) + "=5\r\n";
  load(*device, text);
  EXPECT_EQ(cal.precise.ny1, 4);  // the model's grid stays
  EXPECT_EQ(Letters(sensor_->traffic().sentPackets()).find('^'), std::string::npos);

  std::string right = text;
  right.replace(right.find("_44"), 3, "_43");
  load(*device, right);
  EXPECT_EQ(cal.precise.nx1, 4);
  EXPECT_EQ(cal.precise.ny1, 3);
  EXPECT_EQ(cal.precise.devTbl[3][4].x, -5);
  EXPECT_EQ(sensor_->settings().calibration.ny1, 3);

  // One node out of range skips the whole table.
  std::string bad = right;
  bad.replace(bad.find("DrA_Y34=5"), 9, "DrA_Y34=-1");
  bad.replace(bad.find("DrA_X00=-5"), 10, "DrA_X00=-6");
  load(*device, bad);
  EXPECT_EQ(cal.precise.devTbl[0][0].x, -5);
}

TEST_F(ParamFileLoad, BasicPartNeedsAProperArea) {
  auto device = openNamed(1);
  auto& cal = DevRecord<DevRecordTable::kCalibrationData>(*device);
  const CalBasicParam before = cal.basic;
  std::string table = "[CAL_BASIC_TBL]\r\n";
  for (int r = 0; r <= before.ny2; ++r)
    for (int c = 0; c <= before.nx2; ++c)
      table += "DrA_X" + std::to_string(r) + std::to_string(c) + "=1" + std::to_string(r) +
               std::to_string(c) + "\r\nDrA_Y" + std::to_string(r) + std::to_string(c) + "=2" +
               std::to_string(r) + std::to_string(c) + "\r\n";
  load(*device, "[CALIBRATION]\r\nareaMinX=100\r\nareaMaxX=100\r\nareaMinY=0\r\nareaMaxY=9\r\n" + table);
  EXPECT_EQ(cal.basic.hiTbl[0][0].x, before.hiTbl[0][0].x);
  EXPECT_EQ(cal.basic.devMin.x, before.devMin.x);

  load(*device, "[CALIBRATION]\r\nareaMinX=-100\r\nareaMaxX=100\r\nareaMinY=0\r\nareaMaxY=9\r\n" + table);
  EXPECT_EQ(cal.basic.hiTbl[1][1].x, 111);
  EXPECT_EQ(cal.basic.hiTbl[1][1].y, 211);
  EXPECT_EQ(cal.basic.devMin.x, -100);
  EXPECT_EQ(cal.basic.devMax.y, 9);
  EXPECT_EQ(Letters(sensor_->traffic().sentPackets()), "nn\x07\x07`bcaaaa\x07\x07");

  // Without the table only the corners change.
  load(*device, "[CALIBRATION]\r\nareaMinX=-50\r\nareaMaxX=100\r\nareaMinY=0\r\nareaMaxY=9\r\n");
  EXPECT_EQ(cal.basic.devMin.x, -50);
  EXPECT_EQ(cal.basic.hiTbl[1][1].x, 111);
}

TEST_F(ParamFileLoad, AngleCorrectionsOnlyAllThree) {
  auto device = openNamed(1);
  auto& cal = DevRecord<DevRecordTable::kCalibrationData>(*device);
  cal.angle = CalAngleParam{0, 1, 2, 3};
  load(*device, "[CALIBRATION]\r\ncalAngleEnb=5\r\nDrA_DeltaL=10\r\nDrA_DeltaR=20\r\n", 0);
  EXPECT_EQ(cal.angle.bAngleEnb, 1);
  EXPECT_EQ(cal.angle.dDeltaL, 1);
  EXPECT_EQ(Letters(sensor_->traffic().sentPackets()), "nn");  // send 0: the calibration stays here
  load(*device, "[CALIBRATION]\r\nDrA_DeltaL=10\r\nDrA_DeltaR=20\r\nDrA_DeltaD=-30\r\n");
  EXPECT_EQ(cal.angle.dDeltaD, -30);
  EXPECT_EQ(Letters(sensor_->traffic().sentPackets()), "nn\\]");
}

TEST_F(ParamFileLoad, ValuesThatAreNotFiniteNumbersNeverReachTheSetters) {
  auto device = openNamed(8);
  const auto& capture = DevRecord<DevRecordTable::kDeviceCapture>(*device);
  const auto& therm = DevRecord<DevRecordTable::kThermRecord>(*device);
  const float ratio = capture.vertical_ratio;
  const ThermRecord thermBefore = therm;
  load(*device,
       "[PARAMETERS]\r\nthermType=1\r\nvertical_ratio=nan\r\nrthermP1=inf\r\nlthermP1=4096\r\ncthermP1=-"
       "1\r\ndthermP1=2.5\r\n"
       "rcp=nan\r\n");
  EXPECT_EQ(capture.vertical_ratio, ratio);
  EXPECT_EQ(therm.cam[0].thermP1, thermBefore.cam[0].thermP1);
  EXPECT_EQ(therm.cam[1].thermP1, thermBefore.cam[1].thermP1);  // 4096 x 16 does not fit 16 bits
  EXPECT_EQ(therm.cam[2].thermP1, thermBefore.cam[2].thermP1);
  EXPECT_EQ(therm.cam[3].thermP1, 40);
  EXPECT_EQ(Letters(sensor_->traffic().sentPackets()), "nnnn");

  // 2.5 goes back out as 2.50.
  EXPECT_EQ(device->SaveParamFile(path("therm.prm").c_str()), 1);
  EXPECT_NE(read("therm.prm").find("dthermP1=2.50\r\n"), std::string::npos);
}

// The sensor's own lens but an angle offset of 1000 rad for camera R: its fixed-point form would
// not fit in 32 bits, so the lens part of the file is refused whole, nothing of it reaches the
// sensor, and the rest of the file still loads. Either end of what fits, for a centre and an angle.
TEST_F(ParamFileLoad, LensValuesBeyondTheFixedPointLensRefuseTheWholeLensPart) {
  auto device = openNamed(8);
  ASSERT_EQ(device->SaveParamFile(path("own.prm").c_str()), 1);
  const std::string own = read("own.prm");
  float before[4][10];
  for (int c = 0; c < 4; ++c) device->GetLensParams(c, before[c]);
  const auto withValues = [&](const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text = own;
    for (const auto& [key, value] : values) {
      const std::size_t at = text.find("\r\n" + key + "=") + 2;
      text.replace(at, text.find("\r\n", at) - at, key + "=" + value);
    }
    return text;
  };
  const struct {
    const char* key;
    const char* value;
    bool applied;
  } cases[] = {{"rphy0", "1000", false},
               {"la[0]", "-512", false},
               {"da[5]", "511.99", true},
               {"ccp", "32768", false},
               {"rcp", "-32767.5", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    load(*device, withValues({{c.key, c.value}, {"dgain", "21"}}));
    EXPECT_EQ(gain(*device, 3), 21);
    const std::string letters = Letters(sensor_->traffic().sentPackets());
    EXPECT_EQ(letters.find('T') != std::string::npos, c.applied) << letters;
    for (int camera = 0; camera < 4; ++camera) {
      if (c.applied) {
        device->SetLensParams(camera, before[camera], 0);
        continue;
      }
      float now[10];
      device->GetLensParams(camera, now);
      for (int k = 0; k < 10; ++k) EXPECT_EQ(now[k], before[camera][k]) << camera << " " << k;
    }
  }
}

TEST_F(ParamFileLoad, OffsetCorrectionOnlyWhereTheModelHasIt) {
  auto without = openNamed(1);
  load(*without, "[PARAMETERS]\r\nroffset_correct_type=1\r\nroffset_correct_value=5\r\n");
  EXPECT_EQ(Letters(sensor_->traffic().sentPackets()), "nn");
  sim::detachSensor(*sensors_.back());
  sensors_.pop_back();

  auto with = openNamed(5);
  load(*with,
       "[PARAMETERS]\r\nloffset_correct_type=1\r\nloffset_correct_value=261\r\nloffset_correct_refpos=9\r\n");
  const auto& correction = DevRecord<DevRecordTable::kOffsetCorrection0>(*with, 1);
  EXPECT_EQ(correction.offset_correct_type, 1);
  EXPECT_EQ(correction.offset_correct_value, 5);  // the low byte of 261
  EXPECT_EQ(correction.offset_correct_refpos, 9);
  EXPECT_EQ(Letters(sensor_->traffic().sentPackets()), "qpnn");

  // And the model writes them, with its level_min_limit.
  EXPECT_EQ(with->SaveParamFile(path("five.prm").c_str()), 1);
  const std::string text = read("five.prm");
  EXPECT_NE(
      text.find("\r\n\r\nloffset_correct_type=1\r\nloffset_correct_value=5\r\nloffset_correct_reflevel="),
      std::string::npos);
  EXPECT_NE(text.find("\r\n\r\nlevel_min_limit=160\r\n\r\n;---------- for camera L"), std::string::npos);
}

// A file without a [PARAMETERS] or [CALIBRATION] key is no parameter file: random bytes, the
// program's own file with its lines ended by CR alone or written as UTF-16 without a byte order
// mark, a settings file with other sections only. Loading it fails and nothing reaches the sensor.
// The own file as UTF-16 with its mark, as a Windows editor saves it, loads as the file itself.
TEST_F(ParamFileLoad, FilesWithoutTheSectionsFailAndSendNothing) {
  auto device = openNamed(8);
  ASSERT_EQ(device->SaveParamFile(path("own.prm").c_str()), 1);
  const std::string own = read("own.prm");
  std::string crOnly = own;
  std::erase(crOnly, '\n');
  std::string utf16;
  for (const char c : own) utf16 += std::string{c, '\0'};
  std::string noise(200 * 1024, '\0');
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  const std::pair<const char*, std::string> files[] = {
      {"random bytes", noise},
      {"CR line ends", crOnly},
      {"UTF-16 without a byte order mark", utf16},
      {"other sections", "[MANAGE]\r\nExpertMode=1\r\n[PARAMETERS_OLD]\r\ngain=20\r\n"},
      {"empty sections", "[PARAMETERS]\r\n; nothing\r\n[CALIBRATION]\r\n"},
      {"nothing", ""},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    writeBytes(folder_.path() / "odd.prm", bytes);
    sensor_->traffic().clear();
    recorder_.events.clear();
    EXPECT_EQ(device->LoadParamFile(path("odd.prm").c_str(), 1), 0);
    EXPECT_EQ(Letters(sensor_->traffic().sentPackets()), "");
    EXPECT_TRUE(recorder_.events.empty());
  }
  // Either section alone is enough.
  load(*device, "[CALIBRATION]\r\ncalAngleEnb=1\r\n");
  load(*device, own);
  // Loaded again, from the state it set, the file sends what it always sends; so does its UTF-16.
  load(*device, own);
  const std::string sentByOwn = Letters(sensor_->traffic().sentPackets());
  load(*device, "\xFF\xFE" + utf16);
  EXPECT_EQ(Letters(sensor_->traffic().sentPackets()), sentByOwn);
}

// A number too large for an int is out of range like any other: it is never wrapped into the
// gain 16 (4294967312 = 2^32 + 16) nor, in the groups applied whole, into a light-line position.
TEST_F(ParamFileLoad, NumbersTooLargeForAnIntLeaveTheirValues) {
  auto device = openNamed(8);
  const int before = gain(*device, 1);
  const WORD thermType = DevRecord<DevRecordTable::kThermRecord>(*device).thermType;
  const PeakRecord peak = DevRecord<DevRecordTable::kCameraCapture0>(*device, 0).peak;
  const std::string record =
      "rvpos=4294967396\r\nrshift0=1\r\nrshift1=0\r\nrshift2=-1\r\nrshift3=2\r\nrpeakseg=10\r\nrpeakseg2="
      "30\r\n";
  for (const char* gainLine : {"lgain=4294967312\r\n", "lgain=-4294967280\r\n", "lgain=0x100000010\r\n"}) {
    SCOPED_TRACE(gainLine);
    load(*device, std::string("[PARAMETERS]\r\n") + gainLine + record + "thermType=4294967297\r\n");
    EXPECT_EQ(gain(*device, 1), before);
    EXPECT_EQ(DevRecord<DevRecordTable::kCameraCapture0>(*device, 0).peak.vpos, peak.vpos);
    EXPECT_EQ(DevRecord<DevRecordTable::kThermRecord>(*device).thermType, thermType);
    EXPECT_EQ(Letters(sensor_->traffic().sentPackets()), "nnnn");  // the therm values only, unchanged
  }
}

// A parameter file that is a FIFO, an endless device or past the size limit fails at once.
TEST_F(ParamFileLoad, WhatIsNoFileFailsWithoutWaiting) {
  auto device = openNamed(1);
  const auto fifo = folder_.path() / "fifo.prm";
  test_support::makeFifo(fifo);
  test_support::linkToDevZero(folder_.path() / "zero.prm");
  test_support::writeFileOfSize(folder_.path() / "big.prm", plat::kMaxTextFileBytes + 1);
  std::ofstream(folder_.path() / "big.prm", std::ios::binary | std::ios::in | std::ios::out)
      << "[PARAMETERS]\r\ngain=20\r\n";
  for (const char* name : {"fifo.prm", "zero.prm", "big.prm"}) {
    SCOPED_TRACE(name);
    int loaded = 1;
    EXPECT_TRUE(test_support::returnsWithoutWaiting(
        fifo, [&] { loaded = device->LoadParamFile(path(name).c_str(), 1); }));
    EXPECT_EQ(loaded, 0);
  }
  EXPECT_TRUE(sensor_->traffic().sentPackets().empty());
}

TEST_F(ParamFileLoad, MissingFiles) {
  auto device = openNamed(1);
  EXPECT_EQ(device->LoadParamFile(path("none.prm").c_str(), 1), 0);
  EXPECT_EQ(device->LoadCalibration(path("none.prm").c_str(), 1), 0);
  EXPECT_EQ(device->LoadLensParams(path("none.prm").c_str()), 0);
  EXPECT_EQ(device->WriteParamValues(path("none.prm").c_str()), 0);
  EXPECT_EQ(device->SaveParamFile(path("no\\folder.prm").c_str()), 0);
  EXPECT_TRUE(sensor_->traffic().sentPackets().empty());
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(ParamFile, AFileWhoseValuesCannotBeWrittenIsNotReportedAsSaved) {
  // It can be read, but the place it lives in takes no new file, so no value write succeeds
  // (the profile functions rewrite a file by replacing it).
  const std::filesystem::path locked = folder_.path() / "locked.prm";
  std::filesystem::create_symlink("/proc/version", locked);
  const std::string before = read("locked.prm");
  auto device = openNamed(8);
  EXPECT_EQ(device->SaveParamFile(path("locked.prm").c_str()), 0);
  EXPECT_EQ(device->WriteParamValues(path("locked.prm").c_str()), 0);
  EXPECT_EQ(device->WriteDeviceInfo(path("locked.prm").c_str()), 0);
  EXPECT_EQ(device->WriteCalibration(path("locked.prm").c_str()), 0);
  EXPECT_EQ(read("locked.prm"), before);
}

TEST_F(ParamFile, SavingOverAnotherModelsFileAddsTheMissingKeysAtTheEndOfTheSection) {
  auto three = openNamed(1);
  ASSERT_EQ(three->SaveParamFile(path("shared.prm").c_str()), 1);
  three.reset();
  sim::detachSensor(*sensors_.back());
  sensors_.pop_back();

  auto four = openNamed(2);
  ASSERT_EQ(four->SaveParamFile(path("shared.prm").c_str()), 1);
  const std::string text = read("shared.prm");
  const auto therm = text.find("rthermP2=");
  const auto calibration = text.find("[CALIBRATION]");
  for (const char* key : {"lshift3=", "lpeakseg2=", "rshift3=", "rpeakseg2="}) {
    const auto at = text.find(key);
    EXPECT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, therm) << key;
    EXPECT_LT(at, calibration) << key;
  }

  // A new file made in its place starts from the skeleton: nothing of the other model remains.
  sim::detachSensor(*sensors_.back());
  sensors_.pop_back();
  auto again = openNamed(1);
  const HANDLE fresh = CreateFileW(path("shared.prm").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(fresh, INVALID_HANDLE_VALUE);
  ASSERT_EQ(again->WriteParamSkeleton(fresh), 1);
  CloseHandle(fresh);
  ASSERT_EQ(again->WriteParamValues(path("shared.prm").c_str()), 1);
  EXPECT_EQ(read("shared.prm").find("shift3"), std::string::npos);
}

TEST_F(ParamFile, LensFileNeedsEveryValueOfEveryCamera) {
  auto device = openNamed(1);
  std::string text = "[Parameters]\r\n";
  for (const char* p : {"r", "l"})
    for (const char* key : {"cp", "p_h", "phy0", "a[0]", "a[1]", "a[2]", "a[3]", "a[4]", "a[5]"})
      text += std::string(p) + key + "=1.5\r\n";
  writeBytes(folder_.path() / "lens.prm", text);
  EXPECT_EQ(device->LoadLensParams(path("lens.prm").c_str()), 1);
  float lens[10];
  device->GetLensParams(1, lens);
  EXPECT_EQ(lens[9], 1.5f);
  EXPECT_EQ(Letters(sensor_->traffic().sentPackets()),
            "\x07\x07STRUVWXYZ[\x07\x07\x07\x07STRUVWXYZ[\x07\x07");

  // The lens values are single precision: a value beyond it is no number the lens model can use.
  text.replace(text.find("ra[2]=1.5"), 9, "ra[2]=1e39");
  writeBytes(folder_.path() / "lens.prm", text);
  sensor_->traffic().clear();
  EXPECT_EQ(device->LoadLensParams(path("lens.prm").c_str()), 0);
  EXPECT_TRUE(sensor_->traffic().sentPackets().empty());
  device->GetLensParams(0, lens);
  EXPECT_EQ(lens[6], 1.5f);

  // Nor is an angle whose fixed-point form would leave 32 bits (512 rad and beyond).
  text.replace(text.find("ra[2]=1e39"), 10, "ra[2]=1000");
  writeBytes(folder_.path() / "lens.prm", text);
  EXPECT_EQ(device->LoadLensParams(path("lens.prm").c_str()), 0);
  EXPECT_TRUE(sensor_->traffic().sentPackets().empty());

  text.replace(text.find("ra[2]=1000"), 10, "ra[2]=1.5");
  text.replace(text.find("la[5]=1.5"), 9, "la[5]=");
  writeBytes(folder_.path() / "lens.prm", text);
  EXPECT_EQ(device->LoadLensParams(path("lens.prm").c_str()), 0);
  EXPECT_TRUE(sensor_->traffic().sentPackets().empty());
}

TEST_F(ParamFileLoad, ThermTextsOutsideTheWordAreRefusedAndTheRestRounded) {
  auto device = openNamed(2);
  struct Case {
    const char* text;
    int stored;  // -1: refused, the word keeps 9
  };
  const Case cases[] = {{"0.31", 5},  {"0.12", 2},   {"2.50", 40}, {"0.03", 0},        {"-0.01", 0},
                        {"-0.06", 0}, {"-0.07", -1}, {"-1", -1},   {"4095.94", 65535}, {"4095.99", 65535},
                        {"4096", -1}, {"1e300", -1}, {"nan", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const WORD nine[2] = {9, 9};
    device->SetThermParams(0, 1, nine, 0);
    load(*device, std::string("[PARAMETERS]\r\nthermType=1\r\nrthermP1=") + c.text + "\r\n");
    EXPECT_EQ(DevRecord<DevRecordTable::kThermRecord>(*device).cam[0].thermP1, c.stored < 0 ? 9 : c.stored);
  }
}

}  // namespace
