#pragma once

// CPU time, sleeps and wall time of the whole process between two instants (getrusage), for the
// benchmarks that run a program live on the real clock.
#include <sys/resource.h>

#include <chrono>

namespace bench {

class ProcessMeter {
 public:
  void Start() {
    getrusage(RUSAGE_SELF, &start_);
    wallStart_ = Steady::now();
  }
  void Stop() {
    getrusage(RUSAGE_SELF, &stop_);
    wallStop_ = Steady::now();
  }
  double Wall() const { return std::chrono::duration<double>(wallStop_ - wallStart_).count(); }
  // User and system CPU time per wall second, in percent of one core.
  double CpuPercent() const { return 100 * (CpuSeconds(stop_) - CpuSeconds(start_)) / Wall(); }
  // Voluntary context switches per second: how often the process slept.
  double WakesPerSecond() const { return static_cast<double>(stop_.ru_nvcsw - start_.ru_nvcsw) / Wall(); }

 private:
  using Steady = std::chrono::steady_clock;
  static double CpuSeconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  rusage start_{};
  rusage stop_{};
  Steady::time_point wallStart_;
  Steady::time_point wallStop_;
};

}  // namespace bench
