// The real backend as far as it goes without a sensor: listing whatever the machine has must
// not fail, and the WinUSB interface classes map to the models' USB ids.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hid_report_descriptor.h"
#include "plat/device_bus_sensors.h"
#include "plat/program_folder.h"
#include "plat/utf8.h"
#include "refusal_texts.h"
#include "sensor_udev_rule.h"
#include "support/fake_usb_device.h"
#include "support/temp_folder.h"
#include "udev_presence.h"

namespace {

using devices_test::listInterfaces;

TEST(RealBackend, ListsWhateverThePresentMachineHas) {
  plat::clock().setMode(plat::ClockMode::Real);
  plat::deviceBus().useReal();
  for (const auto& path : listInterfaces(devices_test::hidGuid()))
    EXPECT_TRUE(path.starts_with(u"\\\\?\\hid#vid_")) << path.size();
  for (const auto& path : listInterfaces(devices_test::kStreamGuid))
    EXPECT_TRUE(path.starts_with(u"\\\\?\\usb#vid_"));
  // Paths the backend did not make do not open.
  EXPECT_EQ(devices_test::openInterface(
                u"\\\\?\\hid#vid_1477&pid_1024#raw&/dev/null#{4d1e55b2-f16f-11cf-88cb-001111000030}"),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(devices_test::openInterface(u"\\\\?\\garbage"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  plat::deviceBus().pollEvents();
  plat::deviceBus().useVirtual();
}

TEST(RealBackend, WinUsbInterfaceClassesMapToTheModelsUsbIds) {
  using plat::UsbId;
  const GUID model1{0x2849AD47, 0x4581, 0x4982, {0xAE, 0x94, 0x80, 0xD1, 0x66, 0xFA, 0x73, 0xBF}};
  const GUID model2{0x32A754CB, 0x7CD5, 0x47DB, {0xB7, 0xDE, 0x76, 0x4E, 0xE3, 0x88, 0xB9, 0x25}};
  const GUID model3{0x8CE808D3, 0x0957, 0x43CC, {0xA9, 0x6D, 0x32, 0xB3, 0x09, 0x10, 0xB3, 0x9E}};
  EXPECT_EQ(plat::sensorUsbIds(model1), (std::vector<UsbId>{{0x1477, 0x100D}}));
  EXPECT_EQ(plat::sensorUsbIds(model2), (std::vector<UsbId>{{0x1477, 0x1009}}));
  EXPECT_EQ(plat::sensorUsbIds(model3), (std::vector<UsbId>{{0x1477, 0x100C}}));
  EXPECT_EQ(plat::sensorUsbIds(devices_test::kStreamGuid), (std::vector<UsbId>{{0x1477, 0x1023},
                                                                               {0x1477, 0x1223},
                                                                               {0x1477, 0x1021},
                                                                               {0x04DA, 0x104F},
                                                                               {0x1477, 0x1022},
                                                                               {0x1477, 0x1024}}));
  EXPECT_TRUE(plat::sensorUsbIds(devices_test::hidGuid()).empty());
  EXPECT_TRUE(plat::isSensorUsbId({0x04DA, 0x104F}));
  EXPECT_FALSE(plat::isSensorUsbId({0x04DA, 0x1024}));
}

TEST(RealBackend, TheUdevRuleOpensEverySensorToTheUserAtTheSeatAndToTheGroup) {
  const std::filesystem::path root = TEST_SOURCE_ROOT;
  std::ifstream file(root / plat::kSensorUdevRuleFile);
  ASSERT_TRUE(file) << plat::kSensorUdevRuleFile;
  std::stringstream text;
  text << file.rdbuf();
  const GUID classes[] = {
      {0x2849AD47, 0x4581, 0x4982, {0xAE, 0x94, 0x80, 0xD1, 0x66, 0xFA, 0x73, 0xBF}},
      {0x32A754CB, 0x7CD5, 0x47DB, {0xB7, 0xDE, 0x76, 0x4E, 0xE3, 0x88, 0xB9, 0x25}},
      {0x8CE808D3, 0x0957, 0x43CC, {0xA9, 0x6D, 0x32, 0xB3, 0x09, 0x10, 0xB3, 0x9E}},
      devices_test::kStreamGuid,
  };
  const std::string group = "GROUP=\"" + std::string(plat::kSensorGroup) + "\", MODE=\"0660\"";
  for (const GUID& guid : classes) {
    for (const plat::UsbId id : plat::sensorUsbIds(guid)) {
      char usb[128], hidraw[128];
      std::snprintf(usb, sizeof usb,
                    "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"%04x\", "
                    "ATTR{idProduct}==\"%04x\", ",
                    id.vendorId, id.productId);
      std::snprintf(hidraw, sizeof hidraw,
                    "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", ",
                    id.vendorId, id.productId);
      for (const std::string match : {usb, hidraw}) {
        for (const std::string& access : {std::string("TAG+=\"uaccess\""), group}) {
          const std::string line = "\n" + match + access + "\n";
          EXPECT_NE(text.str().find(line), std::string::npos) << line;
        }
      }
    }
  }
  // udev drops a whole line whose group it cannot resolve: the tag must not share a line with it.
  text.clear();
  text.seekg(0);
  for (std::string line; std::getline(text, line);) {
    if (line.empty() || line.starts_with('#')) continue;
    EXPECT_TRUE(line.find("GROUP=") == std::string::npos || line.find("uaccess") == std::string::npos)
        << line;
  }
}

// The rule's copy command is typed in any folder: it names the rule installed beside the program,
// or else the one of the source tree the program was built in, by its whole path.
TEST(RealBackend, TheFixThatWorksNamesTheUdevRuleBesideTheProgramOrInItsSourceTree) {
  test_support::TempFolder folder;
  const std::filesystem::path inTree(plat::kSensorUdevRuleFile), name = inTree.filename();
  const std::filesystem::path root = folder.path();
  const std::filesystem::path installed = root / "installed" / name, inATree = root / "tree" / inTree,
                              besideInATree = root / "both/build/programs" / name;
  for (const auto& file : {installed, inATree, root / "both" / inTree, besideInATree}) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "# rule\n";
  }
  std::filesystem::create_directories(root / "none/bin");
  std::filesystem::create_directories(root / "tree/build/programs");
  const struct {
    const char* layout;
    std::filesystem::path programFolder;
    std::optional<std::filesystem::path> found;
  } cases[] = {
      {"installed", root / "installed", installed},
      {"built in the tree", root / "tree/build/programs", inATree},
      {"both", root / "both/build/programs", besideInATree},
      {"relative", std::filesystem::relative(root / "installed"), installed},
      {"none", root / "none/bin", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    EXPECT_EQ(plat::findSensorUdevRule(c.programFolder), c.found);
  }

  // A program that knows no copy names the rule from the top of its source tree.
  plat::setProgramFolder(root / "none/bin");
  const plat::RefusedSensor sensor{{0x1477, 0x1024}, "/dev/hidraw3", "Permission denied", "/dev/hidraw3"};
  const std::string said = plat::refusalAdvice(sensor);
  const std::u16string fix = plat::refusalLines(sensor).fix;
  plat::setProgramFolder({});
  EXPECT_NE(
      said.find("Install the udev rule platform/udev/70-optical-touch-sensors.rules of the program's source "
                "tree, from the top of the tree:\n"
                "  sudo cp platform/udev/70-optical-touch-sensors.rules /etc/udev/rules.d/ && "),
      std::string::npos)
      << said;
  EXPECT_EQ(
      fix,
      u"Fix: install the source tree's platform/udev/70-optical-touch-sensors.rules and plug it in again.");
}

// The words /bin/sh makes of a command line as it is pasted, sudo being a function that prints its
// own: the shell itself is the judge of the quoting (popen runs its command with /bin/sh -c). It
// runs in a folder of its own, where a path taken apart at a ">" writes its file.
std::vector<std::string> wordsTheShellSees(const std::string& command) {
  test_support::TempFolder folder;
  const std::string script =
      "cd '" + folder.path().string() + "' || exit 1\nsudo() { printf '%s\\0' \"$@\"; }\n" + command;
  FILE* shell = popen(script.c_str(), "r");
  if (!shell) {
    ADD_FAILURE() << "no shell for " << command;
    return {};
  }
  std::string printed;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) printed.append(buffer, got);
  EXPECT_EQ(pclose(shell), 0) << command;
  std::vector<std::string> words;
  std::istringstream text(printed);
  for (std::string word; std::getline(text, word, '\0');) words.push_back(word);
  return words;
}

// The fix's commands name the rule by its whole path, which is one word of the shell's whatever the
// program's folder is called, and stands as it is where no shell gives its characters a meaning.
TEST(RealBackend, TheFixThatWorksIsACommandThatNamesTheRuleAsOneWordOfTheShell) {
  test_support::TempFolder folder;
  const struct {
    const char* what;
    std::string folderName;
    bool asItStands;
  } cases[] = {
      {"plain", "tools-1.2_b+c,d:e@f%g", true},
      {"UTF-8", "Wërkzeug_工具", true},
      {"a blank", "My Tools", false},
      {"a single quote", "ann's", false},
      {"single quotes in a row", "''x''", false},
      {"a dollar", "$HOME$(id)", false},
      {"the shell's other characters", "a\"b\\c`d*e?f[g]h;i&j|k<l>m(n)o{p}q!r#s~t=u\tv^w", false},
      {"UTF-8 with a blank and a quote", "Zoë's Wërkzeug", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path programs = folder.path() / c.folderName / "build/programs";
    std::filesystem::create_directories(programs);
    const std::string rule =
        (programs / std::filesystem::path(plat::kSensorUdevRuleFile).filename()).string();
    std::ofstream(rule) << "# rule\n";
    plat::setProgramFolder(programs);
    const plat::RefusedSensor sensor{{0x1477, 0x1024}, "/dev/hidraw3", "Permission denied", "/dev/hidraw3"};
    const std::string said = plat::refusalAdvice(sensor);
    const std::string fix = plat::toUtf8(plat::refusalLines(sensor).fix);
    plat::setProgramFolder({});

    // Standard error gives the command on a line of its own.
    const std::string lead = "\n  sudo cp ";
    const auto at = said.find(lead);
    ASSERT_NE(at, std::string::npos) << said;
    const std::string command = said.substr(at + 1, said.find('\n', at + 1) - at - 1);
    EXPECT_EQ(wordsTheShellSees(command),
              (std::vector<std::string>{"cp", rule, "/etc/udev/rules.d/", "udevadm", "control", "--reload",
                                        "udevadm", "trigger"}));
    // The windows give it between the fix's words.
    const std::string before = "Fix: ", after = " and plug it in again.";
    ASSERT_TRUE(fix.starts_with(before) && fix.ends_with(after)) << fix;
    const std::string typed = fix.substr(before.size(), fix.size() - before.size() - after.size());
    EXPECT_EQ(wordsTheShellSees(typed), (std::vector<std::string>{"cp", rule, "/etc/udev/rules.d/"}));
    if (c.asItStands) {
      EXPECT_EQ(typed, "sudo cp " + rule + " /etc/udev/rules.d/");
    }
  }
}

TEST(RealBackend, FeatureReportLengthFromTheReportDescriptor) {
  // Vendor page 0xFF00, usage 1, one 8-byte feature report without a report id.
  const std::vector<std::uint8_t> sensor{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF,
                                         0x00, 0x75, 0x08, 0x95, 0x08, 0x09, 0x01, 0xB1, 0x02, 0xC0};
  EXPECT_EQ(plat::featureReportLength(sensor), 9);
  // Two reports with ids, 3 and 16 bytes; a pushed report size does not leak past its pop.
  const std::vector<std::uint8_t> twoReports{0x85, 0x01, 0x75, 0x08, 0x95, 0x03, 0xB1, 0x02, 0xA4, 0x75,
                                             0x10, 0xB4, 0x85, 0x02, 0x95, 0x10, 0xB1, 0x02, 0x81, 0x02};
  EXPECT_EQ(plat::featureReportLength(twoReports), 17);
  // Input only, and a truncated item.
  EXPECT_EQ(plat::featureReportLength(std::vector<std::uint8_t>{0x75, 0x08, 0x95, 0x04, 0x81, 0x02}), 0);
  EXPECT_EQ(plat::featureReportLength(std::vector<std::uint8_t>{0x75, 0x08, 0x96, 0x04}), 0);
}

// udev runs where its control socket and its database folder are; a missing path, a file put
// in place of the socket, or a socket without the database is none.
TEST(RealBackend, WithoutUdevItSaysThatPluggingIsNotNoticed) {
  test_support::TempFolder folder;
  const auto makeRun = [&](const char* name, bool socketControl, bool database) {
    const std::filesystem::path run = folder.path() / name;
    std::filesystem::create_directories(run);
    if (database) std::filesystem::create_directories(run / "data");
    if (!socketControl) {
      std::ofstream(run / "control") << "";
      return run;
    }
    const int server = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    EXPECT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (run / "control").c_str());
    EXPECT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(server);  // the socket's file stays
    return run;
  };
  const struct {
    std::filesystem::path run;
    std::string missing;  // empty: udev runs
  } cases[] = {
      {makeRun("running", true, true), ""},
      {folder.path() / "missing", "no socket " + (folder.path() / "missing/control").string()},
      {makeRun("plain-file", false, true), "no socket " + (folder.path() / "plain-file/control").string()},
      {makeRun("container", false, false), "no socket " + (folder.path() / "container/control").string()},
      {makeRun("no-database", true, false), "no folder " + (folder.path() / "no-database/data").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    EXPECT_EQ(plat::udevRuns(c.run), c.missing.empty());
    std::ostringstream out;
    EXPECT_EQ(plat::sayWhenUdevIsMissing(c.run, out), !c.missing.empty());
    if (c.missing.empty()) {
      EXPECT_EQ(out.str(), "");
      continue;
    }
    EXPECT_EQ(out.str(), "udev is not running (" + c.missing +
                             "): a sensor plugged in or out is not noticed.\n"
                             "Plug the sensor in before the program starts, or press the monitor's Connect "
                             "button.\n");
  }
}

TEST(DeviceBus, SensorSimChoosesTheBackend) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"8", 8}, {"1", 1}, {"0", std::nullopt}, {"9", std::nullopt}, {"8x", std::nullopt}, {"", std::nullopt}};
  for (const auto& [value, model] : cases) {
    setenv("SENSOR_SIM", value, 1);
    EXPECT_EQ(plat::useSimulatedDevicesFromEnvironment(), model) << value;
    EXPECT_EQ(plat::deviceBus().backend(),
              model ? plat::DeviceBackendKind::Virtual : plat::DeviceBackendKind::Real);
  }
  unsetenv("SENSOR_SIM");
  EXPECT_EQ(plat::useSimulatedDevicesFromEnvironment(), std::nullopt);
  plat::deviceBus().useVirtual();
}

}  // namespace
