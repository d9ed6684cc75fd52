#include "presentation/object_clicker.h"

#include "garage/change_player.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_render.h"

namespace carcity {

CARCITY_FIELDS(ObjectClicker, .Add("mouseNumber", &ObjectClicker::mouseNumber)
                                  .Add("clicks", &ObjectClicker::clicks))

CARCITY_METHODS(ObjectClicker, .Add("Act", &ObjectClicker::Act))

void ObjectClicker::Update() {
  Input* input = world().service<Input>();
  if (!input || !input->GetMouseButtonDown(0)) return;
  Camera* cam = Camera::main(world());
  Screen* screen = world().service<Screen>();
  if (!cam) return;
  const int width = screen ? screen->width : 1280, height = screen ? screen->height : 720;
  Camera::Ray ray = cam->ScreenPointToRay(input->mousePosition(), width, height);
  RaycastHit hit;
  if (!Physics::Raycast(world(), ray.origin, ray.direction, hit, kReach)) return;
  // Only a click on this target's own collider (or one below it) counts: the shop's four
  // targets share one scene, and each must page only its own way.
  Transform* t = hit.transform;
  while (t && t != transform()) t = t->parent();
  if (!t) return;
  ++clicks;
  Act();
}

void ObjectClicker::Act() {
  // A closed shop (its component switched off with its panel) is not paged.
  ChangePlayer* shop = changePlayer.get();
  if (!shop || !shop->isActiveAndEnabled()) return;
  switch (mouseNumber) {
    case 1:
      shop->NextHead(false);
      break;
    case 2:
      shop->NextHead(true);
      break;
    case 3:
      shop->NextColor(false);
      break;
    case 4:
      shop->NextColor(true);
      break;
    default:
      break;
  }
}

}  // namespace carcity
