/*
 * Plays the submitted sounds through OpenAL. Each Submit carries the full list for the frame:
 * voices whose sound id is absent are released, known ids are brought into line, and new ids take
 * a free voice. The positions in the list lead and the device follows, so a sound that found no
 * voice can join later at the right place. Clips are uploaded once and their buffers shared
 * between voices until the clip is gone. When no device opens, or it is lost, the context is null
 * and Submit does nothing.
 */
#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace carcity {

// A voice with a nonzero soundId has an entry in `bySound` leading to its index, and Start and
// Release change both together. A busy voice also owns its clip, which keeps the clip's buffer
// from being purged under it.
struct OpenAlAudioBackend::Impl {
  struct Buffer {
    // Weak, so the cache does not keep clips alive and can tell a dead clip from a new one at the
    // same address.
    std::weak_ptr<AudioClip> clip;
    ALuint id = 0;  // 0: the upload failed; not tried again for this clip
  };
  struct Voice {
    ALuint source = 0;
    uint64_t soundId = 0;  // 0: free
    std::shared_ptr<AudioClip> clip;
    // Apply never sends -1, so the first Apply after a start sets all three values on the device.
    float gain = -1;
    float pitch = -1;
    int loop = -1;
    bool seen = false;
  };

  Impl(Log& l, OpenAlOptions o) : log(l), options(std::move(o)) {
    options.maxVoices = std::clamp(options.maxVoices, 1, 256);
    options.resyncSeconds = std::max(options.resyncSeconds, 0.02f);
  }

  // Held by reference, so the log must outlive the backend.
  Log& log;
  OpenAlOptions options;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool canCheckConnected = false;
  std::string deviceName;
  std::unordered_map<const AudioClip*, Buffer> buffers;
  std::vector<Voice> voices;  // reserved up front: never reallocates
  // Sound id to index in `voices`. Indices stay valid because voices are only appended until Close
  // clears both.
  std::unordered_map<uint64_t, size_t> bySound;

  void Open();
  void Close();
  bool MakeCurrent() const {
    // AL calls act on whichever context is current, so this must succeed before any of them. It is
    // false when there is no context.
    return context && (alcGetCurrentContext() == context || alcMakeContextCurrent(context));
  }
  void GoSilent(const std::string& why) {
    Close();
    log.Write("Audio: " + why + "; sound is off");
  }
  ALuint BufferFor(const std::shared_ptr<AudioClip>& clip);
  int FreeVoice();
  bool Start(size_t index, const SoundOutput& sound);
  void Update(Voice& v, const SoundOutput& sound);
  void Apply(Voice& v, const SoundOutput& sound);
  void Release(Voice& v);
  void PurgeBuffers();
};

namespace {

// Where in its clip a sound is, as a valid device offset.
float ClipOffset(const SoundOutput& s) {
  const double length = s.clip->length();
  double pos = s.position;
  // A looping 2 s clip at position 5 is at 1 s. A clip that does not loop stops at its last frame,
  // since OpenAL refuses an offset past the end.
  if (s.loop && length > 0) pos = std::fmod(pos, length);
  const double last = std::max(0.0, length - 1.0 / s.clip->frequency);
  return static_cast<float>(std::clamp(pos, 0.0, last));
}

// Interleaved 16-bit samples in a layout the device takes: mono and stereo as they are, more
// channels mixed down to mono.
std::vector<int16_t> DevicePcm(const AudioClip& clip, ALenum& format) {
  if (clip.channels <= 2) {
    format = clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    return clip.ToPcm16();
  }
  format = AL_FORMAT_MONO16;
  const int frames = clip.samples();
  std::vector<int16_t> out(static_cast<size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    float sum = 0;
    for (int c = 0; c < clip.channels; ++c)
      sum += clip.data[static_cast<size_t>(f) * clip.channels + c];
    // The average, not the sum, so channels within range stay within range.
    out[f] = FloatToPcm16(sum / static_cast<float>(clip.channels));
  }
  return out;
}

// While it lives, what the sound libraries write to standard error goes nowhere: on a machine
// without a sound card ALSA and OpenAL print many lines of their own, where the game's log says
// it in one.
class QuietStderr {
 public:
  QuietStderr() {
    // Flushed before the swap so that text already written still reaches the real standard error;
    // the destructor flushes before swapping back so that text from the quiet time does not.
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    // Without a saved descriptor nothing was redirected, so there is nothing to restore.
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

void OpenAlAudioBackend::Impl::Open() {
  // A null name asks OpenAL for its default device.
  const char* wanted = options.deviceName.empty() ? nullptr : options.deviceName.c_str();
  const std::string label = wanted ? "'" + options.deviceName + "'" : "the default device";
  {
    // The inner scope gives standard error back before anything below is logged.
    QuietStderr quiet;
    device = alcOpenDevice(wanted);
    if (device) context = alcCreateContext(device, nullptr);
  }
  if (!device) {
    log.Write("sound is off: no output device (" + label + ")");
    return;
  }
  // Every failure leaves both context and device null, which the rest of the class reads as
  // silent.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    context = nullptr;
    alcCloseDevice(device);
    device = nullptr;
    log.Write("Audio: the output device (" + label + ") could not be started; sound is off");
    return;
  }
  canCheckConnected = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
  if (const ALCchar* n = alcGetString(device, ALC_DEVICE_SPECIFIER)) deviceName = n;
  alDistanceModel(AL_NONE);  // every sound is 2D for now
  voices.reserve(static_cast<size_t>(options.maxVoices));
  log.Write("Audio: playing through " + deviceName);
}

void OpenAlAudioBackend::Impl::Close() {
  // Makes a second call harmless: after GoSilent the destructor still calls Close.
  if (!context) return;
  MakeCurrent();
  // Sources go before buffers, because OpenAL will not delete a buffer attached to a source. The
  // context is then released before it is destroyed, and the device is closed last.
  for (Voice& v : voices) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
  }
  voices.clear();
  bySound.clear();
  for (auto& [clip, b] : buffers)
    if (b.id) alDeleteBuffers(1, &b.id);
  buffers.clear();
  if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  context = nullptr;
  alcCloseDevice(device);
  device = nullptr;
}

ALuint OpenAlAudioBackend::Impl::BufferFor(const std::shared_ptr<AudioClip>& clip) {
  auto it = buffers.find(clip.get());
  if (it != buffers.end()) {
    // The key is only an address, so the entry counts just when its clip is still this one. A
    // failed upload returns its 0 here and is not tried again.
    if (it->second.clip.lock() == clip) return it->second.id;
    // A clip that is gone left this entry; no voice can still hold its buffer.
    if (it->second.id) alDeleteBuffers(1, &it->second.id);
    buffers.erase(it);
  }
  ALenum format = AL_FORMAT_MONO16;
  clip->EnsureRendered();
  std::vector<int16_t> pcm = DevicePcm(*clip, format);
  // Clears any older error, so the checks below speak only of these calls.
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  if (alGetError() == AL_NO_ERROR) {
    alBufferData(id, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->frequency);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      id = 0;
    }
  } else {
    id = 0;
  }
  if (!id) log.Write("Audio: clip '" + clip->name + "' could not be loaded into the device");
  // Stored even when the upload failed, which also limits the log line to one per living clip.
  buffers[clip.get()] = Buffer{clip, id};
  return id;
}

