#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "device/dev_record.h"
#include "device/sensor_models.h"
#include "support/sim_device_fixture.h"

namespace {

using test_support::SimDeviceTest;
using Packet = std::array<std::uint8_t, 8>;

constexpr Packet kInitQuery = {1, 'e', 0, 0, 0, 0, 0, 0};
constexpr Packet kUpdateOn = {7, 1, 0, 0, 0, 0, 0, 0};
constexpr Packet kUpdateOff = {7, 0, 0, 0, 0, 0, 0, 0};

class OpenSequence : public SimDeviceTest {
 protected:
  // One case of a table of sensors: a device opened on a model-3 sensor of the configuration is
  // handed to `check`, then deleted and the sensor unplugged, so that the next case's sensor is
  // the only one an open finds.
  void checkOpenOn(sim::SensorConfig config, const std::function<void(CTouchDevBase* device)>& check) {
    config.model = 3;
    sim::Sensor& sensor = attach(config);
    auto device = open(3);
    check(device.get());
    device.reset();
    sim::detachSensor(sensor);
    sensors_.clear();
  }
};

class OpenTraffic : public SimDeviceTest, public ::testing::WithParamInterface<int> {};

TEST_P(OpenTraffic, InitialisationQueryThenTheReadBackInsideTheUpdateModeBracket) {
  const int model = GetParam();
  sim::Sensor& sensor = attach(model);
  auto device = open(model);

  for (const sim::TrafficRecord& r : sensor.traffic().records()) {
    // The open reads no frame and never looks at the WinUSB interface.
    EXPECT_TRUE(r.kind == sim::TrafficKind::SetFeature || r.kind == sim::TrafficKind::GetFeature);
    EXPECT_TRUE(r.ok);
  }
  EXPECT_EQ(sensor.traffic().pacingViolations(), 0);

  const auto sent = sensor.traffic().sentPackets();
  ASSERT_GT(sent.size(), 6u);
  EXPECT_EQ(sent[0], kInitQuery);
  EXPECT_EQ(sent[1], kUpdateOn);
  EXPECT_EQ(sent[2], kUpdateOn);
  EXPECT_EQ(sent[sent.size() - 2], kUpdateOff);
  EXPECT_EQ(sent[sent.size() - 1], kUpdateOff);
  for (std::size_t i = 3; i + 2 < sent.size(); ++i) {
    EXPECT_EQ(sent[i][0], 1) << "only queries inside the bracket, packet " << i;
  }

  // Camera 0's capture and detection values come first, each with the camera's address.
  const std::string cameraLetters = "DEFGHIJMNOPQ";
  for (std::size_t k = 0; k < cameraLetters.size(); ++k) {
    EXPECT_EQ(sent[3 + k][1], cameraLetters[k]);
    EXPECT_EQ(sent[3 + k][2], 1);
  }
  // The common values that the model's limit table lets through, in their order.
  std::string common;
  for (std::size_t i = 3; i + 2 < sent.size(); ++i) {
    const char letter = static_cast<char>(sent[i][1]);
    if (sent[i][2] == 0 && std::string("LghijKfrsw").find(letter) != std::string::npos) common += letter;
  }
  EXPECT_EQ(common, model == 8 ? "LghijKfw" : model == 5 ? "LghijKfrs" : "LghijKf");
}

INSTANTIATE_TEST_SUITE_P(Models, OpenTraffic, ::testing::Values(1, 5, 8),
                         [](const auto& info) { return "Model" + std::to_string(info.param); });

TEST_F(OpenSequence, SerialFromTheInterfaceUnlessItSaysNone) {
  struct Case {
    std::u16string sensorSerial;
    std::u16string deviceSerial;
  };
  for (const Case& c : {Case{u"", u""}, Case{u"SERNONE", u"000000000000000"}, Case{u"AB12", u"AB12"}}) {
    sim::SensorConfig config;
    config.serial = c.sensorSerial;
    checkOpenOn(config, [&](CTouchDevBase* device) {
      CString serial;
      EXPECT_EQ(device->GetHidSerial(serial).str(), c.deviceSerial);
    });
  }
}

TEST_F(OpenSequence, ResetsReferenceTrackingBeforeTheReadBackStoresTheLightLines) {
  attach(8);
  auto device = open(8);
  // The read-back stores each camera's light-line record, which announces it.
  ASSERT_EQ(recorder_.numbers(),
            (std::vector<int>{EBC_REF_TRACKING_OFF, EBC_PEAK_RECORD_CHANGED, EBC_PEAK_RECORD_CHANGED,
                              EBC_PEAK_RECORD_CHANGED, EBC_PEAK_RECORD_CHANGED}));
  EXPECT_EQ(recorder_.events[0].device, device.get());
  EXPECT_EQ(recorder_.events[0].camera, BroadcastEvent::kAllCameras);
}

TEST_F(OpenSequence, InitialisationNotCompletedDropsTheLink) {
  sim::Sensor& sensor = attach(4);
  sensor.faults().initialising = true;
  auto device = CreateTouchDevice(4);
  EXPECT_EQ(device->Open(), kOpenInitNotDone);
  EXPECT_FALSE(device->HasHidLink());
  EXPECT_EQ(device->GetWaveBuffer(0), nullptr);
  EXPECT_EQ(device->CheckLightLineInit(), kOpenNoAnswer);  // no link, no answer
  // Nothing was read back.
  EXPECT_EQ(sensor.traffic().sentPackets(), std::vector<Packet>{kInitQuery});

  sensor.faults().initialising = false;
  EXPECT_EQ(device->Open(), kOpenConnected);  // the connecting window may retry
}

TEST_F(OpenSequence, NoAnswerToTheInitialisationQueryCountsAsCompleted) {
  sim::Sensor& sensor = attach(4);
  sensor.faults().unanswered.insert('e');
  auto device = CreateTouchDevice(4);
  EXPECT_EQ(device->Open(), kOpenConnected);
  EXPECT_NE(device->GetWaveBuffer(1), nullptr);
  EXPECT_EQ(device->CheckLightLineInit(), kOpenNoAnswer);
  sensor.faults().unanswered.clear();
  EXPECT_EQ(device->CheckLightLineInit(), kOpenConnected);
}

TEST_F(OpenSequence, LightLineInitialisationStartsAndIsReportedUntilItEnds) {
  sim::SensorConfig config;
  config.model = 2;
  config.lightLineInitMs = 2500;
  sim::Sensor& sensor = attach(config);
  auto device = open(2);
  sensor.traffic().clear();
  ASSERT_TRUE(device->StartLightLineInit());
  EXPECT_EQ(sensor.traffic().sentPackets(), (std::vector<Packet>{{4, 0, 0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(device->CheckLightLineInit(), kOpenInitNotDone);
  Sleep(2600);
  EXPECT_EQ(device->CheckLightLineInit(), kOpenConnected);
}

// Strings come from the sensor: one that fills the 128-character buffer is cut to 127 so that it
// ends inside it, and control characters (a line break would start a new line in a parameter
// file) are replaced.
TEST_F(OpenSequence, StringsFromTheSensorEndInTheirBufferAndLoseTheirControlCharacters) {
  const std::u16string x127(127, u'x');
  struct Case {
    const char* name;
    std::u16string product;
    std::u16string serial;
    std::u16string modelString;
    std::u16string deviceSerial;
  };
  const Case cases[] = {
      {"127 characters fit", x127, u"S1", x127, u"S1"},
      {"128 characters lose the last", x127 + u"y", u"S1", x127, u"S1"},
      {"300 characters", std::u16string(300, u'z'), u"S1", std::u16string(127, u'z'), u"S1"},
      {"line breaks and controls", u"Pyx\r\n[CALIBRATION]\tA\x7F\x85", u"12\n34", u"Pyx??[CALIBRATION]?A??",
       u"12?34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SensorConfig config;
    config.product = c.product;
    config.serial = c.serial;
    checkOpenOn(config, [&](CTouchDevBase* device) {
      CString text;
      EXPECT_EQ(device->GetModelString(text).str(), c.modelString);
      EXPECT_EQ(device->GetHidSerial(text).str(), c.deviceSerial);
    });
  }
}

// The serial as read keeps what the shown one replaces, so that sensors whose shown serials match
// can still be told apart; both end within the listing's 16 characters.
TEST_F(OpenSequence, TheSerialAsReadKeepsItsControlCharactersWithinTheListedLength) {
  struct Case {
    const char* name;
    std::u16string sensorSerial;
    std::u16string asRead;
    std::u16string shown;
  };
  const Case cases[] = {
      {"controls", u"\x01\x02", u"\x01\x02", u"??"},
      {"a line break", u"12\n34", u"12\n34", u"12?34"},
      {"question marks", u"??", u"??", u"??"},
      {"past 16 characters", u"ABCDEFGH\tJKLMNOPQRST", u"ABCDEFGH\tJKLMNOP", u"ABCDEFGH?JKLMNOP"},
      {"none", u"", u"", u""},
      {"says none", u"SERNONE", u"000000000000000", u"000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SensorConfig config;
    config.serial = c.sensorSerial;
    checkOpenOn(config, [&](CTouchDevBase* device) {
      CString text;
      EXPECT_EQ(device->GetHidSerialAsRead(text).str(), c.asRead);
      EXPECT_EQ(device->GetHidSerial(text).str(), c.shown);
    });
  }
}

TEST_F(OpenSequence, OpeningAgainWithTheLinkOpenOnlyEmptiesTheModelString) {
  sim::Sensor& sensor = attach(8);
  auto device = open(8);
  CString text;
  EXPECT_FALSE(device->GetModelString(text).IsEmpty());
  sensor.traffic().clear();
  const DWORD before = timeGetTime();
  EXPECT_EQ(device->OpenHid(), kOpenConnected);
  EXPECT_TRUE(device->GetModelString(text).IsEmpty());
  EXPECT_EQ(device->GetHidSerial(text), u"SIM000000001");
  EXPECT_TRUE(sensor.traffic().records().empty());
  EXPECT_EQ(timeGetTime(), before);
}

TEST_F(OpenSequence, OpenResetsCalibrationGenerationFromTheModel) {
  attach(2);
  auto device = open(2);
  const auto* gen = &DevRecord<DevRecordTable::kCalibGenState>(*device);
  EXPECT_EQ(gen->preciseNx, 4);
  EXPECT_EQ(gen->preciseNy, 4);
  EXPECT_EQ(gen->marginX0, 2621);
  EXPECT_EQ(gen->marginY1, 2621);
  EXPECT_EQ(device->GetParamViewFlag(), 0);
}

TEST_F(OpenSequence, CloseStopsCaptureFreesBuffersAndDropsTheLinks) {
  sim::Sensor& sensor = attach(8);
  auto device = open(8);
  ASSERT_EQ(device->SetWinUsbMode(1), kOpenConnected);
  ASSERT_TRUE(device->HasWinUsbPipe());
  sensor.traffic().clear();
  device->Close();
  EXPECT_EQ(sensor.traffic().sentPackets(), (std::vector<Packet>{{2, 0, 0, 0, 0, 0, 0, 0}}));
  EXPECT_FALSE(device->HasHidLink());
  EXPECT_FALSE(device->HasWinUsbPipe());
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(device->GetWaveBuffer(c), nullptr);
    EXPECT_EQ(device->GetRefBuffer(c), nullptr);
  }
  EXPECT_EQ(device->GetFrameBuffer(), nullptr);
  sensor.traffic().clear();
  device->Close();  // the destructor after an explicit close finds nothing to do
  device.reset();
  EXPECT_TRUE(sensor.traffic().records().empty());
}

TEST_F(OpenSequence, HidIdentityComesFromTheLink) {
  sim::SensorConfig config;
  config.model = 7;
  config.release = 0x0305;
  attach(config);
  auto device = CreateTouchDevice(7);
  EXPECT_EQ(device->GetFirmwareVersion(), 0);  // no link yet
  ASSERT_EQ(device->Open(), kOpenConnected);
  EXPECT_EQ(device->GetVendorId(), 0x1477);
  EXPECT_EQ(device->GetProductId(), 0x1022);
  EXPECT_EQ(device->GetFirmwareVersion(), 0x0305);
  EXPECT_EQ(device->GetFirmwareMajor(), 3);
  EXPECT_EQ(device->GetFirmwareMinor(), 5);
}

// A failing comparison names the codes: GoogleTest finds the printers beside the enums.
TEST(ResultCodes, TestsPrintTheNameAndTheNumber) {
  EXPECT_EQ(::testing::PrintToString(kOpenNoHid), "kOpenNoHid (11)");
  EXPECT_EQ(::testing::PrintToString(static_cast<OpenResult>(13)), "? (13)");
  EXPECT_EQ(::testing::PrintToString(kFlashNoAnswer), "kFlashNoAnswer (4)");
  EXPECT_EQ(::testing::PrintToString(static_cast<FlashStatus>(2)), "busy or failed (2)");
  EXPECT_EQ(::testing::PrintToString(kPeakRecordInconsistent), "kPeakRecordInconsistent (53)");
}

}  // namespace
