/*
 * Plays the kernel and udev over a umockdev test bed. plug() records a PluggedDevice and settles.
 * settleLocked() compares each device's present interfaces with those it last showed, and on a
 * change removes and re-enumerates the device. enumerate() adds a sysfs record, hooks ioctl
 * handlers to the usbfs and hidraw nodes, sets their access and announces them; remove() undoes
 * this in the kernel's reverse order. mutex_ is recursive because public methods lock it and then
 * call find(), which locks it again; calls_ has its own mutex. WithoutFileOverride narrows one
 * thread's capabilities for the life of the scope.
 */
#include "mocked_kernel.h"

#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "dangling_links.h"
#include "failed_opens.h"
#include "hidraw_node.h"
#include "hotplug_watcher.h"
#include "listeners_out_of_reach.h"
#include "plat/device_bus_sensors.h"
#include "real_backend.h"
#include "sysfs_record.h"
#include "udev_presence.h"
#include "usbfs_node.h"

namespace usb_kernel {
namespace {

// As the rule's group line leaves a node, for a user who is not its owner (nobody here); nothing
// where the machine has no such group.
void giveToSensorGroup(const std::string& file) {
  const group* sensors = getgrnam(std::string(plat::kSensorGroup).c_str());
  constexpr uid_t kNobody = 65534;
  // The mode changes only when the chown succeeded; an unprivileged test or a missing group leaves
  // the node as it was, which sensorGroupOnlyMissing reports.
  if (sensors && chown(file.c_str(), kNobody, sensors->gr_gid) == 0) chmod(file.c_str(), 0660);
}

}  // namespace

std::string MockedKernel::unavailableReason() {
  // umockdev_in_mock_environment() also wants a test bed, which this check comes before.
  const char* preload = std::getenv("LD_PRELOAD");
  // A substring match on LD_PRELOAD; any preload list that names the library passes.
  if (preload && std::string_view(preload).find("libumockdev-preload") != std::string_view::npos) return {};
  return "the test program runs without umockdev's preload library; start it through umockdev-wrapper "
         "(ctest does)";
}

MockedKernel& MockedKernel::instance() {
  // Built on first use and kept to process exit, so every test shares one test bed.
  static MockedKernel kernel;
  return kernel;
}

MockedKernel::MockedKernel() : testbed_(umockdev_testbed_new()) {}

MockedKernel::~MockedKernel() {
  // The hook and the udev directory go back first, so the real backend stops calling into, or
  // looking at, a kernel that is being torn down; the nodes go while testbed_ is still alive.
  plat::setRealBusSettleHook({});
  plat::setUdevRunDirectory("/run/udev");
  nodes_.clear();
  usbfsNodes_.clear();
  g_object_unref(testbed_);
}

void MockedKernel::reset() {
  // Installed on every reset, so the real bus settles through this kernel before it looks.
  plat::setRealBusSettleHook([this] { settle(); });
  // udev runs (its control socket and its database are there) and handles each node as it comes.
  const std::filesystem::path run = udevRunDirectory();
  std::filesystem::create_directories(run / "data");
  std::error_code error;
  // udev counts as running only while control is a socket; runWithoutUdev leaves a plain file
  // there, which this replaces. mknod makes the socket file without binding it.
  if (!std::filesystem::is_socket(run / "control", error)) {
    std::filesystem::remove(run / "control", error);
    // Only the kind of file counts: nobody listens on it.
    if (mknod((run / "control").c_str(), S_IFSOCK | 0600, 0) != 0)
      std::fprintf(stderr, "mocked kernel: cannot make udev's control socket: %s\n", std::strerror(errno));
  }
  // No queue file means that udev is idle (see udevAtWork).
  std::filesystem::remove(run / "queue", error);
  plat::setUdevRunDirectory(run);
  std::lock_guard lock(mutex_);
  // announcing_ still holds the last test's value here, so a test that stopped announcing sends no
  // remove events at its reset.
  for (const auto& plugged : plugged_) remove(*plugged);
  plugged_.clear();
  // The last test's nodes go with their devices, so that no sensor outlives its test (a sensor
  // tells the virtual clock its next event).
  nodes_.clear();
  usbfsNodes_.clear();
  // Restores the defaults a test may have changed, so they do not reach the next test.
  frameWaitMs = 1000;
  announcing_ = true;
  plat::failUdevSocketAtNextLook(plat::UdevSocketFault::kNone);
  clearCalls();
}

void MockedKernel::runWithoutUdev() {
  const std::filesystem::path run = udevRunDirectory();
  std::error_code error;
  std::filesystem::remove_all(run / "data", error);
  std::filesystem::remove(run / "control", error);
  // An empty regular file where the socket was, with no database directory; reset() makes both
  // again.
  std::ofstream(run / "control").flush();
}

void MockedKernel::plug(std::shared_ptr<plat::VirtualUsbDevice> device, Access access, InterfaceOrder order) {
  std::lock_guard lock(mutex_);
  auto plugged = std::make_shared<PluggedDevice>();
  plugged->device = std::move(device);
  // Each Access value sets at most one of these flags; hidrawHandled is false only for
  // kHidrawNotYetHandled. The settle that follows enumerates the device at once if it shows any
  // interface.
  plugged->denied = access == Access::kDenied;
  plugged->usbfsDenied = access == Access::kStreamingDenied;
  plugged->sensorGroupOnly = access == Access::kSensorGroupOnly;
  plugged->hidrawHandled = access != Access::kHidrawNotYetHandled;
  plugged->hidFirst = order == InterfaceOrder::kHidFirst;
  plugged_.push_back(plugged);
  settleLocked();
}

std::string MockedKernel::sensorGroupOnlyMissing(const plat::VirtualUsbDevice& device) {
  const std::string name(plat::kSensorGroup);
  const group* sensors = getgrnam(name.c_str());
  struct stat node {};
  // Checks in order: the group exists, the hidraw node really carries its gid (chown worked), and
  // the process is in it neither by effective gid nor by a supplementary group.
  if (!sensors || stat((rootDirectory() + hidrawNode(device)).c_str(), &node) != 0 ||
      node.st_gid != sensors->gr_gid)
    return "the test bed's nodes cannot be given to the group " + name + " here";
  // getgroups(0) gives the count and the second call fills the list; max(0, ...) turns a failure
  // (-1) into an empty list.
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, getgroups(0, nullptr))));
  groups.resize(
      static_cast<std::size_t>(std::max(0, getgroups(static_cast<int>(groups.size()), groups.data()))));
  if (getegid() == sensors->gr_gid || std::ranges::count(groups, sensors->gr_gid) > 0)
    return "the test runs in the group " + name;
  return {};
}

