/*
 * Keeps the fingers of a simulated scene under ids that rise from nextId_, and tells where each
 * one is at a given time, with optional motion and repetition.
 */
#include "sim/scene.h"

namespace sim {

int Scene::add(const Finger& finger) {
  const int id = nextId_++;
  fingers_.emplace(id, finger);
  return id;
}

bool Scene::remove(int id) {
  return fingers_.erase(id) > 0;
}

void Scene::clear() {
  fingers_.clear();
}

Finger* Scene::find(int id) {
  auto it = fingers_.find(id);
  return it == fingers_.end() ? nullptr : &it->second;
}

std::vector<FingerAt> Scene::at(std::uint64_t timeUs) const {
  std::vector<FingerAt> out;
  for (const auto& [id, f] : fingers_) {
    // A finger exists only in [sinceUs, endUs).
    if (timeUs < f.sinceUs || timeUs >= f.endUs) continue;
    std::uint64_t into = timeUs - f.sinceUs;
    // With a repeat, time wraps, e.g. since 1000, repeat 500, until 1300: at 1700 into is 200 and
    // 1200 < 1300, so the finger is shown.
    if (f.repeatUs != 0) into %= f.repeatUs;
    if (f.sinceUs + into >= f.untilUs) continue;
    // Position moves linearly from (x, y) by the velocity per second of time into the current
    // repeat.
    const double seconds = static_cast<double>(into) / 1e6;
    out.push_back({f.x + f.vx * seconds, f.y + f.vy * seconds, f.radius});
  }
  return out;
}

}  // namespace sim
