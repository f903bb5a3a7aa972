/*
 * Binds a test bed device node to a C++ handler. The constructor attaches an ioctl base whose
 * handle-ioctl signal reaches onIoctl, which passes the client to the handler; the destructor
 * detaches the base and disconnects the handler before it drops the base. ClientMemory owns a
 * move-only reference to resolved client memory, and write stages bytes back to it.
 */
#include "ioctl_node.h"

#include <cstdio>
#include <utility>

namespace usb_kernel {

IoctlNode::IoctlNode(UMockdevTestbed* testbed, std::string devnode, Handler handler)
    : testbed_(testbed), devnode_(std::move(devnode)), handler_(std::move(handler)) {
  base_ = umockdev_ioctl_base_new();
  g_signal_connect(base_, "handle-ioctl", G_CALLBACK(&IoctlNode::onIoctl), this);
  GError* error = nullptr;
  // A failed attach is only reported, and the node then gets no ioctls through this object.
  if (!umockdev_testbed_attach_ioctl(testbed_, devnode_.c_str(), base_, &error)) {
    std::fprintf(stderr, "mocked kernel: cannot answer the ioctls of %s: %s\n", devnode_.c_str(),
                 error ? error->message : "?");
    g_clear_error(&error);
  }
}

IoctlNode::~IoctlNode() {
  // Detaching first stops new ioctls before the handler, which points at this object, is
  // disconnected.
  umockdev_testbed_detach_ioctl(testbed_, devnode_.c_str(), nullptr);
  g_signal_handlers_disconnect_by_data(base_, this);
  g_object_unref(base_);
}

gboolean IoctlNode::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
  static_cast<IoctlNode*>(self)->handler_(client);
  // Returning true marks the ioctl as handled, so the handler must complete the client itself.
  return 1;
}

ClientMemory::ClientMemory(UMockdevIoctlData* parent, std::size_t offset, std::size_t length) {
  GError* error = nullptr;
  data_ = umockdev_ioctl_data_resolve(parent, offset, length, &error);
  // On failure data_ stays null, and operator bool reports false.
  if (error) {
    std::fprintf(stderr, "mocked kernel: cannot read the client's memory: %s\n", error->message);
    g_clear_error(&error);
  }
}

ClientMemory::~ClientMemory() {
  if (data_) g_object_unref(data_);
}

ClientMemory::ClientMemory(ClientMemory&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}

ClientMemory& ClientMemory::operator=(ClientMemory&& other) noexcept {
  if (this != &other) {
    if (data_) g_object_unref(data_);
    data_ = std::exchange(other.data_, nullptr);
  }
  return *this;
}

void ClientMemory::write(std::size_t offset, const void* source, std::size_t length) {
  umockdev_ioctl_data_update(data_, offset, static_cast<guint8*>(const_cast<void*>(source)),
                             static_cast<gint>(length));
}

}  // namespace usb_kernel
