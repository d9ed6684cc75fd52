#pragma once
// The combat sounds, made in code like the game's other sounds: a gunshot for each kind of
// weapon, the reload, the dry click of an empty weapon and the thud of a punch that lands.
#include <cstdint>
#include <memory>

namespace carcity {

class AudioClip;
enum class WeaponFireMode : int32_t;

std::shared_ptr<AudioClip> GunshotSound(WeaponFireMode mode);
std::shared_ptr<AudioClip> ReloadSound();
std::shared_ptr<AudioClip> EmptyClickSound();
std::shared_ptr<AudioClip> PunchImpactSound();

}  // namespace carcity
