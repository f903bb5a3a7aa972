/*
 * Keeps one installable handler for opening the light line progress view; running it before any
 * handler is set returns kOpenInitNotDone.
 */
#include "app/light_line_progress_runner.h"

#include "device/dev_records.h"

namespace {

LightLineProgressRunner& Runner() {
  // A function-local static, so the handler exists on first use whichever call comes first.
  static LightLineProgressRunner runner;
  return runner;
}

}  // namespace

void SetLightLineProgressRunner(LightLineProgressRunner runner) {
  Runner() = std::move(runner);
}

OpenResult RunLightLineProgress(CTouchDevBase* device, CWnd* parent) {
  return Runner() ? Runner()(device, parent) : kOpenInitNotDone;
}
