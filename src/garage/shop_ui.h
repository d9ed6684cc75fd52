#pragma once
// Small steps the garage shops share: playing a clip on the shop's audio source, writing a label,
// showing or hiding an object. Each skips quietly when the scene left the reference unset.
#include <memory>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace carcity::shop {

// Sets the source's clip and plays it from the start, replacing what the source played.
inline void PlayClip(const Ref<AudioSource>& source, const std::shared_ptr<AudioClip>& clip) {
  if (!source) return;
  source->clip = clip;
  source->Play();
}

inline void SetLabel(const Ref<Text>& label, const std::string& text) {
  if (label) label->SetText(text);
}

inline void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// The next index of a list of `count` entries, wrapping from the last to 0.
inline int WrapNext(int i, int count) {
  return i + 1 >= count ? 0 : i + 1;
}
// The previous index, wrapping from 0 (or below) to the last.
inline int WrapPrevious(int i, int count) {
  return i - 1 < 0 ? count - 1 : i - 1;
}

}  // namespace carcity::shop
