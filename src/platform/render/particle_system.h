#pragma once
// Particles simulated on the CPU: spray, smoke, rain. The system emits from its object (a point
// or anywhere inside a box around it) along the object's forward (+Z) axis, spread inside a cone;
// particles move in world space under gravity and drag, shrink or grow, fade out at the end of
// their life, and are drawn each frame as one mesh of quads facing the main camera (or streaks
// stretched along their velocity, as rain). Randomness comes from the system's own seed, so a
// system behaves the same every run and does not disturb the World's random numbers.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/render/effect_drawing.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace carcity {

class ParticleSystem : public Component, public EffectDrawer {
  CARCITY_COMPONENT(ParticleSystem)
 public:
  enum class Shape { Cone, Box };
  enum class RenderMode { Billboard, Stretched };
  struct Particle {
    Vector3 position, velocity;
    Color color;
    float size = 0, age = 0, lifetime = 1;
  };

  // Main settings.
  bool loop = true;
  float duration = 1.f;  // seconds of emission per cycle; a non-looping system stops after one
  bool playOnAwake = false;
  float startLifetime = 1.f;
  float startSpeed = 5.f;
  float startSize = 0.1f;
  Color startColor = Color::white();
  float randomness = 0.2f;      // lifetime, speed and size vary by up to this fraction
  float gravityModifier = 0.f;  // multiples of 9.81 m/s² pulling down
  float drag = 0.f;             // fraction of the velocity lost per second
  int maxParticles = 1000;
  // Emission: particles per second while emitting.
  float rateOverTime = 10.f;
  // Shape.
  Shape shape = Shape::Cone;
  float coneAngle = 25.f;    // degrees off the forward axis, at most
  Vector3 boxSize{1, 1, 1};  // Box: the local volume particles start in
  // Look.
  RenderMode renderMode = RenderMode::Billboard;
  float velocityScale = 0.05f;  // Stretched: seconds of travel one streak shows
  float endSize = 1.f;          // size at the end of life, as a multiple of the start size
  float fadeOut = 0.3f;         // last fraction of the life over which a particle fades to clear
  std::shared_ptr<Material> material;  // tinted per particle through vertex colours
  int sortingOrder = 0;
  uint32_t seed = 1;

  // Starts (or restarts) emitting; the cycle starts over.
  void Play();
  // Stops emitting; particles in the air live out their lives.
  void Stop();
  // Removes every particle at once.
  void Clear();
  // Emits `count` particles now, playing or not (at most maxParticles alive).
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Moves the system on by `dt` seconds (Update does it with the frame's time).
  void Simulate(float dt);

  void Awake() override;
  void Update() override;
  void LateUpdate() override { HookEffectDrawing(world()); }
  void AppendDrawItems(const Camera* view, FrameData& frame) override;
  // The mesh of the last draw.
  const Mesh& mesh() const { return mesh_; }

 private:
  float Vary(float v);
  Vector3 ConeDirection();

  Random rng_;
  bool playing_ = false, emitting_ = false;
  float cycleTime_ = 0, emitCarry_ = 0;
  std::vector<Particle> particles_;
  Mesh mesh_;
};

}  // namespace carcity
