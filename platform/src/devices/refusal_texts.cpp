/*
 * Builds the texts said of a sensor whose node could not be opened. refusalAdvice gives standard
 * error the full account: a heading naming the sensor by its vendor:product id, node and reason,
 * then the advice for the fix held in the sensor's fix field. refusalLines gives the windows two
 * short lines, the sensor and the fix alone. Both look for the udev rule beside the program or up
 * the tree it was built in, and name it by its absolute path when found, else by its path within
 * the source tree. Paths go through shellWord so that a command can be pasted as it stands.
 */
#include "refusal_texts.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "plat/program_folder.h"
#include "plat/utf8.h"
#include "sensor_udev_rule.h"
#include "shell_word.h"

namespace plat {
namespace {

// Each id is four zero-padded lowercase hex digits, joined by a colon: vendor 0x1a and product
// 0x2b give "001a:002b".
std::string usbIdText(UsbId id) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", id.vendorId, id.productId);
  return text;
}

// The search starts from the folder of the running program's file, so the answer follows the
// binary and not the current directory. It is done afresh on each call.
std::optional<std::filesystem::path> udevRule() {
  return findSensorUdevRule(programFile().parent_path());
}

std::string group() {
  return std::string(kSensorGroup);
}

// The rule by a path that is there where the command is typed: absolute, or from the top of the
// source tree when the program knows no copy of it; one word of the shell it is pasted into.
std::string installRuleAdvice() {
  const auto rule = udevRule();
  const std::string path = rule ? rule->string() : std::string(kSensorUdevRuleFile);
  // A found rule is named inside the command itself, so the heading names no file. Without one,
  // the tree-relative path only resolves from the top of the tree.
  return (rule ? "Install the sensors' udev rule:\n"
               : "Install the udev rule " + path +
                     " of the program's source tree, from the top of the tree:\n") +
         "  sudo cp " + shellWord(path) +
         " /etc/udev/rules.d/ && sudo udevadm control --reload && sudo udevadm trigger\n"
         "then unplug the sensor and plug it in again. Away from the seat (a remote desktop, ssh -X, another "
         "user),\nalso join the group " +
         group() + ":\n  sudo usermod -aG " + group() + " $USER\nthen log in again.\n";
}

// usermod -aG adds the group and keeps the user's other groups. The new group counts only in a new
// login, hence the closing line.
std::string joinGroupAdvice() {
  return "Its node belongs to the group " + group() +
         ", to which the udev rule opens the sensors away from the seat (a remote\n"
         "desktop, ssh -X, another user), and this user is not in it. Join the group:\n  sudo usermod -aG " +
         group() + " $USER\nthen log in again.\n";
}

// Only this advice names the node's own file, since access must be given to that file on the host.
// The rule is named for installing there, not here.
std::string giveAccessAdvice(const RefusedSensor& sensor) {
  const auto rule = udevRule();
  const std::string ruleText =
      rule ? rule->string() : std::string(kSensorUdevRuleFile) + " of the source tree";
  return "No udev runs here (a container, or WSL with usbip), so no udev rule opens the node.\n"
         "Give this program's user access to " +
         sensor.file + " where the sensor is attached: the host's udev rule\n(" + ruleText +
         " installed there) and the container's access to the device,\nor run the program where udev runs.\n";
}

}  // namespace

// The switch returns for each of the three named fixes. The bare heading after it is returned only
// when fix holds some other value.
std::string refusalAdvice(const RefusedSensor& sensor) {
  std::string advice = "The touch sensor " + usbIdText(sensor.id) + " (" + sensor.node +
                       ") is connected but cannot be opened: " + sensor.reason + ".\n";
  switch (sensor.fix) {
    case RefusalFix::kInstallRule:
      return advice + installRuleAdvice();
    case RefusalFix::kJoinGroup:
      return advice + joinGroupAdvice();
    case RefusalFix::kGiveAccess:
      return advice + giveAccessAdvice(sensor);
  }
  return advice;
}

// Neither line ends in a line break, unlike refusalAdvice's text. Both are converted with
// fromUtf8.
RefusalLines refusalLines(const RefusedSensor& sensor) {
  // The windows' room is small: the fix alone; standard error and README.md say the rest.
  std::string fix;
  switch (sensor.fix) {
    case RefusalFix::kInstallRule:
      // A ready command is given only when a copy of the rule is found. The tree path alone could
      // not be copied from wherever the user stands.
      if (const auto rule = udevRule()) {
        fix = "Fix: sudo cp " + shellWord(rule->string()) + " /etc/udev/rules.d/ and plug it in again.";
      } else {
        fix = "Fix: install the source tree's " + std::string(kSensorUdevRuleFile) + " and plug it in again.";
      }
      break;
    case RefusalFix::kJoinGroup:
      fix = "Fix: sudo usermod -aG " + group() + " $USER, then log in again.";
      break;
    case RefusalFix::kGiveAccess:
      fix =
          "Fix: no udev runs here; give this user access to the node where the sensor is attached, "
          "or run the program where udev runs.";
      break;
  }
  return {fromUtf8("Touch sensor " + usbIdText(sensor.id) + " (" + sensor.node + "): " + sensor.reason + "."),
          fromUtf8(fix)};
}

}  // namespace plat
