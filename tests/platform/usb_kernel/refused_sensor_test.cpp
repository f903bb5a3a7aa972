// A sensor the user may not open, as the real backend tells it: a hidraw node udev has not handled
// yet is not offered (its access and its change are still to come), while a node udev has handled
// and that stays denied is said once for each time the sensor is plugged in, and kept for the
// windows while it stays in. Where no udev runs, no node waits for it; while udev is at work, a
// refusal waits until udev has settled.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "device/sensor_models.h"
#include "kernel_fixture.h"
#include "plat/device_bus_sensors.h"
#include "plat/program_folder.h"
#include "plat/utf8.h"
#include "said_refusals.h"
#include "support/temp_folder.h"
#include "udev_presence.h"

namespace {

using namespace usb_kernel_test;
using Access = usb_kernel::MockedKernel::Access;

class NotYetHandledOrDenied : public DeviceChangeTest {
 protected:
  std::shared_ptr<sim::Sensor> plugAs(Access access) {
    sim::SensorConfig config;
    config.model = 8;
    auto sensor = std::make_shared<sim::Sensor>(config);
    kernel().plug(sensor, access);
    return sensor;
  }
  // What two connect searches say on standard error: each tries the model's HID interface more than
  // once, and connects or not as expected.
  static std::string saidBySearches(bool connects = false) {
    testing::internal::CaptureStderr();
    for (int search = 0; search < 2; ++search)
      EXPECT_EQ(CreateTouchDevice(8)->Open() == kOpenConnected, connects) << search;
    return testing::internal::GetCapturedStderr();
  }
  // Two searches as a user say the refusal once, with the fix in the words given, and not the
  // rule's udevadm, which does nothing there. What they said.
  std::string expectFixSaid(plat::RefusalFix fix, const std::string& advice, const std::u16string& fixLine) {
    usb_kernel::WithoutFileOverride asAUser;
    const std::string said = saidBySearches();
    EXPECT_EQ(usb_kernel::saidRefusals(said), 1) << said;
    EXPECT_NE(said.find(advice), std::string::npos) << said;
    EXPECT_EQ(said.find("udevadm"), std::string::npos) << said;
    const auto refused = plat::refusedSensor();
    EXPECT_TRUE(refused);
    if (refused) {
      EXPECT_EQ(refused->fix, fix);
      EXPECT_EQ(plat::refusalLines(*refused).fix, fixLine);
    }
    return said;
  }
  // Plugged in while udev is at work, refused; the changes the plug brings are taken.
  std::shared_ptr<sim::Sensor> plugRefusedWhileUdevWorks() {
    kernel().udevAtWork(true);
    auto sensor = plugAs(Access::kDenied);
    while (loopSeesAChange(200)) {
    }
    return sensor;
  }
};

TEST_F(NotYetHandledOrDenied, ANodeNotYetHandledIsNotOfferedSaysNothingAndConnectsOnItsChange) {
  auto sensor = plugAs(Access::kHidrawNotYetHandled);
  usb_kernel::WithoutFileOverride asAUser;
  EXPECT_TRUE(listInterfaces(hidGuid()).empty());
  const std::string said = saidBySearches();
  EXPECT_EQ(usb_kernel::saidRefusals(said), 0) << said;
  EXPECT_FALSE(plat::refusedSensor());

  kernel().udevHandlesHidraw(*sensor);
  EXPECT_TRUE(loopSeesAChange());
  EXPECT_EQ(CreateTouchDevice(8)->Open(), kOpenConnected);
}

// A container that makes an empty file at udev's control path (for libudev's monitors) and keeps no
// udev database runs no udev: no node there waits for udev to handle it, as the note at start says.
TEST_F(NotYetHandledOrDenied, NoUdevRunningWithAPlainControlFileAndNoDatabaseSoTheSensorIsOfferedAndOpened) {
  kernel().runWithoutUdev();
  plugAs(Access::kOpen);
  std::ostringstream note;
  EXPECT_TRUE(plat::sayWhenUdevIsMissing(plat::udevRunDirectory(), note));
  EXPECT_NE(note.str().find("udev is not running"), std::string::npos) << note.str();
  usb_kernel::WithoutFileOverride asAUser;
  EXPECT_EQ(listInterfaces(hidGuid()).size(), 1u);
  const std::string said = saidBySearches(true);
  EXPECT_EQ(usb_kernel::saidRefusals(said), 0) << said;
}

TEST_F(NotYetHandledOrDenied, ADeniedNodeIsSaidOnceForEachTimeTheSensorIsPluggedInAlsoAtTheSameNode) {
  auto sensor = plugAs(Access::kDenied);
  const std::string node = kernel().hidrawNode(*sensor);
  usb_kernel::WithoutFileOverride asAUser;
  std::string said = saidBySearches();
  EXPECT_EQ(usb_kernel::saidRefusals(said), 1) << said;
  EXPECT_NE(said.find("1477:1024 (" + node + ")"), std::string::npos) << said;
  const auto refused = plat::refusedSensor();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->id, (plat::UsbId{0x1477, 0x1024}));
  EXPECT_EQ(refused->node, node);
  EXPECT_EQ(refused->reason, "Permission denied");

  kernel().unplug(*sensor);
  EXPECT_FALSE(plat::refusedSensor());
  kernel().plug(sensor, Access::kDenied);
  ASSERT_EQ(kernel().hidrawNode(*sensor), node);  // the kernel gives the free number again
  said = saidBySearches();
  EXPECT_EQ(usb_kernel::saidRefusals(said), 1) << said;
  EXPECT_TRUE(plat::refusedSensor());
}

