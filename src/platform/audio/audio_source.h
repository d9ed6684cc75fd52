#pragma once
// A sound emitter on a scene object. It plays one main clip (Play, Stop, Pause, UnPause; its
// state is isPlaying() and time()) and any number of fire-and-forget one-shots over it, which
// never change isPlaying(). Playback follows the World's audio clock: the AudioSystem moves every
// source on by the frame's unscaled time, so a stepped World plays sounds deterministically.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace carcity {

// A float kept in [0, 1] on every write (NaN becomes 0), so `volume -= step` stops at 0.
class UnitFloat {
 public:
  UnitFloat(float v = 1) : v_(Clamp(v)) {}
  UnitFloat& operator=(float v) {
    v_ = Clamp(v);
    return *this;
  }
  UnitFloat& operator+=(float d) { return *this = v_ + d; }
  UnitFloat& operator-=(float d) { return *this = v_ - d; }
  operator float() const { return v_; }

 private:
  static float Clamp(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
  float v_;
};

class AudioSource : public Component {
  CARCITY_COMPONENT(AudioSource)
 public:
  // One-shots beyond this many on one source replace the oldest.
  static constexpr size_t kMaxOneShots = 16;

  std::shared_ptr<AudioClip> clip;  // the main clip; giving another one stops the current one
  UnitFloat volume = 1;
  float pitch = 1;  // playback speed; 0 or less holds the sound where it is
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` whenever the source is enabled
  bool mute = false;        // keeps playing, silently
  float spatialBlend = 0;   // 0 = 2D .. 1 = 3D; every source is heard as 2D for now

  // Starts `clip` from its beginning (also when it was playing or paused). Nothing happens
  // without a clip or with an empty one; a disabled source logs one line.
  void Play();
  // Stops the main clip (back to time 0) and every one-shot.
  void Stop();
  // Holds the main clip and the one-shots playing now; UnPause goes on from there.
  void Pause();
  void UnPause();
  // Plays `shot` once over whatever plays, at volume × volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale = 1);

  // The main clip is playing (not paused, not finished, still the clip that was started).
  bool isPlaying() const;
  // Position in the main clip in seconds; 0 when stopped.
  float time() const;
  // Moves a playing or paused main clip to `seconds` (clamped into the clip).
  void SetTime(float seconds);
  size_t oneShotCount() const { return oneShots_.size(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~AudioSource() override;

  // What the audio system reads: one sound being played (main clip or one-shot).
  struct Sound {
    uint64_t id = 0;  // new for every start, so the output can tell a restart from a sound going on
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // seconds into the clip
    float volumeScale = 1;
    bool paused = false;
    bool loop = false;
  };
  // The main sound while it plays or is paused, then the one-shots.
  void CollectSounds(std::vector<Sound>& out) const;
  // Moves every sound on by `dt` seconds of audio clock.
  void Advance(double dt);

 private:
  enum class State { Stopped, Playing, Paused };
  // The main clip was started or paused and is still the one in `clip`.
  bool MainActive() const { return state_ != State::Stopped && clip == main_.clip; }
  bool CanPlay(const char* what);
  void Register();
  void Unregister();
  uint64_t NextId();

  State state_ = State::Stopped;
  Sound main_;
  std::vector<Sound> oneShots_;
  bool registered_ = false;
};

}  // namespace carcity
