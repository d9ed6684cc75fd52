/*
 * Passes button arguments straight on to the world's scene loading, time scale and listener
 * volume, keeping no state of its own.
 */
#include "garage/load_level.h"

#include "platform/audio/audio_listener.h"
#include "platform/core/world.h"

namespace carcity {

CARCITY_METHODS(LoadLevel, .Add("LoadLevelNumber", &LoadLevel::LoadLevelNumber)
                               .Add("PauseGame", &LoadLevel::PauseGame)
                               .Add("AudioRemove", &LoadLevel::AudioRemove)
                               .Add("Restart", &LoadLevel::Restart))

void LoadLevel::LoadLevelNumber(int _index) {
  world().LoadScene(_index);
}

void LoadLevel::PauseGame(int time_scale) {
  world().time().timeScale = static_cast<float>(time_scale);
}

void LoadLevel::AudioRemove(int audio) {
  AudioListener::SetVolume(world(), static_cast<float>(audio));
}

void LoadLevel::Restart() {
  Scene* scene = world().activeScene();
  // Without an active scene there is no build index to load again, so the press does nothing.
  if (!scene) return;
  world().LoadScene(scene->buildIndex());
}

}  // namespace carcity
