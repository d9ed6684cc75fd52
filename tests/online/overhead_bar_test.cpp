// The overhead health bar of a networked character as the camera sees it: the fill lies in front
// of its dark backing, whichever way the camera looks, and shrinks with health.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "online/c_player.h"
#include "online/c_player_template.h"
#include "platform/core/tags_layers.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/mesh.h"
#include "platform/render/scene_render.h"

namespace carcity {
namespace {

// How far in front of the camera the nearest corner of the object's mesh lies.
float NearestDepth(GameObject* go, Transform* cam) {
  auto* filter = go->GetComponent<MeshFilter>();
  Bounds b = filter->mesh->bounds();
  float nearest = 1e9f;
  for (int i = 0; i < 8; ++i) {
    Vector3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
    Vector3 w = go->transform()->TransformPoint(corner);
    nearest = std::min(nearest, Vector3::Dot(w - cam->position(), cam->forward()));
  }
  return nearest;
}

TEST(OverheadBar, TheFillShowsInFrontOfItsBackingFromEverySide) {
  World w;
  GameObject* cam = w.CreateGameObject("Camera");
  cam->tag = std::string(tags::MainCamera);
  GameObject* character = w.CreateGameObject("Character");
  CPlayer* player = AddNetworkedPlayer(w, character, {});
  GameObject* back = character->transform()->Find("Overhead/HealthBarBack")->gameObject();
  GameObject* fill =
      character->transform()->Find("Overhead/HealthBarFill/HealthBarFillBox")->gameObject();
  for (float yaw : {0.f, 90.f, 180.f, 270.f}) {
    SCOPED_TRACE(yaw);
    Quaternion q = Quaternion::Euler(10, yaw, 0);
    cam->transform()->SetPositionAndRotation(Vector3{0, 2.15f, 0} - q * Vector3::forward() * 6, q);
    w.Frame(0.02f);
    EXPECT_LT(NearestDepth(fill, cam->transform()), NearestDepth(back, cam->transform()) - 1e-3f)
        << "the fill is not hidden behind the backing";
  }
  EXPECT_FLOAT_EQ(player->healthBarFill->localScale().x, 1) << "full before any damage";
}

}  // namespace
}  // namespace carcity