void MockedKernel::unplug(const plat::VirtualUsbDevice& device) {
  std::lock_guard lock(mutex_);
  const auto plugged = find(device);
  if (!plugged) return;
  // pulled is set before remove(), and the handlers' NodeContext still holds this PluggedDevice
  // after it leaves plugged_, so they see the pull.
  plugged->pulled = true;
  remove(*plugged);
  std::erase(plugged_, plugged);
}

void MockedKernel::denyAccess(const plat::VirtualUsbDevice& device) {
  std::lock_guard lock(mutex_);
  if (const auto plugged = find(device)) {
    plugged->denied = true;
    // Differing from any present state forces settleLocked to remove the device and enumerate it
    // again, with a new address and generation.
    plugged->shown = {false, false};  // enumerate again with locked nodes
    settleLocked();
  }
}

void MockedKernel::announce(const plat::VirtualUsbDevice& device, Node node, const char* action) {
  std::lock_guard lock(mutex_);
  if (const auto plugged = find(device)) {
    const std::string& path = node == Node::kUsbDevice ? plugged->sysPath : plugged->hidrawSysPath;
    // Goes straight to umockdev rather than through sendUevent, so it is heard even after
    // stopAnnouncing; an absent path (not enumerated, or no HID interface) sends nothing.
    if (!path.empty()) umockdev_testbed_uevent(testbed_, path.c_str(), action);
  }
}

void MockedKernel::stopAnnouncing() {
  std::lock_guard lock(mutex_);
  announcing_ = false;
}

void MockedKernel::sendUevent(const std::string& sysPath, const char* action) {
  if (announcing_) umockdev_testbed_uevent(testbed_, sysPath.c_str(), action);
}

void MockedKernel::failUdevSocket(const plat::VirtualUsbDevice& device, UdevSocketFault fault) {
  // Every fault other than kOverrun becomes kGone. The fault is armed first so that the change
  // event sent next makes the watcher look.
  plat::failUdevSocketAtNextLook(fault == UdevSocketFault::kOverrun ? plat::UdevSocketFault::kOverrun
                                                                    : plat::UdevSocketFault::kGone);
  announce(device, Node::kUsbDevice, "change");
}

