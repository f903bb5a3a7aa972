/*
 * Each broadcast becomes one RecordedEvent, appended in arrival order and stamped with
 * timeGetTime. The record's device, camera, line and five status bytes are copied, but data keeps
 * only the pointer and not the bytes it points to. count, numbers and first only read that list.
 */
#pragma once

// Every event a test saw: subscribe the recorder and read its list afterwards.
#include <algorithm>
#include <array>
#include <vector>

#include "device/events.h"
#include "win/time.h"

namespace test_support {

struct RecordedEvent {
  int number;
  CTouchDevBase* device;
  int camera;
  int line;
  std::array<BYTE, 5> status;
  const BYTE* data;
  DWORD timeMs;
};

class EventRecorder : public CMsgThrower {
 public:
  void OnBroadcast(int eventNumber, BroadcastEvent* record) override {
    RecordedEvent event{eventNumber, nullptr, -1, 0, {}, nullptr, timeGetTime()};
    if (record) {
      event.device = record->device;
      event.camera = record->camera;
      event.line = record->line;
      std::copy(record->status, record->status + 5, event.status.begin());
      event.data = record->data;
    }
    events.push_back(event);
  }
  int count(int eventNumber) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const RecordedEvent& e) { return e.number == eventNumber; }));
  }
  std::vector<int> numbers() const {
    std::vector<int> out;
    for (const RecordedEvent& e : events) out.push_back(e.number);
    return out;
  }
  // The first event of the number; null when none came.
  const RecordedEvent* first(int eventNumber) const {
    for (const RecordedEvent& e : events)
      if (e.number == eventNumber) return &e;
    return nullptr;
  }

  std::vector<RecordedEvent> events;
};

}  // namespace test_support
