#include "plat/key_state.h"

#include <array>
#include <cstddef>

#include "plat/clock.h"
#include "x_keyboard.h"

namespace plat {
namespace {

constexpr int kShift = 0x10, kControl = 0x11, kMenu = 0x12;

// One key of the keyboard now, between two looks of GetAsyncKeyState.
struct PhysicalKey {
  bool down = false;
  bool pressedSinceLook = false;
  bool tappedSinceLook = false;  // went down and up again since the last look
  Clock::Micros releasedAt = 0;
};

struct Keys {
  std::array<bool, 256> taken{};
  std::array<PhysicalKey, 256> physical{};
};

Keys& keys() {
  static Keys k;
  return k;
}

std::size_t slot(int virtualKey) {
  return static_cast<std::size_t>(virtualKey) & 0xFF;
}

// The generic modifier that a left or right modifier key stands for, or 0.
int genericOf(int virtualKey) {
  if (virtualKey == 0xA0 || virtualKey == 0xA1) return kShift;
  if (virtualKey == 0xA2 || virtualKey == 0xA3) return kControl;
  if (virtualKey == 0xA4 || virtualKey == 0xA5) return kMenu;
  return 0;
}

// The left and right keys of a generic modifier: Shift 0xA0/0xA1, Control 0xA2/0xA3, Alt 0xA4/0xA5.
std::size_t leftOf(int generic) {
  return slot(0xA0 + 2 * (generic - kShift));
}

void setPhysical(std::size_t key, bool down) {
  PhysicalKey& k = keys().physical[key];
  if (down && !k.down) k.pressedSinceLook = true;
  if (!down && k.down && k.pressedSinceLook) {
    k.tappedSinceLook = true;
    k.releasedAt = clock().now();
  }
  k.down = down;
}

}  // namespace

bool keyDown(int virtualKey) {
  return keys().taken[slot(virtualKey)];
}

void setKeyDown(int virtualKey, bool down) {
  auto& taken = keys().taken;
  taken[slot(virtualKey)] = down;
  // The generic modifier keys follow their left and right keys.
  if (const int generic = genericOf(virtualKey))
    taken[slot(generic)] = taken[leftOf(generic)] || taken[leftOf(generic) + 1];
}

void setPhysicalKey(int virtualKey, bool down) {
  setPhysical(slot(virtualKey), down);
  if (const int generic = genericOf(virtualKey)) {
    const auto& physical = keys().physical;
    setPhysical(slot(generic), physical[leftOf(generic)].down || physical[leftOf(generic) + 1].down);
  }
}

SHORT lookAtKey(int virtualKey) {
  PhysicalKey& k = keys().physical[slot(virtualKey)];
  bool down = k.down;
  if (!down) {
    if (const auto x = unfocusedKeyDown(virtualKey)) down = *x;
  }
  const bool recentTap =
      k.tappedSinceLook && clock().now() - k.releasedAt <=
                               static_cast<Clock::Micros>(std::chrono::microseconds(kTapMemory).count());
  const auto answer = static_cast<SHORT>(((down || recentTap) ? 0x8000 : 0) | (k.pressedSinceLook ? 1 : 0));
  k.pressedSinceLook = false;
  k.tappedSinceLook = false;
  return answer;
}

void resetKeys() {
  keys() = Keys{};
}

}  // namespace plat
