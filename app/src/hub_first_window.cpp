/*
 * Chooses which hub slot opens first: a valid slot set at run time, or otherwise the build's
 * choice of the tuning wizard or the monitor.
 */
#include "app/hub_first_window.h"

#include "app/hub_messages.h"
#include "variant/build_variant.h"

namespace {

constexpr int kBuildsOwn = -1;
int gFirstSlot = kBuildsOwn;

}  // namespace

void SetHubFirstWindowSlot(int slot) {
  // An out-of-range slot clears the run-time choice.
  gFirstSlot = slot >= 0 && slot < HUB_SLOT_COUNT ? slot : kBuildsOwn;
}

void ResetHubFirstWindowSlot() {
  gFirstSlot = kBuildsOwn;
}

int GetHubFirstWindowSlot() {
  if (gFirstSlot != kBuildsOwn) return gFirstSlot;
  return kFirstWindowIsWizard ? HUB_SLOT_TUNING_WIZARD : HUB_SLOT_MONITOR;
}
