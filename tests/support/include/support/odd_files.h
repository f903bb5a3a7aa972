#pragma once

// Names that are not regular files, for readers that must refuse them without waiting: a FIFO
// (an open of it waits for a writer), a link to an endless device and a file past a size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace test_support {

inline void makeFifo(const std::filesystem::path& path) {
  ::mkfifo(path.c_str(), 0644);
}

inline void linkToDevZero(const std::filesystem::path& path) {
  std::filesystem::create_symlink("/dev/zero", path);
}

// A file of `size` bytes of one text line after the other, without a section.
inline void writeFileOfSize(const std::filesystem::path& path, std::uintmax_t size) {
  std::ofstream out(path, std::ios::binary);
  const std::string line = "; filler line of a large file......................................\r\n";
  for (std::uintmax_t n = 0; n < size; n += line.size())
    out.write(line.data(), static_cast<std::streamsize>(std::min<std::uintmax_t>(line.size(), size - n)));
}

// Runs `call` on another thread and tells whether it returned within a few seconds. When it did
// not (it waits on the FIFO), the FIFO is given a writer that leaves at once, so the call ends
// with nothing read and the test can go on to report the failure.
template <typename Call>
bool returnsWithoutWaiting(const std::filesystem::path& fifo, Call call) {
  auto done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
    done.get();
    return true;
  }
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  if (writer >= 0) ::close(writer);
  done.wait();
  return false;
}

// For a call that must run on this thread: while the watch lives, a FIFO still waited on after a
// few seconds is given a writer that leaves at once, so that a wait on it ends and the test fails
// instead of hanging.
class FifoWatch {
 public:
  explicit FifoWatch(std::filesystem::path fifo)
      : fifo_(std::move(fifo)), thread_([this] {
          std::unique_lock lock(mutex_);
          if (ended_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) return;
          const int writer = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK);
          if (writer >= 0) ::close(writer);
        }) {}
  ~FifoWatch() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }
  FifoWatch(const FifoWatch&) = delete;
  FifoWatch& operator=(const FifoWatch&) = delete;

 private:
  std::filesystem::path fifo_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace test_support