void MockedKernel::udevAtWork(bool working) {
  const std::filesystem::path queue = udevRunDirectory() + "/queue";
  std::error_code error;
  if (working) {
    // Only whether the file exists counts, not what it holds.
    std::ofstream(queue).flush();
  } else {
    std::filesystem::remove(queue, error);
  }
}

void MockedKernel::udevGivesAccess(const plat::VirtualUsbDevice& device) {
  std::lock_guard lock(mutex_);
  const auto plugged = find(device);
  if (!plugged) return;
  // All three restricting flags clear, so a later re-enumeration leaves the nodes open too; the
  // nodes present now get 0666 at once, with no event.
  plugged->denied = plugged->usbfsDenied = plugged->sensorGroupOnly = false;
  const std::string root = rootDirectory();
  for (const std::string& node : {plugged->usbfsNode, plugged->hidrawNode})
    if (!node.empty()) chmod((root + node).c_str(), 0666);
}

void MockedKernel::udevHandlesHidraw(const plat::VirtualUsbDevice& device) {
  std::lock_guard lock(mutex_);
  if (const auto plugged = find(device)) handleHidrawLocked(*plugged);
}

void MockedKernel::handleHidrawLocked(PluggedDevice& plugged) {
  // Set even when there is no node yet, so the next enumeration writes the entry and announces the
  // node itself.
  plugged.hidrawHandled = true;
  if (plugged.hidrawNode.empty()) return;
  gchar* rootDir = umockdev_testbed_get_root_dir(testbed_);
  const std::string node = rootDir + plugged.hidrawNode;
  g_free(rootDir);
  // Same order as in enumerate(): access, then database entry, then the add event, so a listener
  // that hears it finds the node ready.
  chmod(node.c_str(), plugged.denied ? 0 : 0666);
  writeUdevEntry(plugged, true);
  sendUevent(plugged.hidrawSysPath, "add");
}

std::string MockedKernel::rootDirectory() const {
  gchar* rootDir = umockdev_testbed_get_root_dir(testbed_);
  const std::string root = rootDir;
  g_free(rootDir);
  return root;
}

std::string MockedKernel::udevRunDirectory() const {
  return rootDirectory() + "/run/udev";
}

void MockedKernel::writeUdevEntry(const PluggedDevice& plugged, bool handled) {
  // udev names a character device's entry by its major and minor number (the hidraw node's
  // "dev" attribute in sysfs_record.cpp).
  const std::filesystem::path entry =
      std::filesystem::path(udevRunDirectory()) / "data" / ("c240:" + std::to_string(plugged.hidraw));
  std::error_code error;
  if (!handled) {
    std::filesystem::remove(entry, error);
    return;
  }
  // The generation goes into the entry, so each enumeration's entry differs from the last one's.
  std::ofstream(entry) << "I:" << plugged.generation << "\n";
}

int MockedKernel::takeAddress() {
  const auto inUse = [this](int address) {
    return std::ranges::any_of(plugged_,
                               [&](const auto& p) { return !p->sysPath.empty() && p->address == address; });
  };
  for (;;) {
    const int address = nextAddress_;
    // Round robin from the last address given, wrapping 127 to 2. E.g. nextAddress_ 127 with 2 in
    // use: this call gives 127, and the next tries 2, skips it and gives 3. Only enumerated
    // devices (non-empty sysPath) hold an address.
    nextAddress_ = address == kLastAddress ? kFirstAddress : address + 1;
    if (!inUse(address)) return address;
  }
}

int MockedKernel::takeHidrawNumber() {
  // std::set keeps freed numbers sorted, so the lowest comes back first: with 0, 1 and 2 given and
  // 1 freed, the next calls give 1, then 3.
  if (freeHidraw_.empty()) return nextHidraw_++;
  const int number = *freeHidraw_.begin();
  freeHidraw_.erase(freeHidraw_.begin());
  return number;
}

void MockedKernel::stallEndpoint(const plat::VirtualUsbDevice& device, std::uint8_t endpoint) {
  if (const auto plugged = find(device)) {
    // Under the device's own faultMutex, not mutex_, which find() takes and releases.
    std::lock_guard lock(plugged->faultMutex);
    plugged->stalled.insert(endpoint);
  }
}

void MockedKernel::unplugDuringNextBulkRead(const plat::VirtualUsbDevice& device) {
  if (const auto plugged = find(device)) plugged->pullOnNextBulkRead = true;
}

void MockedKernel::failBulkReadsAsPulled(const plat::VirtualUsbDevice& device) {
  if (const auto plugged = find(device)) plugged->bulkReadsFail = true;
}

