#pragma once

// One device node of the mocked kernel whose ioctls a C++ function answers. umockdev runs the
// function on its own worker thread while the calling thread waits inside ioctl(); the function
// must complete the client exactly once.
#include <cstddef>
#include <functional>
#include <string>

#include "umockdev_api.h"

namespace usb_kernel {

class IoctlNode {
 public:
  using Handler = std::function<void(UMockdevIoctlClient*)>;
  IoctlNode(UMockdevTestbed* testbed, std::string devnode, Handler handler);
  ~IoctlNode();
  IoctlNode(const IoctlNode&) = delete;
  IoctlNode& operator=(const IoctlNode&) = delete;
  const std::string& devnode() const { return devnode_; }

 private:
  static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);

  UMockdevTestbed* testbed_;
  std::string devnode_;
  Handler handler_;
  UMockdevIoctlBase* base_ = nullptr;
};

// The client's memory that an ioctl argument points to (at an offset inside an already resolved
// block), loaded on construction; writes go back when the client is completed.
class ClientMemory {
 public:
  ClientMemory() = default;
  ClientMemory(UMockdevIoctlData* parent, std::size_t offset, std::size_t length);
  ~ClientMemory();
  ClientMemory(ClientMemory&& other) noexcept;
  ClientMemory& operator=(ClientMemory&& other) noexcept;

  explicit operator bool() const { return data_ != nullptr; }
  UMockdevIoctlData* get() const { return data_; }
  std::uint8_t* bytes() const { return data_->data; }
  std::size_t size() const { return static_cast<std::size_t>(data_->data_len); }
  void write(std::size_t offset, const void* source, std::size_t length);
  // The client's address of this memory.
  unsigned long address() const { return data_->client_addr; }

 private:
  UMockdevIoctlData* data_ = nullptr;
};

}  // namespace usb_kernel
