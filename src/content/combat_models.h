#pragma once
// Our own combat and vehicle models for the kit: the weapon rack (pistol, rifle with a scope,
// shotgun) and its pick-ups, bullets and their effects, ammo boxes, breakable crates and barrels
// with their broken copies, a kit car and a kit motorcycle.
#include "platform/math/quaternion.h"

namespace carcity {

class GameObject;
class ThirdPersonController;
class Vehicle;
class World;

// Switch ids of the rack.
inline constexpr int kPistolId = 0, kRifleId = 1, kShotgunId = 2;

// Registers the templates shots and breakables create by name ("Bullet", "MuzzleFlash",
// "BulletImpact", "BulletHole", "BulletCasing", "PunchHit", "CrateBroken", "BarrelBroken").
void RegisterCombatTemplates(World& world);
// Gives the character its weapon pivot with hold positions and the rack (all locked, hidden).
void BuildWeaponRack(World& world, ThirdPersonController* character);
GameObject* BuildWeaponPickup(World& world, int switchId, Vector3 position, int rounds = 30);
GameObject* BuildAmmoBox(World& world, Vector3 position, int switchId = -1, int count = 32);
GameObject* BuildCrate(World& world, Vector3 position);
GameObject* BuildBarrel(World& world, Vector3 position);
Vehicle* BuildKitCar(World& world, Vector3 position, Quaternion rotation = Quaternion::identity());
Vehicle* BuildKitMotorcycle(World& world, Vector3 position,
                            Quaternion rotation = Quaternion::identity());

}  // namespace carcity