std::string MockedKernel::hidrawNode(const plat::VirtualUsbDevice& device) {
  std::lock_guard lock(mutex_);
  const auto plugged = find(device);
  return plugged ? plugged->hidrawNode : std::string();
}

std::string MockedKernel::usbfsNode(const plat::VirtualUsbDevice& device) {
  std::lock_guard lock(mutex_);
  const auto plugged = find(device);
  return plugged ? plugged->usbfsNode : std::string();
}

std::vector<KernelCall> MockedKernel::calls() const {
  std::lock_guard lock(callsMutex_);
  return calls_;
}

void MockedKernel::clearCalls() {
  std::lock_guard lock(callsMutex_);
  calls_.clear();
}

void MockedKernel::record(KernelCall call) {
  std::lock_guard lock(callsMutex_);
  calls_.push_back(std::move(call));
}

void MockedKernel::settle() {
  // The real backend settles before each open: a refused open since the last one is let go of.
  letGoOfFailedOpens();
  std::lock_guard lock(mutex_);
  settleLocked();
}

std::shared_ptr<PluggedDevice> MockedKernel::find(const plat::VirtualUsbDevice& device) {
  std::lock_guard lock(mutex_);
  for (const auto& plugged : plugged_)
    if (plugged->device.get() == &device) return plugged;
  return nullptr;
}

void MockedKernel::settleLocked() {
  for (const auto& plugged : plugged_) {
    if (plugged->pulled) continue;
    const std::pair<bool, bool> present{plugged->device->hidPresent(), plugged->device->winUsbPresent()};
    // Skipped only when the interfaces are unchanged and the device is enumerated exactly when it
    // shows one; so a present device whose enumeration failed (sysPath still empty) is tried
    // again. E.g. {true, false} turning into {true, true} on the switch to streaming removes the
    // device and enumerates it anew.
    if (present == plugged->shown && !plugged->sysPath.empty() == (present.first || present.second)) continue;
    remove(*plugged);
    plugged->shown = present;
    if (present.first || present.second) enumerate(plugged);
  }
}

void MockedKernel::remove(PluggedDevice& plugged) {
  // Bumped even for a device that was never enumerated, so every remove starts a new generation.
  ++plugged.generation;
  if (plugged.sysPath.empty()) return;
  if (!plugged.hidrawSysPath.empty()) {
    // The hidraw node goes first, before its USB device, in the kernel's order when nodes go.
    sendUevent(plugged.hidrawSysPath, "remove");
    writeUdevEntry(plugged, false);
    // Its node, class link and device number go with it, so that the number can come back.
    umockdev_testbed_remove_device(testbed_, plugged.hidrawSysPath.c_str());
    freeHidraw_.insert(plugged.hidraw);
    plugged.hidraw = -1;
  }
  sendUevent(plugged.sysPath, "remove");
  umockdev_testbed_remove_device(testbed_, plugged.sysPath.c_str());
  // Removing the devices can leave symlinks that point nowhere; they are cleared before the paths
  // are forgotten.
  removeDanglingLinks(rootDirectory());
  plugged.sysPath.clear();
  plugged.hidrawSysPath.clear();
  plugged.hidrawNode.clear();
  plugged.usbfsNode.clear();
}

