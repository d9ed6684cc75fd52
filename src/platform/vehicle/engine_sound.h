#pragma once
// The engine's voice, synthesised like the game's other sounds: a loop of firing pulses and their
// harmonics that the controller plays faster or slower as the revs change (the pitch), plus the
// short pops of the rev limiter and the nitrous hiss.
#include <memory>

#include "platform/audio/audio_clip.h"

namespace carcity::engine_sound {

// One second that loops without a click: every partial fits a whole number of times.
std::shared_ptr<AudioClip> MakeEngineLoop();
// A short crackle for backfires (limiter, shifts with flames).
std::shared_ptr<AudioClip> MakeBackfire();

}  // namespace carcity::engine_sound