int OpenAlAudioBackend::Impl::FreeVoice() {
  // Sources are reused first and made only when all are busy, up to maxVoices; -1 means none is to
  // be had.
  for (size_t i = 0; i < voices.size(); ++i)
    if (!voices[i].soundId) return static_cast<int>(i);
  if (static_cast<int>(voices.size()) >= options.maxVoices) return -1;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    options.maxVoices = static_cast<int>(voices.size());  // the device has no more
    return -1;
  }
  // Relative to the listener at distance zero, so the sound stays put wherever the listener is.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
  voices.emplace_back().source = source;
  return static_cast<int>(voices.size() - 1);
}

void OpenAlAudioBackend::Impl::Apply(Voice& v, const SoundOutput& s) {
  const float gain = std::clamp(s.gain, 0.f, 1.f);
  const float pitch = std::max(s.pitch, 1e-4f);  // the device takes no 0; this is as good as held
  const int loop = s.loop ? 1 : 0;
  // Only values that differ from the last ones sent go to the device.
  if (gain != v.gain) alSourcef(v.source, AL_GAIN, v.gain = gain);
  if (pitch != v.pitch) alSourcef(v.source, AL_PITCH, v.pitch = pitch);
  if (loop != v.loop) alSourcei(v.source, AL_LOOPING, (v.loop = loop) ? AL_TRUE : AL_FALSE);
}

bool OpenAlAudioBackend::Impl::Start(size_t index, const SoundOutput& s) {
  ALuint buffer = BufferFor(s.clip);
  if (!buffer) return false;
  Voice& v = voices[index];
  alGetError();
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  v.soundId = s.id;
  v.clip = s.clip;
  v.gain = v.pitch = -1;
  v.loop = -1;
  // Registered before the error check, so that Release can undo everything if a call failed.
  bySound[s.id] = index;
  Apply(v, s);
  // The offset is set before playing, so a sound that starts late is heard from its present
  // position. A paused sound is set up but left for Update to start.
  alSourcef(v.source, AL_SEC_OFFSET, ClipOffset(s));
  if (!s.paused) alSourcePlay(v.source);
  if (alGetError() != AL_NO_ERROR) {
    Release(v);
    return false;
  }
  return true;
}