void MockedKernel::enumerate(const std::shared_ptr<PluggedDevice>& plugged) {
  plat::VirtualUsbDevice& device = *plugged->device;
  Enumeration e;
  e.address = takeAddress();
  plugged->address = e.address;
  e.identity = device.identity();
  e.layout.hidInterface = plugged->shown.first;
  e.layout.vendorInterface = plugged->shown.second;
  e.layout.hidFirst = plugged->hidFirst;
  if (e.layout.vendorInterface)
    for (std::uint8_t index = 0; const auto pipe = device.pipe(0, index); ++index)
      e.layout.vendorEndpoints.push_back(*pipe);
  if (e.layout.hidInterface) {
    e.hidraw = takeHidrawNumber();
    e.hidDevice = nextHidDevice_++;
    plugged->hidraw = e.hidraw;
    e.reportDescriptor =
        hidReportDescriptor(device.hidUsagePage(), device.hidUsage(), device.hidFeatureReportLength());
    e.layout.hidReportDescriptorLength = static_cast<std::uint16_t>(e.reportDescriptor.size());
  }
  const std::string root = rootDirectory();
  GError* error = nullptr;
  std::optional<ListenersOutOfReach> quiet;
  // Listener sockets are hidden only around the add itself, so that adding the record announces
  // nothing while announcements are stopped.
  if (!announcing_) quiet.emplace(root);
  const bool added = umockdev_testbed_add_from_string(testbed_, sysfsRecord(e).c_str(), &error);
  quiet.reset();
  if (!added) {
    std::fprintf(stderr, "mocked kernel: cannot add %s: %s\n", e.sysPath().c_str(),
                 error ? error->message : "?");
    g_clear_error(&error);
    // sysPath stays empty, so the next settle sees the mismatch and tries again.
    return;
  }
  plugged->sysPath = "/sys" + e.sysPath();
  // The kernel links a hidraw device to its HID device; hidapi and the backend read the report
  // descriptor through the link.
  if (e.layout.hidInterface) {
    plugged->hidrawSysPath = "/sys" + e.hidrawSysPath();
    umockdev_testbed_set_attribute_link(testbed_, plugged->hidrawSysPath.c_str(), "device", "../..");
  }
  plugged->usbfsNode = e.usbfsNode();
  plugged->hidrawNode = e.hidrawNode();

  // The context carries this enumeration's generation, which the next remove() bumps.
  NodeContext context{this, plugged, plugged->generation, {}, e.layout, e.reportDescriptor};
  std::vector<std::string> nodes{plugged->usbfsNode};
  context.devnode = plugged->usbfsNode;
  // A dead node of an earlier enumeration at the same address answers no more.
  std::erase_if(nodes_, [&](const auto& node) { return node->devnode() == plugged->usbfsNode; });
  auto usbfs = std::make_unique<UsbfsNode>(context);
  // The raw UsbfsNode pointer stays valid because usbfsNodes_ keeps every UsbfsNode until reset,
  // even after its IoctlNode is erased.
  nodes_.push_back(std::make_unique<IoctlNode>(
      testbed_, plugged->usbfsNode,
      [node = usbfs.get()](UMockdevIoctlClient* client) { node->answer(client); }));
  usbfsNodes_.push_back(std::move(usbfs));
  if (!plugged->hidrawNode.empty()) {
    nodes.push_back(plugged->hidrawNode);
    context.devnode = plugged->hidrawNode;
    // A dead node of an earlier enumeration at the same name answers no more.
    std::erase_if(nodes_, [&](const auto& node) { return node->devnode() == plugged->hidrawNode; });
    nodes_.push_back(std::make_unique<IoctlNode>(
        testbed_, plugged->hidrawNode,
        [context](UMockdevIoctlClient* client) { answerHidraw(context, client); }));
  }
  // Access is applied before any add event, so a listener never sees a node with the wrong mode.
  if (plugged->denied)
    for (const auto& node : nodes) chmod((root + node).c_str(), 0);
  if (plugged->usbfsDenied) chmod((root + plugged->usbfsNode).c_str(), 0);
  if (plugged->sensorGroupOnly)
    for (const auto& node : nodes) giveToSensorGroup(root + node);
  // udev announces the nodes once its rules (the access above) are applied and their database
  // entries written; a hidraw node it has not got to yet is root-only.
  sendUevent(plugged->sysPath, "add");
  // Without a HID interface there is no hidraw node to handle.
  if (plugged->hidrawSysPath.empty()) return;
  if (plugged->hidrawHandled) {
    writeUdevEntry(*plugged, true);
    sendUevent(plugged->hidrawSysPath, "add");
  } else {
    // Root-only, with no database entry and no event, until udevHandlesHidraw.
    chmod((root + plugged->hidrawNode).c_str(), 0);
  }
}

WithoutFileOverride::WithoutFileOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  // Version 3 uses two 32-bit data words; if capget fails nothing changes and the destructor does
  // nothing.
  if (syscall(SYS_capget, &header, data) != 0) return;
  saved_[0] = data[0].effective;
  saved_[1] = data[1].effective;
  // Per thread, unlike setuid(): only the calling thread loses the override.
  data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  // changed_ is true only when capset succeeded, so a failed drop is never "restored".
  changed_ = syscall(SYS_capset, &header, data) == 0;
}

WithoutFileOverride::~WithoutFileOverride() {
  if (!changed_) return;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return;
  data[0].effective = saved_[0];
  data[1].effective = saved_[1];
  // Puts back the effective sets saved in the constructor, on the thread that runs the destructor.
  syscall(SYS_capset, &header, data);
}

}  // namespace usb_kernel
