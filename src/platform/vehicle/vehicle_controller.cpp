/*
 * Drives a car from five inputs: throttle, brake, steering, handbrake and boost. Each fixed step
 * may read the player's input and then runs Drive, which picks a gear, works out engine speed and
 * torque, and writes motor, brake and steering values to the wheel colliders for the physics to
 * act on. Each rendered frame then turns the resulting engine state into sound, flames and
 * messages. The two sides meet in the public state fields and in flameTimer_, which Drive and
 * Shift set and UpdateFlames counts down. Awake must have found the body, and Start builds the
 * sound and flame objects.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/texture.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_camera_rig.h"
#include "platform/vehicle/engine_sound.h"
#include "platform/vehicle/vehicle_wheel.h"

namespace carcity {

// Callable by name, for instance from a UI control's persistent call.
CARCITY_METHODS(VehicleController, .Add("StartEngine", &VehicleController::StartEngine)
                                       .Add("KillEngine", &VehicleController::KillEngine))

CARCITY_FIELDS(VehicleController,
               .Add("maxspeed", &VehicleController::maxspeed)
                   .Add("maxEngineTorque", &VehicleController::maxEngineTorque)
                   .Add("brakeTorque", &VehicleController::brakeTorque)
                   .Add("steerAngle", &VehicleController::steerAngle)
                   .Add("useNOS", &VehicleController::useNOS)
                   .Add("useRevLimiter", &VehicleController::useRevLimiter)
                   .Add("useTurbo", &VehicleController::useTurbo)
                   .Add("useExhaustFlame", &VehicleController::useExhaustFlame)
                   .Add("minEngineSoundPitch", &VehicleController::minEngineSoundPitch)
                   .Add("maxEngineSoundPitch", &VehicleController::maxEngineSoundPitch)
                   .Add("minEngineSoundVolume", &VehicleController::minEngineSoundVolume)
                   .Add("maxEngineSoundVolume", &VehicleController::maxEngineSoundVolume)
                   .Add("canControl", &VehicleController::canControl)
                   .Add("externalController", &VehicleController::externalController)
                   .Add("throttleInput", &VehicleController::throttleInput)
                   .Add("brakeInput", &VehicleController::brakeInput)
                   .Add("steerInput", &VehicleController::steerInput)
                   .Add("handbrakeInput", &VehicleController::handbrakeInput)
                   .Add("boostInput", &VehicleController::boostInput)
                   .Add("speed", &VehicleController::speed)
                   .Add("engineRPM", &VehicleController::engineRPM)
                   .Add("currentGear", &VehicleController::currentGear)
                   .Add("engineRunning", &VehicleController::engineRunning)
                   .Add("nitrousLeft", &VehicleController::nitrousLeft)
                   .Add("turboSpool", &VehicleController::turboSpool)
                   .Add("revLimiterActive", &VehicleController::revLimiterActive)
                   .Add("flameActive", &VehicleController::flameActive)
                   .Add("infoLabel", &VehicleController::infoLabel)
                   .Add("engineSoundPitch",
                        [](const VehicleController& c) { return c.engineSoundPitch(); }))

namespace {

constexpr float kDrivetrainEfficiency = 0.85f;
constexpr float kReferenceSpeed = 180.f;  // km/h at which maxEngineTorque is taken as it stands
// Share of the rev limit that a fully pressed pedal holds while pulling away.
constexpr float kLaunchRpmFraction = 0.35f;

float Torque01(float x) {
  // A broad curve: half torque off idle, the top at 65 % of the limit, 85 % at the limit, then
  // nothing within another 10 % of over-revving.
  float t = 1 - 0.5f * ((x - 0.65f) / 0.65f) * ((x - 0.65f) / 0.65f);
  // Over-revving by 5 % leaves half of the curve's value. At 10 % nothing is left, which is also
  // the highest engine speed that Drive aims for.
  if (x > 1) t *= std::max(0.f, 1 - (x - 1) / 0.1f);
  return std::max(t, 0.f);
}

// Lets ReadPlayerInput treat an axis or button that is not set up as released instead of asking
// for it.
bool HasAxis(const Input& in, std::string_view name) {
  for (const InputAxis& a : in.axes())
    if (a.name == name) return true;
  return false;
}

std::shared_ptr<Texture2D> SoftDot() {
  auto t = std::make_shared<Texture2D>(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Pixel centres are mapped to -1..1 around the middle of the texture. Squaring the falloff
      // softens the edge: halfway out the alpha is 0.25, and the corners are fully clear.
      float dx = (x + 0.5f) / 8 - 1, dy = (y + 0.5f) / 8 - 1;
      float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
      t->SetPixel(x, y, Color{1, 1, 1, a * a});
    }
  return t;
}

}  // namespace

Rigidbody* VehicleController::body() const {
  return body_.get();
}

std::vector<VehicleWheel*> VehicleController::wheels() const {
  // The order is fixed, front before rear and left before right, and entries can be null, so
  // callers check each one.
  return {FrontLeftWheel.get(), FrontRightWheel.get(), RearLeftWheel.get(), RearRightWheel.get()};
}

float VehicleController::EngineTorqueAt(float rpm) const {
  // A maxspeed of 360 doubles the torque and one of 90 halves it. FinalDrive shrinks by the same
  // factor as maxspeed grows, so the pull at the wheels stays the same for fast and slow cars.
  float strength = std::max(maxspeed, 1.f) / kReferenceSpeed;
  return std::max(maxEngineTorque, 0.f) * strength * Torque01(rpm / std::max(maxEngineRPM, 1.f));
}

float VehicleController::FinalDrive() const {
  // The top gear reaches maxspeed at the rev limit.
  float r = 0.35f;
  for (VehicleWheel* w : wheels())
    if (w && w->collider()) {
      r = w->collider()->radius;
      break;
    }
  float top = gearRatios.empty() ? 1.f : gearRatios.back();
  // Example: 180 km/h is 50 m/s, or about 143 rad/s on a 0.35 m wheel. An engine limit of 7000 rpm
  // is about 733 rad/s, so with a top gear of 1.0 the final drive is about 5.13.
  float wheelRadS = std::max(maxspeed, 1.f) / 3.6f / r;
  float engineRadS = maxEngineRPM * 2 * Mathf::PI / 60;
  return engineRadS / (wheelRadS * std::max(top, 0.01f));
}

float VehicleController::GearTopSpeed(int gear) const {
  // Gears count from 1, so reverse and gears past the last give 0. With a first gear of 3.0 and a
  // last of 1.0, first gear tops out at a third of maxspeed.
  if (gearRatios.empty() || gear < 1 || gear > static_cast<int>(gearRatios.size())) return 0;
  return maxspeed * gearRatios.back() / gearRatios[gear - 1];
}

float VehicleController::engineSoundPitch() const {
  // Position between idle and limit, held to 0..1. The lower bound on the divisor covers an idle
  // speed set equal to the limit.
  float x =
      std::clamp((engineRPM - minEngineRPM) / std::max(maxEngineRPM - minEngineRPM, 1.f), 0.f, 1.f);
  return minEngineSoundPitch + (maxEngineSoundPitch - minEngineSoundPitch) * x;
}

void VehicleController::StartEngine() {
  // A second call must not reset the revs or restart the loop. Before Start there is no source
  // yet; Start plays the loop itself if the engine is already running.
  if (engineRunning) return;
  engineRunning = true;
  engineRPM = minEngineRPM;
  if (AudioSource* s = engineSource_.get()) s->Play();
}

void VehicleController::KillEngine() {
  // The revs are left alone here; Drive winds them down at 3000 rpm per second.
  engineRunning = false;
  if (AudioSource* s = engineSource_.get()) s->Stop();
}

void VehicleController::ShowInfo(const std::string& text, float seconds) {
  infoLabel = text;
  // Update clears the text only when a positive time runs out, so zero or less leaves the message
  // up until another replaces it.
  infoTimer_ = std::max(seconds, 0.f);
  if (Text* t = infoText.get()) t->SetText(text);
}

void VehicleController::Awake() {
  body_ = gameObject()->GetComponent<Rigidbody>();
  // Only a body added here gets this mass; one already on the object keeps its own.
  if (!body_) {
    auto* rb = gameObject()->AddComponent<Rigidbody>();
    rb->mass = 1200;
    body_ = rb;
  }
}

void VehicleController::Start() {
  if (Rigidbody* rb = body_.get()) {
    rb->centerOfMass = centerOfMassOffset;
    rb->angularDrag = std::max(rb->angularDrag, 0.1f);
  }
  engineRPM = engineRunning ? minEngineRPM : 0;
  nitrousLeft = useNOS ? nitrousCapacity : 0;
  currentGear = 1;

  // The engine's voice on an object of its own, so the car's other sources stay free.
  GameObject* voice = world().CreateGameObject("EngineSound", transform());
  auto* src = voice->AddComponent<AudioSource>();
  src->clip = engine_sound::MakeEngineLoop();
  src->loop = true;
  // Off, so that the loop is heard only when the engine runs: through the check below or through
  // StartEngine.
  src->playOnAwake = false;
  src->volume = minEngineSoundVolume;
  src->pitch = minEngineSoundPitch;
  engineSource_ = src;
  if (engineRunning) src->Play();

  // Exhaust flames: additive orange puffs from the exhaust (or the car's back).
  GameObject* fx = world().CreateGameObject("ExhaustFlame", transform());
  if (Transform* ex = exhaustPoint.get()) {
    fx->transform()->SetPosition(ex->position());
    fx->transform()->SetRotation(ex->rotation());
  } else {
    fx->transform()->SetLocalPosition({0, 0.35f, -2.1f});
    // Half a turn about the vertical axis, so the flames face away from the back of the car.
    fx->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0));
  }
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->loop = true;
  // No steady emission: the particles come from the Emit calls in UpdateFlames.
  ps->rateOverTime = 0;
  ps->startLifetime = 0.12f;
  ps->startSpeed = 4;
  ps->startSize = 0.22f;
  ps->endSize = 0.3f;
  ps->coneAngle = 8;
  ps->startColor = Color{1.f, 0.55f, 0.15f, 1};
  ps->maxParticles = 64;
  auto mat = std::make_shared<Material>("Additive");
  mat->name = "ExhaustFlameMaterial";
  mat->SetMainTexture(SoftDot());
  mat->cull = CullMode::Off;
  ps->material = mat;
  ps->Play();
  flames_ = ps;

  if (CarCameraRig* cam = carCamera.get()) cam->Follow(*this);
  // Remembered so that Update calls Follow again only for a different rig.
  followed_ = carCamera.get();
}

void VehicleController::ReadPlayerInput() {
  Input* in = world().service<Input>();
  if (!in) return;
  float v = HasAxis(*in, "Vertical") ? in->GetAxis("Vertical") : 0.f;
  float h = HasAxis(*in, "Horizontal") ? in->GetAxis("Horizontal") : 0.f;
  // One axis serves both pedals: 0.6 means throttle 0.6 and no brake, -0.6 the reverse, so the
  // player never presses both at once.
  throttleInput = std::clamp(v, 0.f, 1.f);
  brakeInput = std::clamp(-v, 0.f, 1.f);
  steerInput = std::clamp(h, -1.f, 1.f);
  handbrakeInput =
      in->GetKey(KeyCode::Space) || (HasAxis(*in, "Handbrake") && in->GetButton("Handbrake"));
  boostInput = in->GetKey(KeyCode::LeftShift) || (HasAxis(*in, "Nitro") && in->GetButton("Nitro"));
}

float VehicleController::DrivenWheelSpin() const {
  float sum = 0;
  int n = 0;
  auto add = [&](VehicleWheel* w) {
    if (w && w->wheelCollider) {
      sum += w->wheelCollider->angularVelocity();
      ++n;
    }
  };
  // All-wheel drive passes both tests and averages all four wheels. Wheels without a collider are
  // left out of the mean.
  if (driveType != DriveType::FrontWheel) {
    add(RearLeftWheel.get());
    add(RearRightWheel.get());
  }
  if (driveType != DriveType::RearWheel) {
    add(FrontLeftWheel.get());
    add(FrontRightWheel.get());
  }
  return n ? sum / n : 0.f;
}

void VehicleController::Shift(float dt, float forwardSpeed, float groundRpm) {
  // While the timer runs no new gear is chosen, and Drive keeps the clutch open. At most one gear
  // changes per call.
  if (shiftTimer_ > 0) {
    shiftTimer_ -= dt;
    return;
  }
  // Into reverse from (almost) standing with the brake held and no throttle; back out with
  // throttle.
  if (currentGear > 0 && brakeInput > 0.1f && throttleInput < 0.1f && forwardSpeed < 0.5f) {
    currentGear = -1;
    return;
  }
  if (currentGear < 0) {
    if (throttleInput > 0.1f && forwardSpeed > -0.5f) currentGear = 1;
    return;
  }
  int gears = static_cast<int>(gearRatios.size());
  // Shifts follow the road speed, not spinning wheels; but an engine spun up to its limit gains
  // nothing more in this gear (and the rev limiter would cut the drive), so it shifts up too.
  bool atLimit = engineRPM >= 0.97f * maxEngineRPM && groundRpm > 0.6f * maxEngineRPM;
  // The wide gap between the two thresholds stops hunting. With a 7000 rpm limit it shifts up
  // above 6300 and down below 2940; going from a ratio of 3.0 to 2.0 at 6300 lands at 4200, well
  // clear of a downshift.
  if (currentGear < gears && (groundRpm > 0.9f * maxEngineRPM || atLimit) &&
      throttleInput > 0.05f) {
    ++currentGear;
    shiftTimer_ = shiftTime;
    if (useExhaustFlame) flameTimer_ = 0.15f;
  } else if (currentGear > 1 && groundRpm < 0.42f * maxEngineRPM) {
    --currentGear;
    shiftTimer_ = shiftTime * 0.5f;
  }
}

void VehicleController::FixedUpdate() {
  // If this is skipped, Drive still runs on whatever the input fields hold, which is how another
  // controller steers the car.
  if (canControl && !externalController) ReadPlayerInput();
  Drive(world().time().fixedDeltaTime);
}

void VehicleController::Drive(float dt) {
  Rigidbody* rb = body_.get();
  // A step of zero length is refused because the differential lock below divides by dt.
  if (!rb || dt <= 0) return;
  Transform* t = transform();
  Vector3 vel = rb->velocity();
  float forwardSpeed = Vector3::Dot(vel, t->forward());
  speed = forwardSpeed * 3.6f;

  // Inputs come from AI and the network too: anything not a number counts as released.
  auto sane = [](float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.f;
  };
  // Written back to the fields, so Shift and UpdateSound also see the cleaned values.
  throttleInput = sane(throttleInput, 0.f, 1.f);
  brakeInput = sane(brakeInput, 0.f, 1.f);
  steerInput = sane(steerInput, -1.f, 1.f);

  auto ratioOf = [&](int gear) {
    // Reverse has its own ratio; the direction is applied later by negating the wheel torque.
    if (gear < 0) return reverseRatio;
    if (gearRatios.empty()) return 1.f;
    return gearRatios[std::clamp(gear, 1, static_cast<int>(gearRatios.size())) - 1];
  };
  float radius = 0.35f;
  for (VehicleWheel* w : wheels())
    if (w && w->collider()) {
      radius = w->collider()->radius;
      break;
    }
  // The revs the road speed alone would give, without wheelspin. At maxspeed in top gear this
  // comes to maxEngineRPM.
  float groundRpm =
      std::fabs(forwardSpeed) / radius * ratioOf(currentGear) * FinalDrive() * 60 / (2 * Mathf::PI);
  // Must come before the pedals and ratio are read below, since both depend on the gear chosen
  // here.
  Shift(dt, forwardSpeed, groundRpm);
  bool reverse = currentGear < 0;
  // In reverse the pedals swap: the brake pedal drives backwards, throttle brakes.
  float drivePedal = reverse ? brakeInput : throttleInput;
  float brakePedal = reverse ? throttleInput : brakeInput;
  if (!engineRunning) drivePedal = 0;

  // ---- engine speed from the driven wheels through the gearbox (the clutch slips at launch)
  float total = ratioOf(currentGear) * FinalDrive();
  // Taken from the wheels' actual spin, unlike groundRpm, so spinning tyres do raise the revs.
  float wheelRpm = std::fabs(DrivenWheelSpin()) * total * 60 / (2 * Mathf::PI);
  if (!engineRunning) {
    engineRPM = Mathf::MoveTowards(engineRPM, 0, 3000 * dt);
  } else if (shiftTimer_ > 0) {
    engineRPM = Mathf::MoveTowards(
        engineRPM, std::min(std::max(wheelRpm, minEngineRPM), maxEngineRPM * 1.1f), 20000 * dt);
  } else {
    // Without this the engine would sit at idle while the car stands still. Full throttle with a
    // 7000 rpm limit holds about 2450 until the wheels catch up.
    float launch =
        (currentGear == 1 || reverse) ? kLaunchRpmFraction * maxEngineRPM * drivePedal : 0.f;
    float target = std::min(std::max({wheelRpm, minEngineRPM, launch}), maxEngineRPM * 1.1f);
    engineRPM = Mathf::MoveTowards(engineRPM, target, 30000 * dt);
  }

  // ---- rev limiter, turbo, nitrous
  revLimiterActive = false;
  if (limiterTimer_ > 0) {
    limiterTimer_ -= dt;
    revLimiterActive = true;
  } else if (useRevLimiter && engineRPM >= maxEngineRPM && drivePedal > 0) {
    // Cuts the drive for 0.08 s and then tests again, so holding the throttle at the limit gives a
    // stutter instead of a steady cut.
    limiterTimer_ = 0.08f;
    revLimiterActive = true;
    if (useExhaustFlame) flameTimer_ = std::max(flameTimer_, 0.1f);
  }
  float spoolTarget = useTurbo ? drivePedal * std::clamp(engineRPM / maxEngineRPM, 0.f, 1.f) : 0.f;
  // Closes part of the gap each step, 2.5 % at a dt of 0.02, so the turbo lags behind the pedal.
  // The cap of 1 keeps a long step from overshooting.
  turboSpool += (spoolTarget - turboSpool) * std::min(dt / 0.8f, 1.f);
  bool boosting = useNOS && boostInput && nitrousLeft > 0 && drivePedal > 0 && engineRunning;
  if (boosting) {
    // Drains by one per second of use, so nitrousCapacity is a time in seconds at full boost.
    nitrousLeft = std::max(nitrousLeft - dt, 0.f);
    if (useExhaustFlame) flameTimer_ = std::max(flameTimer_, 0.05f);
  } else if (useNOS) {
    nitrousLeft = std::min(nitrousLeft + nitrousRefill * dt, nitrousCapacity);
  }

  // Traction control: no more torque than the driven tyres can put down (from their loads in
  // the last step).
  float grip = 0, slip = 0;
  int grounded = 0;
  for (VehicleWheel* vw : wheels()) {
    if (!vw || !vw->collider()) continue;
    bool front = vw == FrontLeftWheel.get() || vw == FrontRightWheel.get();
    // The comparison picks front wheels for front drive and rear wheels for rear drive.
    bool driven =
        driveType == DriveType::AllWheel || (front == (driveType == DriveType::FrontWheel));
    WheelCollider* w = vw->collider();
    WheelHit hit;
    if (driven && w->GetGroundHit(hit)) {
      const WheelFrictionCurve& fc = w->forwardFriction;
      // Peak friction times load times radius gives a torque: a peak of 1 with 3500 N on a 0.35 m
      // wheel adds 1225 Nm, when stiffness and grip are 1.
      grip += fc.extremumValue * fc.stiffness * w->forwardGrip * hit.force * w->radius;
      // The sign is turned in reverse so that spinning under power counts as positive either way.
      slip = std::max(slip, hit.forwardSlip * (reverse ? -1.f : 1.f));
      ++grounded;
    }
  }
  // This is torque at the engine, while grip is torque at the wheels, so the limit below divides
  // by the gearing. With a total ratio of 10, 1700 Nm at the tyres allows 200 Nm here if
  // tractionGrip is 1.
  float engineTorque = EngineTorqueAt(engineRPM) * drivePedal;
  // A tyre already spinning past its peak gets half of that until it grips again.
  if (tractionControl && grounded > 0 && total > 0)
    engineTorque = std::min(engineTorque, tractionGrip * grip / (total * kDrivetrainEfficiency) *
                                              (slip > 0.3f ? 0.5f : 1.f));
  if (revLimiterActive) engineTorque = 0;
  // The boosts multiply, so torque cut to zero by the limiter stays zero.
  engineTorque *= 1 + turboBoost * turboSpool + (boosting ? nitrousTorque : 0.f);
  bool clutchOpen = shiftTimer_ > 0 || (brakePedal > 0.05f && drivePedal < 0.05f);
  float wheelTorque = clutchOpen ? 0.f : engineTorque * total * kDrivetrainEfficiency;
  if (reverse) {
    wheelTorque = -wheelTorque;
    // Both are in km/h; speed is negative when rolling backwards.
    if (-speed > maxReverseSpeed) wheelTorque = 0;
  }
  // Engine braking with the pedal up, against the way the wheels turn, once the clutch is in
  // (above idle speed).
  float spin = DrivenWheelSpin();
  // For a wheel at rest copysign would still return a full-sized torque, so the idle-speed test
  // also keeps a standing car from being pushed.
  if (drivePedal < 0.05f && engineRunning && !clutchOpen && wheelRpm > minEngineRPM)
    wheelTorque -= std::copysign(
        0.12f * maxEngineTorque * std::clamp(engineRPM / maxEngineRPM, 0.f, 1.f) * total, spin);

  // ---- differential: an even split, with some lock towards equal wheel speeds
  WheelCollider* fl = FrontLeftWheel ? FrontLeftWheel->collider() : nullptr;
  WheelCollider* fr = FrontRightWheel ? FrontRightWheel->collider() : nullptr;
  WheelCollider* rl = RearLeftWheel ? RearLeftWheel->collider() : nullptr;
  WheelCollider* rr = RearRightWheel ? RearRightWheel->collider() : nullptr;
  // The engine's inertia through the gearbox, shared by the driven wheels while in gear.
  // Braking with the throttle up opens the clutch, so the brakes do not also stop the engine.
  float reflected = clutchOpen ? 0.f : std::max(engineInertia, 0.f) * total * total;
  auto axle = [&](WheelCollider* l, WheelCollider* r, float torque, bool driven) {
    float share = !driven                            ? 0.f
                  : driveType == DriveType::AllWheel ? reflected * 0.25f
                                                     : reflected * 0.5f;
    if (l) l->drivetrainInertia = share;
    if (r) r->drivetrainInertia = share;
    // With one wheel missing there is nothing to balance, and the other takes the axle's whole
    // torque.
    if (!l || !r) {
      if (l) l->motorTorque = torque;
      if (r) r->motorTorque = torque;
      return;
    }
    // The wheel is taken as a solid disc. At full lock, counting this inertia alone, the torque
    // brings both wheels to their mean speed in one step: 12 and 10 rad/s both move to 11.
    float inertia = 0.5f * l->mass * l->radius * l->radius;
    float lock = std::clamp(differentialLock, 0.f, 1.f) * inertia / dt *
                 (l->angularVelocity() - r->angularVelocity()) * 0.5f;
    l->motorTorque = torque * 0.5f - lock;
    r->motorTorque = torque * 0.5f + lock;
  };
  switch (driveType) {
    case DriveType::RearWheel:
      axle(rl, rr, wheelTorque, true);
      // The undriven axle is still written, which clears any torque and inertia left from another
      // drive type.
      axle(fl, fr, 0, false);
      break;
    case DriveType::FrontWheel:
      axle(fl, fr, wheelTorque, true);
      axle(rl, rr, 0, false);
      break;
    case DriveType::AllWheel:
      axle(fl, fr, wheelTorque * 0.4f, true);
      axle(rl, rr, wheelTorque * 0.6f, true);
      break;
  }

  // ---- brakes (60 % of the force forwards), handbrake on the rear, steering, camber grip
  float brake = brakePedal * std::max(brakeTorque, 0.f);
  WheelCollider* all[4] = {fl, fr, rl, rr};
  for (int i = 0; i < 4; ++i) {
    WheelCollider* w = all[i];
    if (!w) continue;
    // Anti-lock: no wheel gets more brake than its tyre can turn into grip.
    float share = i < 2 ? 1.2f : 0.8f;
    // With a brake torque of 1000 each front wheel gets 1200 and each rear 800, so the fronts
    // carry 2400 of 4000.
    float torque = brake * share;
    WheelHit hit;
    if (antiLockBrakes && torque > 0 && w->GetGroundHit(hit)) {
      const WheelFrictionCurve& fc = w->forwardFriction;
      torque = std::min(torque,
                        fc.extremumValue * fc.stiffness * w->forwardGrip * hit.force * w->radius);
    }
    w->brakeTorque = torque;
    // Added after the anti-lock cap, so the handbrake can lock the rear wheels.
    if (i >= 2 && handbrakeInput) w->brakeTorque += handbrakeTorque;
  }
  // Less lock at speed, except when steering into a slide (countersteer gets the full lock).
  float sideways = Vector3::Dot(vel, t->right());
  bool countersteer = steerInput * sideways < 0 && std::fabs(sideways) > 1.f;
  float lockAngle =
      countersteer
          ? steerAngle
          : steerAngle * (1 - steerSpeedReduction * std::clamp(std::fabs(speed) / 200.f, 0.f, 1.f));
  float targetSteer = steerInput * lockAngle;
  // Turns at ten times the full angle per second, so going from straight ahead to full lock takes
  // a tenth of a second.
  currentSteer_ =
      Mathf::MoveTowards(currentSteer_, targetSteer, std::max(steerAngle, 1.f) * 10 * dt);
  for (WheelCollider* w : {fl, fr})
    if (w) w->steerAngle = currentSteer_;
  for (VehicleWheel* vw : wheels()) {
    if (!vw || !vw->collider()) continue;
    WheelCollider* w = vw->collider();
    w->camber = vw->camberAngle;
    // The traction and anti-lock limits above have already read this value, so they work with the
    // grip set in the previous step.
    w->forwardGrip = vw->ForwardGripFactor();
    bool rear = vw == RearLeftWheel.get() || vw == RearRightWheel.get();
    // Only the rear loses or gains sideways grip with the handbrake, which is what lets the tail
    // move separately from the front.
    w->sidewaysGrip = vw->SidewaysGripFactor() * (rear && handbrakeInput ? handbrakeGrip : 1.f);
  }

  // ---- air and rolling resistance, downforce
  float v = vel.magnitude();
  // Guards the division by v for a car at rest.
  if (v > 0.01f) {
    Vector3 dir = vel / v;
    // The drag part grows with the square of the speed, the rolling part in line with it: with
    // coefficients of 0.4 and 10, 30 m/s gives 360 + 300 = 660 N against the motion.
    rb->AddForce(dir * -(dragCoefficient * v * v + rollingResistance * v));
    rb->AddForce(-t->up() * (downforce * forwardSpeed * forwardSpeed));
  }
}

void VehicleController::Update() {
  float dt = world().time().deltaTime;
  if (infoTimer_ > 0) {
    // Counted in unscaled time, so a message also runs out while the game is slowed or paused.
    infoTimer_ -= world().time().unscaledDeltaTime;
    if (infoTimer_ <= 0) {
      infoLabel.clear();
      if (Text* t = infoText.get()) t->SetText("");
    }
  }
  // Catches a rig assigned or replaced after Start. A rig that was removed is only noted, with no
  // call made.
  if (carCamera.get() != followed_) {
    followed_ = carCamera.get();
    if (followed_) followed_->Follow(*this);
  }
  UpdateSound();
  UpdateFlames(dt);
}

void VehicleController::UpdateSound() {
  AudioSource* s = engineSource_.get();
  if (!s) return;
  s->pitch = engineSoundPitch();
  // The larger pedal counts because the brake pedal is the one that drives the car in reverse.
  float load = engineRunning ? std::max(throttleInput, brakeInput) : 0.f;
  s->volume = minEngineSoundVolume + (maxEngineSoundVolume - minEngineSoundVolume) * load;
}

void VehicleController::UpdateFlames(float dt) {
  // Several causes share this timer: upshifts, the rev limiter and nitrous each set it, and the
  // flame lasts until it runs out.
  if (flameTimer_ > 0) flameTimer_ -= dt;
  flameActive = useExhaustFlame && engineRunning && flameTimer_ > 0;
  ParticleSystem* ps = flames_.get();
  if (!ps) return;
  if (flameActive) {
    if (Transform* ex = exhaustPoint.get())
      ps->transform()->SetPositionAndRotation(ex->position(), ex->rotation());
    ps->Emit(3);
    // Made at the first flame and kept, so a car that never flames does not synthesise the clip.
    if (!backfire_) backfire_ = engine_sound::MakeBackfire();
    // One pop at the start of each burst, not one per frame while it burns.
    if (!wasFlaming_)
      if (AudioSource* s = engineSource_.get()) s->PlayOneShot(backfire_, 0.7f);
  }
  wasFlaming_ = flameActive;
}

void VehicleController::OnCollisionEnter(const Collision& collision) {
  float hitSpeed = collision.relativeVelocity.magnitude();
  // Touches slower than 2 m/s are not reported, so light contact does not disturb the camera.
  if (hitSpeed < 2) return;
  if (CarCameraRig* cam = carCamera.get()) cam->OnImpact(*this, hitSpeed);
}

}  // namespace carcity
