/*
 * Keeps one window factory per hub slot. Placeholder factories fill every slot first;
 * SetHubWindowFactory replaces one slot, and ResetHubWindowFactories restores all the
 * placeholders.
 */
#include "app/hub_factory.h"

#include <array>

#include "app/hub_messages.h"
#include "app/hub_placeholder.h"

namespace {

using Table = std::array<HubWindowFactory, HUB_SLOT_COUNT>;

Table placeholders() {
  Table table;
  for (int slot = 0; slot < HUB_SLOT_COUNT; ++slot)
    table[static_cast<size_t>(slot)] = HubPlaceholderFactory(slot);
  return table;
}

Table& factories() {
  // Built on first use.
  static Table table = placeholders();
  return table;
}

}  // namespace

void SetHubWindowFactory(int slot, HubWindowFactory factory) {
  if (slot < 0 || slot >= HUB_SLOT_COUNT) return;
  factories()[static_cast<size_t>(slot)] = std::move(factory);
}

const HubWindowFactory& GetHubWindowFactory(int slot) {
  // The slot is not checked here, so callers must pass 0 to HUB_SLOT_COUNT - 1.
  return factories()[static_cast<size_t>(slot)];
}

void ResetHubWindowFactories() {
  factories() = placeholders();
}
