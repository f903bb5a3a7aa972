/*
 * Chooses the advice for a sensor node that refused access. The advice is to join the sensor group
 * when the node belongs to it and this process does not run with it. Otherwise it is to install a
 * rule when udev runs, or to give access by hand.
 */
#include "refusal_fix.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "udev_presence.h"

namespace plat {
namespace {

std::optional<gid_t> sensorGroupId() {
  group entry{};
  group* found = nullptr;
  std::vector<char> buffer(4096);
  const std::string name(kSensorGroup);
  // The buffer doubles for as long as the entry does not fit; an absent group leaves found null.
  while (getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (!found) return std::nullopt;
  return found->gr_gid;
}

// The groups this process runs with: a group joined since the user logged in is not among them.
bool userIsInGroup(gid_t id) {
  if (getegid() == id) return true;
  // The second call may return fewer groups than the first counted, so only the returned ones are
  // searched.
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  return got > 0 && std::ranges::count(groups.begin(), groups.begin() + got, id) > 0;
}

}  // namespace

RefusalFix refusalFixFor(const std::filesystem::path& nodeFile) {
  struct stat node {};
  const auto group = sensorGroupId();
  // When the node cannot be stat'ed or the group does not exist, joining the group is never
  // advised.
  if (group && stat(nodeFile.c_str(), &node) == 0 && node.st_gid == *group && !userIsInGroup(*group))
    return RefusalFix::kJoinGroup;
  return udevRuns(udevRunDirectory()) ? RefusalFix::kInstallRule : RefusalFix::kGiveAccess;
}

}  // namespace plat
