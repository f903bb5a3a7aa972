#pragma once

// The run's one broadcaster for as long as a test (or its fixture) holds this: registered when
// made, unregistered when it goes. Declare it before the windows and devices of the fixture, so
// that they are gone before it is.
#include "device/events.h"

namespace test_support {

class RegisteredBroadcaster {
 public:
  RegisteredBroadcaster() { SetBroadCaster(&broadcaster_); }
  ~RegisteredBroadcaster() { SetBroadCaster(nullptr); }
  RegisteredBroadcaster(const RegisteredBroadcaster&) = delete;
  RegisteredBroadcaster& operator=(const RegisteredBroadcaster&) = delete;

  CBroadCaster& get() { return broadcaster_; }

 private:
  CBroadCaster broadcaster_;
};

}  // namespace test_support
