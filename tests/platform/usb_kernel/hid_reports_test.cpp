// Feature reports through hidapi's hidraw backend and the mocked kernel: they reach the sensor's
// HID interface on its hidraw node, answered by its command handler; a report the report
// descriptor does not declare is refused on the way and never reaches the sensor.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "kernel_fixture.h"
#include "win/errors.h"
#include "win/handle.h"

namespace {

using namespace usb_kernel_test;
using usb_kernel::KernelCall;

class HidReports : public MockedKernelTest {};

TEST_F(HidReports, AQueryGoesToTheHidrawNodeAndTheSensorAnswersIt) {
  auto sensor = plug(8);
  HANDLE hid = openInterface(listInterfaces(hidGuid()).at(0));
  ASSERT_NE(hid, INVALID_HANDLE_VALUE);
  kernel().clearCalls();
  // A caller's buffer longer than the report is cut to the report's length, as on Windows.
  std::array<BYTE, 16> query{0, 1, '@'};
  ASSERT_TRUE(HidD_SetFeature(hid, query.data(), query.size()));
  std::array<BYTE, 9> answer{};
  ASSERT_TRUE(HidD_GetFeature(hid, answer.data(), answer.size()));

  const auto& traffic = sensor->traffic().records();
  ASSERT_EQ(traffic.size(), 2u);
  EXPECT_EQ(traffic[0].kind, sim::TrafficKind::SetFeature);
  EXPECT_EQ(traffic[0].packet, (std::array<std::uint8_t, 8>{1, '@'}));
  EXPECT_EQ(traffic[1].kind, sim::TrafficKind::GetFeature);
  EXPECT_EQ(answer[0], 0);
  EXPECT_TRUE(std::equal(answer.begin() + 1, answer.end(), traffic[1].packet.begin()));
  EXPECT_EQ(answer[1], '@');  // the answer echoes the code it answers
  const std::string node = kernel().hidrawNode(*sensor);
  EXPECT_EQ(kernel().calls(),
            (std::vector<KernelCall>{{node, "set-feature", 0, 9}, {node, "get-feature", 0, 9}}));
  CloseHandle(hid);
}

TEST_F(HidReports, AReportWithAnIdTheDescriptorDoesNotDeclareNeverReachesTheSensor) {
  auto sensor = plug(5);
  HANDLE hid = openInterface(listInterfaces(hidGuid()).at(0));
  for (const bool set : {true, false}) {
    BYTE report[9] = {2, 1, '@'};
    SetLastError(0);
    EXPECT_FALSE(set ? HidD_SetFeature(hid, report, sizeof report)
                     : HidD_GetFeature(hid, report, sizeof report));
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  }
  EXPECT_TRUE(sensor->traffic().records().empty());
  const auto calls = kernel().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].value, 2u);
  EXPECT_EQ(calls[0].error, EPIPE);
  CloseHandle(hid);
}

}  // namespace
