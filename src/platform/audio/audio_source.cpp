/*
 * Keeps the playing state of one source: a main sound and a list of one-shots, each with its own
 * position. Starting a sound enters the source in the World's AudioState list. Advance moves the
 * positions and drops finished sounds, while CollectSounds copies out what is left. The main sound
 * remembers the clip it started with, so a change of the public clip field is noticed by comparing
 * the two.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_state.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace carcity {
namespace {

constexpr double kEndEpsilon = 1e-5;  // absorbs float frame times adding up to a clip's length

double Speed(float pitch) {
  // Zero, negative, NaN and infinite pitch all give speed 0, so positions never run backwards or
  // become invalid.
  return pitch > 0 && std::isfinite(pitch) ? pitch : 0.0;
}

}  // namespace

CARCITY_METHODS(AudioSource, .Add("Play", &AudioSource::Play)
                                 .Add("Stop", &AudioSource::Stop)
                                 .Add("Pause", &AudioSource::Pause)
                                 .Add("UnPause", &AudioSource::UnPause))

uint64_t AudioSource::NextId() {
  return AudioState::Of(world()).nextSoundId++;
}

void AudioSource::Register() {
  // Awake, Play and PlayOneShot all register, and the flag keeps the source in the list just once.
  if (registered_) return;
  AudioState::Of(world()).sources.push_back(this);
  registered_ = true;
}

void AudioSource::Unregister() {
  if (!registered_) return;
  registered_ = false;
  // The service may be absent, and then there is no list to leave.
  if (auto* state = world().service<AudioState>()) std::erase(state->sources, this);
}

bool AudioSource::CanPlay(const char* what) {
  if (isActiveAndEnabled()) return true;
  world().log().Write("AudioSource on " + gameObject()->name + ": cannot " + what +
                      " while the source is disabled");
  return false;
}

void AudioSource::Awake() {
  Register();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
  Unregister();
}

AudioSource::~AudioSource() {
  // The list holds raw pointers, so the source must leave it before its memory goes. After
  // OnDestroy this does nothing.
  Unregister();
}

void AudioSource::Play() {
  if (!CanPlay("play")) return;
  Register();
  if (!clip || clip->samples() == 0) {
    // Playing without a usable clip also ends the sound that was on, but leaves the one-shots
    // alone.
    state_ = State::Stopped;
    main_ = Sound{};
    return;
  }
  // A new id on every start marks a replay of the same clip as a new sound.
  main_ = Sound{NextId(), clip, 0.0, 1.f, false, false};
  state_ = State::Playing;
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  main_ = Sound{};
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
  // Only one-shots present now are held; one started later plays even while the main clip is
  // paused.
  for (Sound& s : oneShots_) s.paused = true;
}

void AudioSource::UnPause() {
  if (state_ == State::Paused) state_ = State::Playing;
  for (Sound& s : oneShots_) s.paused = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale) {
  if (!shot || shot->samples() == 0 || !CanPlay("play a one-shot")) return;
  Register();
  // New shots go to the back, so the front is the oldest.
  if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
  // Negative and NaN scales become 0; there is no upper limit, so 2 doubles the gain.
  float scale = volumeScale == volumeScale ? std::max(volumeScale, 0.f) : 0.f;
  oneShots_.push_back(Sound{NextId(), std::move(shot), 0.0, scale, false, false});
}

bool AudioSource::isPlaying() const {
  return state_ == State::Playing && MainActive();
}

float AudioSource::time() const {
  return MainActive() ? static_cast<float>(main_.position) : 0.f;
}

void AudioSource::SetTime(float seconds) {
  if (!MainActive()) return;
  double length = main_.clip->length();
  // A time at the very end is allowed; the next Advance while playing then stops or wraps the
  // sound.
  double t = seconds == seconds ? std::clamp<double>(seconds, 0.0, length) : 0.0;
  main_.position = t;
}

void AudioSource::CollectSounds(std::vector<Sound>& out) const {
  if (MainActive()) {
    out.push_back(main_);
    // Pause state and loop live on the source, so the copy gets their current values here.
    out.back().paused = state_ == State::Paused;
    out.back().loop = loop;
  }
  out.insert(out.end(), oneShots_.begin(), oneShots_.end());
}

void AudioSource::Advance(double dt) {
  const double step = dt * Speed(pitch);
  // Must come before the position moves, since the length used below belongs to the clip that was
  // started.
  if (state_ != State::Stopped && clip != main_.clip) {
    state_ = State::Stopped;  // another clip was given: the old one no longer plays
    main_ = Sound{};
  }
  if (state_ == State::Playing) {
    const double length = main_.clip->length();
    main_.position += step;
    if (main_.position + kEndEpsilon >= length) {
      if (loop && length > 0) {
        // Keeps the overshoot: 2.3 in a 2 second clip goes on at 0.3. A remainder within the
        // epsilon of the end, such as 1.999995, restarts at 0.
        main_.position = std::fmod(main_.position, length);
        if (main_.position + kEndEpsilon >= length) main_.position = 0;
      } else {
        state_ = State::Stopped;
        main_ = Sound{};
      }
    }
  }
  // One-shots follow the source's current pitch too, but never loop.
  for (Sound& s : oneShots_)
    if (!s.paused) s.position += step;
  std::erase_if(oneShots_,
                [](const Sound& s) { return s.position + kEndEpsilon >= s.clip->length(); });
}

}  // namespace carcity