TEST_F(NotYetHandledOrDenied, ADeniedNodeThatOpensAfterAllIsNoLongerRefused) {
  auto sensor = plugAs(Access::kDenied);
  {
    usb_kernel::WithoutFileOverride asAUser;
    saidBySearches();
  }
  ASSERT_TRUE(plat::refusedSensor());
  EXPECT_EQ(CreateTouchDevice(8)->Open(), kOpenConnected);  // as root
  EXPECT_FALSE(plat::refusedSensor());
}

// udev writes a node's database entry before its rules give the node its access, and a quick
// replug can outrun its removal of the old entry at the same number: a node refused while udev's
// queue is not empty may open a moment later. It is not said then; once udev has settled the bus
// brings one more look (a device change, since udev announces no end of its queue), and the
// refusal is said if it still stands.
TEST_F(NotYetHandledOrDenied, ARefusalWhileUdevWorksIsNotSaidAndOneChangeBringsALookOnceUdevSettles) {
  auto sensor = plugRefusedWhileUdevWorks();
  usb_kernel::WithoutFileOverride asAUser;
  std::string said = saidBySearches();
  EXPECT_EQ(usb_kernel::saidRefusals(said), 0) << said;
  EXPECT_FALSE(plat::refusedSensor());
  // Still at work: no change, whatever the time.
  EXPECT_FALSE(loopSeesAChange(600));

  kernel().udevAtWork(false);
  EXPECT_TRUE(loopSeesAChange());
  said = saidBySearches();
  EXPECT_EQ(usb_kernel::saidRefusals(said), 1) << said;
  EXPECT_TRUE(plat::refusedSensor());
  EXPECT_FALSE(loopSeesAChange(300));  // one look
}

TEST_F(NotYetHandledOrDenied, ANodeRefusedWhileUdevWorksThatOpensOnceItSettlesConnectsWithNothingSaid) {
  auto sensor = plugRefusedWhileUdevWorks();
  usb_kernel::WithoutFileOverride asAUser;
  std::string said = saidBySearches();
  kernel().udevGivesAccess(*sensor);
  kernel().udevAtWork(false);
  EXPECT_TRUE(loopSeesAChange());
  said += saidBySearches(true);
  EXPECT_EQ(said, "");
  EXPECT_FALSE(plat::refusedSensor());
}

// The fix said is the one that works where the program runs.
TEST_F(NotYetHandledOrDenied, TheFixThatWorksWithoutUdevIsAccessToTheNodeWhereTheSensorIsAttached) {
  kernel().runWithoutUdev();
  auto sensor = plugAs(Access::kDenied);
  const std::string said = expectFixSaid(
      plat::RefusalFix::kGiveAccess,
      "Give this program's user access to " + kernel().hidrawNode(*sensor) + " where the sensor is attached",
      u"Fix: no udev runs here; give this user access to the node where the sensor is attached, or run the "
      u"program where udev runs.");
  EXPECT_NE(said.find("or run the program where udev runs."), std::string::npos) << said;
}

// A user away from the seat (a remote desktop, ssh -X, a second user) whom the rule's group would
// let in if they were in it.
TEST_F(NotYetHandledOrDenied, TheFixThatWorksAwayFromTheSeatIsToJoinTheSensorsGroup) {
  auto sensor = plugAs(Access::kSensorGroupOnly);
  if (const std::string why = kernel().sensorGroupOnlyMissing(*sensor); !why.empty()) GTEST_SKIP() << why;
  expectFixSaid(plat::RefusalFix::kJoinGroup,
                "Join the group:\n  sudo usermod -aG plugdev $USER\nthen log in again.\n",
                u"Fix: sudo usermod -aG plugdev $USER, then log in again.");
}

// The command is typed in whatever folder the user is in: the rule installed beside the program is
// named by its whole path.
TEST_F(NotYetHandledOrDenied, TheFixThatWorksNamesTheRuleByAPathThatIsThereWhereverItIsTyped) {
  test_support::TempFolder programFolder;
  const std::filesystem::path inTree(plat::kSensorUdevRuleFile);
  std::filesystem::copy_file(std::filesystem::path(TEST_SOURCE_ROOT) / inTree,
                             programFolder.path() / inTree.filename());
  plat::setProgramFolder(programFolder.path());
  plugAs(Access::kDenied);
  std::string said;
  {
    usb_kernel::WithoutFileOverride asAUser;
    said = saidBySearches();
  }
  const auto refused = plat::refusedSensor();
  const std::u16string fixLine = refused ? plat::refusalLines(*refused).fix : u"";
  plat::setProgramFolder({});
  const std::string copy = "sudo cp ", to = " /etc/udev/rules.d/";
  const auto at = said.find(copy), end = said.find(to);
  ASSERT_TRUE(at != std::string::npos && end != std::string::npos) << said;
  const std::filesystem::path named = said.substr(at + copy.size(), end - at - copy.size());
  EXPECT_TRUE(named.is_absolute()) << named;
  EXPECT_TRUE(std::filesystem::is_regular_file(named)) << named;
  EXPECT_EQ(named, programFolder.path() / inTree.filename());
  EXPECT_EQ(fixLine,
            plat::fromUtf8("Fix: sudo cp " + named.string() + " /etc/udev/rules.d/ and plug it in again."));
}

}  // namespace
