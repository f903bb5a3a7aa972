#include "device/beeper.h"

#include <span>

#include "win/sound.h"

namespace {

constexpr DWORD kNoteMs = 60;
constexpr DWORD kShortNoteMs = 40;

// Each tone is a truncated product of a lower one with 1.06 (or its square) in single precision,
// so the base octave carries the rounding of that chain rather than an exact semitone scale.
std::array<DWORD, kBeeperToneCount> computeTones() {
  const float c = 1.06f;
  const auto times = [c](DWORD base, int powers) {
    float value = static_cast<float>(base);
    for (int i = 0; i < powers; ++i) value *= c;
    return static_cast<DWORD>(value);
  };
  std::array<DWORD, kBeeperToneCount> t{};
  t[0] = 526;
  t[1] = times(t[0], 1);
  t[2] = times(t[0], 2);
  t[3] = times(t[2], 1);
  t[4] = times(t[2], 2);
  t[5] = times(t[4], 1);
  t[6] = times(t[5], 1);
  t[7] = times(t[5], 2);
  t[8] = times(t[7], 1);
  t[9] = times(t[7], 2);
  t[10] = times(t[9], 1);
  t[11] = times(t[9], 2);
  for (int octave = 1; octave < 4; ++octave)
    for (int i = 0; i < 12; ++i) t[octave * 12 + i] = t[i] << octave;
  return t;
}

struct Note {
  int tone;
  DWORD ms;
};

constexpr Note kJingle1[] = {{12, kNoteMs}, {19, kNoteMs}, {24, kNoteMs}, {7, 2 * kNoteMs}};
constexpr Note kJingle2[] = {{12, kNoteMs}, {15, kNoteMs}, {18, kNoteMs}};
constexpr Note kJingle3[] = {{15, kShortNoteMs}, {18, kShortNoteMs}};
constexpr Note kJingle4[] = {{24, kShortNoteMs}};
constexpr Note kJingle5[] = {{31, kNoteMs}, {36, kNoteMs}};
constexpr Note kOtherJingle[] = {{12, kShortNoteMs}};

std::span<const Note> jingleNotes(int jingle) {
  switch (jingle) {
    case 1:
      return kJingle1;
    case 2:
      return kJingle2;
    case 3:
      return kJingle3;
    case 4:
      return kJingle4;
    case 5:
      return kJingle5;
    default:
      return kOtherJingle;
  }
}

}  // namespace

const std::array<DWORD, kBeeperToneCount>& BeeperTones() {
  // Built on first use, so that a static object elsewhere can never read it unfilled.
  static const std::array<DWORD, kBeeperToneCount> tones = computeTones();
  return tones;
}

void CBeeper::Play(int jingle) const {
  if (!enabled_) return;
  for (const Note& note : jingleNotes(jingle)) Beep(BeeperTones()[note.tone], note.ms);
}
