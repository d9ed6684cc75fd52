#include "online/remote_copy.h"

#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/net/pose_sync.h"
#include "platform/net/world_link.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"

namespace carcity {

CARCITY_FIELDS(RemoteCharacter, .Add("isCopy", &RemoteCharacter::isCopy))
CARCITY_FIELDS(RemoteCar, .Add("isCopy", &RemoteCar::isCopy).Add("speed", &RemoteCar::speed))

namespace {

// The character's animator parameters in the order they travel.
struct AnimParam {
  const char* name;
  bool isBool;
};
constexpr AnimParam kCharacterParams[] = {
    {"vertical", false}, {"horizontal", false}, {"velocity", false}, {"isgrounded", true},
    {"jumping", true},   {"crouched", true},    {"running", true}};
static_assert(std::size(kCharacterParams) <= PoseSync::kMaxExtra);

bool IsCopy(const GameObject* go) {
  auto* view = go->GetComponent<NetworkView>();
  return view && view->service && !view->isMine();
}

// A copy's body is placed by the pose; the owner's is simulated.
void SetCopyBody(GameObject* go, bool copy) {
  if (auto* rb = go->GetComponent<Rigidbody>()) {
    rb->isKinematic = copy;
    rb->useGravity = !copy;
  }
}

// Takes this client's side of a networked object: whether it is a copy (its body then placed by
// the pose), and the pose's extra floats cleared of the other side's callback. The body is left
// alone the first time on the owner, whose scene set it up.
PoseSync* TakeSide(GameObject* go, bool& isCopy, bool& applied) {
  isCopy = IsCopy(go);
  if (applied || isCopy) SetCopyBody(go, isCopy);
  applied = true;
  auto* sync = go->GetComponent<PoseSync>();
  if (sync && isCopy) sync->writeExtra = nullptr;
  if (sync && !isCopy) sync->readExtra = nullptr;
  return sync;
}

}  // namespace

void RemoteCharacter::Start() {
  Apply();
}

void RemoteCharacter::Update() {
  if (IsCopy(gameObject()) != isCopy) Apply();
}

void RemoteCharacter::Apply() {
  Ref<Animator> anim = gameObject()->GetComponent<Animator>();
  PoseSync* sync = TakeSide(gameObject(), isCopy, applied_);
  if (!sync) return;
  if (!isCopy) {
    sync->writeExtra = [anim](std::vector<float>& extra) {
      extra.clear();
      if (!anim) return;
      for (const AnimParam& p : kCharacterParams)
        extra.push_back(p.isBool ? (anim->GetBool(p.name) ? 1.f : 0.f) : anim->GetFloat(p.name));
    };
    return;
  }
  sync->readExtra = [anim](const std::vector<float>& extra) {
    if (!anim) return;
    for (size_t i = 0; i < extra.size() && i < std::size(kCharacterParams); ++i) {
      const AnimParam& p = kCharacterParams[i];
      if (p.isBool)
        anim->SetBool(p.name, extra[i] > 0.5f);
      else
        anim->SetFloat(p.name, extra[i]);
    }
  };
}

void RemoteCar::Start() {
  Apply();
}

void RemoteCar::Update() {
  if (IsCopy(gameObject()) != isCopy) Apply();
}

void RemoteCar::Apply() {
  Ref<VehicleController> car = gameObject()->GetComponent<VehicleController>();
  PoseSync* sync = TakeSide(gameObject(), isCopy, applied_);
  if (!sync) return;
  if (!isCopy) {
    sync->writeExtra = [car](std::vector<float>& extra) {
      extra.clear();
      if (!car) return;
      extra = {car->speed, car->engineRPM, car->steerInput};
    };
    return;
  }
  if (car) {
    car->canControl = false;
    car->externalController = true;
  }
  Ref<RemoteCar> self(this);
  sync->readExtra = [self, car](const std::vector<float>& extra) {
    if (extra.size() < 3) return;
    if (self) self->speed = extra[0];
    if (car) car->steerInput = extra[2];
  };
}

}  // namespace carcity
