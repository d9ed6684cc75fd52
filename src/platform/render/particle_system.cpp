/*
 * Simulates particles on the CPU and turns the living ones into a single world-space mesh for each
 * draw. Update feeds the frame's deltaTime to Simulate, which ages and moves the particles, drops
 * the expired ones and only then calls Emit, so a particle born in one step first moves in the
 * next. AppendDrawItems rebuilds mesh_ from particles_ and gives the frame a pointer to it, not a
 * copy. Play and Stop leave particles_ alone; it empties through age or Clear.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/scene_render.h"

namespace carcity {

CARCITY_METHODS(ParticleSystem, .Add("Play", &ParticleSystem::Play)
                                    .Add("Stop", &ParticleSystem::Stop)
                                    .Add("Clear", &ParticleSystem::Clear))

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::Awake() {
  rng_.InitState(seed);
  HookEffectDrawing(world());
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0;
}

void ParticleSystem::Stop() {
  playing_ = false;
  emitting_ = false;
  emitCarry_ = 0;
}

void ParticleSystem::Clear() {
  particles_.clear();
}

float ParticleSystem::Vary(float v) {
  // With the fraction held to 1 the factor cannot go negative. At 0.2, a value of 5 comes out
  // between 4 and 6.
  float k = std::clamp(randomness, 0.f, 1.f);
  return v * rng_.Range(1.f - k, 1.f + k);
}

Vector3 ParticleSystem::ConeDirection() {
  // The square root spreads directions evenly over the cone's cross-section; a plain uniform
  // number would crowd them round the axis. A draw of 0.25 in a 25 degree cone gives 12.5 degrees.
  float angle = std::clamp(coneAngle, 0.f, 180.f) * Mathf::Deg2Rad * std::sqrt(rng_.value());
  float around = rng_.value() * 2.f * Mathf::PI;
  Vector3 local{std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around),
                std::cos(angle)};
  return transform()->rotation() * local;
}

void ParticleSystem::Emit(int count) {
  Transform* t = transform();
  for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
    Particle p;
    Vector3 local;
    if (shape == Shape::Box)
      local = {rng_.Range(-0.5f, 0.5f) * boxSize.x, rng_.Range(-0.5f, 0.5f) * boxSize.y,
               rng_.Range(-0.5f, 0.5f) * boxSize.z};
    p.position = t->TransformPoint(local);
    p.velocity = ConeDirection() * Vary(startSpeed);
    p.color = startColor;
    p.size = std::max(0.f, Vary(startSize));
    // The floor keeps `age / lifetime` in AppendDrawItems from dividing by zero.
    p.lifetime = std::max(1e-3f, Vary(startLifetime));
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  Vector3 gravity{0, -kGravity * gravityModifier, 0};
  // Held at zero so that a long step stops a particle instead of reversing it: drag 2 keeps 0.8 of
  // the velocity over 0.1 s, but would give -0.2 over 0.6 s.
  float keep = std::max(0.f, 1.f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    float span = dt;
    // A one-shot system emits only for the part of the step inside its duration: at 0.95 of 1 s, a
    // step of 0.1 s counts as 0.05 s.
    if (!loop) span = std::max(0.f, std::min(dt, duration - cycleTime_));
    cycleTime_ += dt;
    if (loop && duration > 0) cycleTime_ = std::fmod(cycleTime_, duration);
    float want = std::max(0.f, rateOverTime) * span + emitCarry_;
    int n = static_cast<int>(want);
    // The fraction carries over, or low rates would never emit: 10 per second at 0.016 s wants
    // 0.16 a step, so the first particle comes on the seventh.
    emitCarry_ = want - static_cast<float>(n);
    Emit(n);
    if (!loop && cycleTime_ >= duration) {
      emitting_ = false;
      emitCarry_ = 0;
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() {
  Simulate(world().time().deltaTime);
}

void ParticleSystem::AppendDrawItems(const Camera* view, FrameData& frame) {
  mesh_.Clear();
  if (!material || particles_.empty()) return;
  Vector3 right = Vector3::right(), up = Vector3::up(), forward = Vector3::forward();
  if (view) {
    right = view->transform()->right();
    up = view->transform()->up();
    forward = view->transform()->forward();
  }
  Vector3 facing = -forward;
  mesh_.positions.reserve(particles_.size() * 4);
  for (const Particle& p : particles_) {
    float life = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    float size = p.size * (1.f + (endSize - 1.f) * life);
    Color c = p.color;
    if (fadeOut > 0) c.a *= std::clamp((1.f - life) / fadeOut, 0.f, 1.f);
    Vector3 a, b;  // half extents across and along the quad
    if (renderMode == RenderMode::Stretched) {
      float speed = p.velocity.magnitude();
      Vector3 axis = speed > 1e-4f ? p.velocity / speed : up;
      Vector3 side = Vector3::Cross(axis, forward).normalized();
      // Motion straight along the view leaves the cross product without a usable direction, so the
      // streak takes the camera's right as its width.
      if (side.sqrMagnitude() < 0.5f) side = right;
      a = side * (size * 0.5f);
      b = axis * ((speed * velocityScale + size) * 0.5f);
    } else {
      a = right * (size * 0.5f);
      b = up * (size * 0.5f);
    }
    uint32_t first = static_cast<uint32_t>(mesh_.positions.size());
    const Vector3 corners[4] = {p.position - a - b, p.position - a + b, p.position + a + b,
                                p.position + a - b};
    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
      mesh_.positions.push_back(corners[k]);
      mesh_.normals.push_back(facing);
      mesh_.uvs.push_back(uvs[k]);
      mesh_.colors.push_back(c);
    }
    AddFacingTriangle(mesh_.indices, mesh_.positions, first, first + 1, first + 2, facing);
    AddFacingTriangle(mesh_.indices, mesh_.positions, first, first + 2, first + 3, facing);
  }
  mesh_.MarkChanged();
  DrawItem item;
  item.mesh = &mesh_;
  item.material = material.get();
  item.model = Matrix4x4::identity();
  item.layer = gameObject()->layer;
  item.sortingOrder = sortingOrder;
  item.castShadows = false;
  frame.items.push_back(item);
}

}  // namespace carcity