void OpenAlAudioBackend::Impl::Update(Voice& v, const SoundOutput& s) {
  Apply(v, s);
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  // The offset is left alone during a pause and set from the clock on resuming.
  if (s.paused) {
    if (state == AL_PLAYING) alSourcePause(v.source);
    return;
  }
  const float want = ClipOffset(s);
  // A stopped voice is started again only if more than resyncSeconds of the clip remain. Less than
  // that passes as finished, and the voice is freed once the sound leaves the list.
  const double length = s.clip->length();
  if (state == AL_PLAYING) {
    ALfloat at = 0;
    alGetSourcef(v.source, AL_SEC_OFFSET, &at);
    double drift = at - want;
    // Takes the short way round the loop: in a 10 s loop with the device at 0.1 and the clock at
    // 9.95, the drift is 0.15 s and not -9.85. Without this each pass over the seam could force a
    // seek.
    if (s.loop && length > 0) drift = std::remainder(drift, length);
    // Small drift is tolerated, since each seek is a jump that may be heard.
    if (std::fabs(drift) > options.resyncSeconds) alSourcef(v.source, AL_SEC_OFFSET, want);
  } else if (state == AL_PAUSED || state == AL_INITIAL) {
    alSourcef(v.source, AL_SEC_OFFSET, want);
    alSourcePlay(v.source);
  } else if (length - want > options.resyncSeconds) {
    // The device ran ahead of the clock and finished early: play the part the clock has left.
    alSourcef(v.source, AL_SEC_OFFSET, want);
    alSourcePlay(v.source);
  }
}

void OpenAlAudioBackend::Impl::Release(Voice& v) {
  alSourceStop(v.source);
  // Detaching lets the buffer be deleted later; the source itself is kept for the next sound.
  alSourcei(v.source, AL_BUFFER, 0);
  // Must come before soundId is cleared, as that is the key.
  bySound.erase(v.soundId);
  v.soundId = 0;
  v.clip.reset();
}

void OpenAlAudioBackend::Impl::PurgeBuffers() {
  for (auto it = buffers.begin(); it != buffers.end();) {
    // An expired clip has no voice left, since busy voices own theirs, so its buffer is attached
    // to nothing.
    if (it->second.clip.expired()) {
      if (it->second.id) alDeleteBuffers(1, &it->second.id);
      it = buffers.erase(it);
    } else {
      ++it;
    }
  }
}

OpenAlAudioBackend::OpenAlAudioBackend(Log& log, OpenAlOptions options)
    : impl_(std::make_unique<Impl>(log, std::move(options))) {
  // A failed open does not throw; the object stays usable and silent.
  impl_->Open();
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
  impl_->Close();
}

bool OpenAlAudioBackend::hasDevice() const {
  return impl_->context != nullptr;
}

std::string OpenAlAudioBackend::deviceName() const {
  // Empty until a device opens, and kept after that device is lost.
  return impl_->deviceName;
}

void OpenAlAudioBackend::Submit(std::span<const SoundOutput> sounds) {
  Impl& d = *impl_;
  if (!d.MakeCurrent()) return;
  if (d.canCheckConnected) {
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(d.device, ALC_CONNECTED, 1, &connected);
    if (!connected) {
      // This closes the context, so later Submits return at the first check and the loss is logged
      // once.
      d.GoSilent("the output device was lost");
      return;
    }
  }
  alGetError();
  // Voices whose sounds are gone are freed first, so new sounds can take them this frame.
  for (auto& v : d.voices) v.seen = false;
  for (const SoundOutput& s : sounds)
    if (auto it = d.bySound.find(s.id); it != d.bySound.end()) d.voices[it->second].seen = true;
  for (auto& v : d.voices)
    if (v.soundId && !v.seen) d.Release(v);
  for (const SoundOutput& s : sounds) {
    if (auto it = d.bySound.find(s.id); it != d.bySound.end()) {
      d.Update(d.voices[it->second], s);
      continue;
    }
    if (!s.clip || s.clip->samples() == 0) continue;
    int index = d.FreeVoice();
    if (index < 0) continue;  // all voices busy: this sound goes unheard for now
    // A sound that fails to start has no entry in `bySound`, so the next Submit that lists it
    // tries again.
    d.Start(static_cast<size_t>(index), s);
  }
  d.PurgeBuffers();
}

std::optional<OpenAlAudioBackend::VoiceReport> OpenAlAudioBackend::Inspect(uint64_t soundId) const {
  const Impl& d = *impl_;
  auto it = d.bySound.find(soundId);
  // Empty for a sound without a voice as well as for a silent backend.
  if (it == d.bySound.end() || !d.MakeCurrent()) return std::nullopt;
  const ALuint src = d.voices[it->second].source;
  VoiceReport r;
  ALint state = 0, looping = 0;
  alGetSourcei(src, AL_SOURCE_STATE, &state);
  alGetSourcei(src, AL_LOOPING, &looping);
  // Read back from the device, not from the voice's remembered values.
  alGetSourcef(src, AL_GAIN, &r.gain);
  alGetSourcef(src, AL_PITCH, &r.pitch);
  alGetSourcef(src, AL_SEC_OFFSET, &r.offset);
  r.playing = state == AL_PLAYING;
  r.paused = state == AL_PAUSED;
  r.looping = looping == AL_TRUE;
  return r;
}

int OpenAlAudioBackend::voicesInUse() const {
  int n = 0;
  // Counts voices with a sound; idle sources kept for reuse are left out.
  for (const auto& v : impl_->voices) n += v.soundId != 0;
  return n;
}

int OpenAlAudioBackend::bufferCount() const {
  // Includes entries whose upload failed.
  return static_cast<int>(impl_->buffers.size());
}

}  // namespace carcity
