#pragma once
// Small scene controls for buttons: load a scene by build index, set the time scale (0 pauses,
// 1 resumes), set the global volume (0 mutes, 1 restores), load the active scene again.
#include "platform/core/component.h"

namespace carcity {

class LoadLevel : public Component {
  CARCITY_COMPONENT(LoadLevel)

 public:
  void LoadLevelNumber(int _index);
  void PauseGame(int time_scale);
  void AudioRemove(int audio);
  void Restart();
};

}  // namespace carcity
