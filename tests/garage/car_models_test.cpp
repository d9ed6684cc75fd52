// The garage cars as geometry: lofted panels closed and facing out, wheels clear of the body at
// every suspension setting the sliders allow, and every body-part variant on its car.
#include "content/car_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "content/car_shape.h"
#include "content/garage_data.h"
#include "content/panel_lines.h"
#include "content/scenes.h"
#include "content/tuning_data.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh_checks.h"
#include "platform/render/scene_render.h"
#include "platform/store/memory_settings_store.h"
#include "tuning/details_tuning1.h"

namespace carcity {
namespace {

using mesh_checks::Solid;

const Mesh* MeshOf(GameObject* go) {
  auto* mf = go ? go->GetComponent<MeshFilter>() : nullptr;
  return mf && mf->mesh ? mf->mesh.get() : nullptr;
}

// Every object with a mesh below `t` that is shown.
void Collect(Transform* t, std::vector<GameObject*>& out) {
  if (!t->gameObject()->activeSelf()) return;
  if (MeshOf(t->gameObject())) out.push_back(t->gameObject());
  for (Transform* c : t->children()) Collect(c, out);
}

TEST(CarModels, LoftedPanelsAreClosedAndFaceOutwards) {
  World world;
  for (const auto& gc : garage_data::Cars()) {
    BuiltCar car = BuildCar(world, gc.style);
    // Every detail level's lofts, the coarse ones as much as the fine.
    for (std::string part : {"Body", "Glass", "Roof", "Body_LOD1", "Glass_LOD1", "Roof_LOD1",
                             "Body_LOD2", "Glass_LOD2", "Roof_LOD2"}) {
      SCOPED_TRACE(gc.style.name + "/" + part);
      Transform* t = car.root->transform()->Find(part);
      ASSERT_NE(t, nullptr);
      const Mesh* m = MeshOf(t->gameObject());
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(mesh_checks::Unclosed(*m), "");
      EXPECT_GT(mesh_checks::SignedVolume(*m), 0.0);
      // Slivers where the underside climbs steeply into an arch lip may fold a little; more than
      // one triangle in 200 turned against its normals shows as dark blotches.
      EXPECT_LE(mesh_checks::NormalsAgainstFaces(*m), static_cast<int>(m->triangleCount() / 200));
    }
    for (const char* name : {"Tyre", "Tyre_LOD1", "Tyre_LOD2"}) {
      Transform* t = car.wheels[0]->transform()->Find(name);
      ASSERT_NE(t, nullptr) << name;
      const Mesh* tyre = MeshOf(t->gameObject());
      ASSERT_NE(tyre, nullptr);
      EXPECT_EQ(mesh_checks::Unclosed(*tyre), "") << gc.style.name << " " << name;
      EXPECT_GT(mesh_checks::SignedVolume(*tyre), 0.0) << gc.style.name << " " << name;
    }
  }
}

class SizedRenderer : public Renderer {
 public:
  void Render(const FrameData&) override {}
  Texture2D ReadPixels() override { return Texture2D(1, 1); }
  int width() const override { return 1280; }
  int height() const override { return 720; }
  std::string_view name() const override { return "sized"; }
};

// A car seen from further away draws coarser lofts and fewer parts, each level at most 70% of
// the triangles of the one before and the last under 40% of full detail; the lamps stay at every
// distance, and exactly one body is drawn at each.
TEST(CarModels, DetailLevelsSwitchWithDistance) {
  World world;
  RenderSystem* rs = InstallRenderer(world, std::make_shared<SizedRenderer>());
  BuiltCar car = BuildCar(world, garage_data::Cars()[0].style);
  GameObject* camGo = world.CreateGameObject("Camera");
  auto* cam = camGo->AddComponent<Camera>();
  std::map<const Mesh*, std::string> names;
  std::vector<GameObject*> shown;
  Collect(car.root->transform(), shown);
  for (GameObject* go : shown) names[MeshOf(go)] = go->name;

  struct Case {
    float distance;
    std::string body;
    std::vector<std::string> drawn, notDrawn;
  };
  const std::vector<Case> cases = {
      {6.f, "Body", {"Tyre", "Rim_0", "SeatL", "ExhaustL", "MirrorL", "HeadLampL"}, {"Hub_LOD2"}},
      {30.f,
       "Body_LOD1",
       {"Tyre_LOD1", "Rim_0", "MirrorL", "PillarL", "HeadLampL"},
       {"SeatL", "Dashboard", "ExhaustL", "Tyre"}},
      {150.f,
       "Body_LOD2",
       {"Tyre_LOD2", "Hub_LOD2", "HeadLampL_LOD2", "TailLampL_LOD2"},
       {"Rim_0", "MirrorL", "PillarL", "SeatL", "Tyre_LOD1", "HeadLampL"}},
  };
  double lastTriangles = 1e12, fullTriangles = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.distance) + " m");
    camGo->transform()->SetPosition({c.distance * 0.6f, 1.5f, -c.distance * 0.8f});
    camGo->transform()->SetRotation(
        Quaternion::LookRotation(Vector3{0, 0.6f, 0} - camGo->transform()->position()));
    FrameData f;
    rs->Collect(world, f);
    CameraData view = cam->ToData(1280, 720);
    std::multiset<std::string> drawn;
    double triangles = 0;
    for (const DrawItem* item : BuildDrawList(f, view)) {
      auto it = names.find(item->mesh);
      if (it == names.end()) continue;
      drawn.insert(it->second);
      triangles += static_cast<double>(item->mesh->triangleCount());
    }
    int bodies = 0;
    for (const char* b : {"Body", "Body_LOD1", "Body_LOD2"}) bodies += drawn.count(b);
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(drawn.count(c.body), 1u);
    for (const auto& n : c.drawn) EXPECT_GT(drawn.count(n), 0u) << n;
    for (const auto& n : c.notDrawn) EXPECT_EQ(drawn.count(n), 0u) << n;
    EXPECT_LT(triangles, lastTriangles * 0.7);
    if (fullTriangles == 0) fullTriangles = triangles;
    lastTriangles = triangles;
  }
  EXPECT_LT(lastTriangles, fullTriangles / 2.5);
}

// The six cars are told apart by their shapes, not only by their names.
TEST(CarModels, SixDifferentCarsWithTitlesOfTheirOwn) {
  auto cars = garage_data::Cars();
  for (size_t i = 0; i < cars.size(); ++i) {
    EXPECT_EQ(cars[i].style.name, "Car" + std::to_string(i));  // saved purchases stay under these
    EXPECT_FALSE(cars[i].style.title.empty());
    for (size_t j = 0; j < i; ++j) {
      EXPECT_NE(cars[i].style.title, cars[j].style.title);
      CarShape a(cars[i].style), b(cars[j].style);
      float differs = 0;
      for (float t = -0.45f; t <= 0.45f; t += 0.05f) {
        differs = std::max(
            differs, std::fabs(a.Top(t * cars[i].style.length) - b.Top(t * cars[j].style.length)));
        differs = std::max(differs, std::fabs(a.Roof(t * cars[i].style.length) -
                                              b.Roof(t * cars[j].style.length)));
      }
      EXPECT_GT(differs, 0.05f) << cars[i].style.title << " and " << cars[j].style.title
                                << " have one profile";
    }
  }
}

// The garage itself, with its suspension screen driving the real wheel and body transforms.
struct Garage {
  World world;
  DetailsTuning1* suspension = nullptr;
  Garage() {
    world.dataFolder = (std::filesystem::temp_directory_path() / "carcity-car-models").string();
    world.SetService<SettingsStore>(std::make_shared<MemorySettingsStore>());
    InstallInput(world, std::make_unique<ScriptedInputSource>());
    RegisterScenes(world);
    EXPECT_TRUE(world.LoadSceneNow(kTuningSceneName));
    world.Frame(0.02f);
    suspension = world.FindObjectOfType<DetailsTuning1>();
  }
};

TEST(CarModels, NoWheelTouchesTheBodyAtAnySuspensionSetting) {
  Garage g;
  ASSERT_NE(g.suspension, nullptr);
  auto cars = garage_data::Cars();
  const float camber = tuning_data::kCamberRange, offset = tuning_data::kOffsetRange,
              height = tuning_data::kHeightRange;
  for (size_t c = 0; c < cars.size(); ++c) {
    g.suspension->SetCarSelected(static_cast<int>(c));
    GameObject* root = nullptr;
    for (Transform* t : g.world.Find("CarStand")->transform()->children())
      if (t->gameObject()->name == cars[c].style.name) root = t->gameObject();
    ASSERT_NE(root, nullptr) << cars[c].style.name;
    Transform* parts = root->transform()->Find("Parts");
    ASSERT_NE(parts, nullptr);
    GameObject* bodyGo = nullptr;
    for (Transform* t : root->transform()->children())
      if (Transform* b = t->Find("Body")) bodyGo = b->gameObject();
    ASSERT_NE(bodyGo, nullptr);
    std::vector<Transform*> categories;
    for (Transform* cat : parts->children())
      if (cat->gameObject()->name != "Wheels") categories.push_back(cat);
    const int variants = static_cast<int>(categories.front()->children().size());
    const int wheelSets = 3;
    for (float h : {-height})  // lowered all the way: the arches come closest
      for (float cam : {-camber, camber})
        for (float off : {-offset, offset})
          for (int v = 0; v < std::max(variants, wheelSets); ++v) {
            SCOPED_TRACE(cars[c].style.name + " height " + std::to_string(h) + " camber " +
                         std::to_string(cam) + " offset " + std::to_string(off) + " variant " +
                         std::to_string(v));
            g.suspension->SetFrontHeight(h);
            g.suspension->SetFrontCamber(cam);
            g.suspension->SetBackCamber(cam);
            g.suspension->SetFrontOffSet(off);
            g.suspension->SetBackOffSet(off);
            // Show variant v of every category (bumpers, skirts, ...) and wheel set v.
            for (Transform* cat : categories)
              for (int i = 0; i < static_cast<int>(cat->children().size()); ++i)
                cat->GetChild(i)->gameObject()->SetActive(
                    i == std::min(v, static_cast<int>(cat->children().size()) - 1));
            std::vector<Solid> body;
            body.emplace_back(*MeshOf(bodyGo), bodyGo->transform()->localToWorldMatrix());
            std::vector<GameObject*> pieces;
            for (Transform* cat : categories) Collect(cat, pieces);
            for (GameObject* p : pieces)
              body.emplace_back(*MeshOf(p), p->transform()->localToWorldMatrix());
            for (const char* w : {"FL", "FR", "RL", "RR"}) {
              Transform* pivot = nullptr;
              for (Transform* t : root->transform()->children())
                if (Transform* p = t->Find(std::string("Wheel") + w)) pivot = p;
              ASSERT_NE(pivot, nullptr) << w;
              std::vector<GameObject*> wheel;
              Collect(pivot, wheel);
              int inside = 0;
              for (GameObject* part : wheel) {
                if (part->name.rfind("Rim_", 0) == 0 &&
                    part->name != "Rim_" + std::to_string(v % wheelSets))
                  continue;
                auto points = mesh_checks::WorldPositions(*MeshOf(part),
                                                          part->transform()->localToWorldMatrix());
                for (const Vector3& q : points)
                  for (const Solid& s : body) inside += s.Inside(q);
              }
              EXPECT_EQ(inside, 0) << "wheel " << w << " reaches into the body";
            }
          }
  }
}

TEST(CarModels, EveryVariantSitsOnItsCarAndInsideItsBounds) {
  World world;
  for (const auto& gc : garage_data::Cars()) {
    const CarStyle& s = gc.style;
    BuiltCar car = BuildCar(world, s);
    GameObject* bodyGo = car.root->transform()->Find("Body")->gameObject();
    Solid body(*MeshOf(bodyGo), bodyGo->transform()->localToWorldMatrix());
    GameObject* roofGo = car.root->transform()->Find("Roof")->gameObject();
    Solid roof(*MeshOf(roofGo), roofGo->transform()->localToWorldMatrix());
    // The car's room: the body's box, a bumper's depth beyond each end, a wing's height above.
    Vector3 lo = body.lo - Vector3{0.08f, 0.1f, 0.12f}, hi = body.hi + Vector3{0.08f, 0.3f, 0.12f};
    hi.y = std::max(hi.y, roof.hi.y + 0.1f);
    for (int c = 0; c < kPartCategories - 1; ++c)
      for (size_t i = 0; i < car.variants[static_cast<size_t>(c)].size(); ++i) {
        std::vector<GameObject*> pieces;
        GameObject* v = car.variants[static_cast<size_t>(c)][i];
        v->SetActive(true);
        Collect(v->transform(), pieces);
        for (GameObject* p : pieces) {
          SCOPED_TRACE(s.name + " " + v->name + "/" + p->name);
          Solid piece(*MeshOf(p), p->transform()->localToWorldMatrix());
          EXPECT_GE(piece.lo.x, lo.x);
          EXPECT_GE(piece.lo.y, lo.y);
          EXPECT_GE(piece.lo.z, lo.z);
          EXPECT_LE(piece.hi.x, hi.x);
          EXPECT_LE(piece.hi.y, hi.y);
          EXPECT_LE(piece.hi.z, hi.z);
          // Touches the car: a piece's middle, moved down to its underside, is at most 3 cm from
          // the body or roof below it (or inside them).
          Vector3 under{(piece.lo.x + piece.hi.x) / 2, piece.lo.y + 0.005f,
                        (piece.lo.z + piece.hi.z) / 2};
          if (p->name == "Wing" ||  // held up by its stands
              p->name == "Bumper" || p->name.rfind("Skirt", 0) == 0 ||
              p->name.rfind("Fin", 0) == 0 || p->name == "Splitter")
            continue;  // hung on the body's ends and sides, checked by the bounds above
          float gap = 1e9f;
          for (const Solid* surface : {&body, &roof}) {
            if (surface->Inside(under)) gap = 0;
            for (float d : surface->Hits(under, {0, -1, 0})) gap = std::min(gap, d);
          }
          EXPECT_LT(gap, 0.03f) << "floats above the car";
          EXPECT_GT(piece.hi.y, body.Inside({under.x, piece.hi.y, under.z}) ? 1e9f : -1e9f)
              << "sunk into the body";
        }
      }
  }
}

// Shut lines: every point is a point of the finest body loft and carries that surface's outward
// normal, the left side matches the right, the doors open between the arches, the lids' seams
// lie clear of the glass, and the strips face out in a material of their own, drawn close up only.
TEST(CarModels, PanelLinesFollowTheBodyOnBothSides) {
  World world;
  for (const auto& gc : garage_data::Cars()) {
    const CarStyle& s = gc.style;
    SCOPED_TRACE(s.name);
    BuiltCar car = BuildCar(world, s);
    const CarShape shape(s);
    const Mesh* body = MeshOf(car.root->transform()->Find("Body")->gameObject());
    ASSERT_NE(body, nullptr);
    auto nearestVertex = [&](Vector3 p) {
      size_t best = 0;
      for (size_t v = 1; v < body->positions.size(); ++v)
        if ((body->positions[v] - p).sqrMagnitude() < (body->positions[best] - p).sqrMagnitude())
          best = v;
      return best;
    };
    const std::vector<PanelLine> lines = PanelLines(shape);
    const CarShape::Seams& seams = shape.seams();
    const size_t doorLines = seams.doorEdges.size() * 2 + (seams.doorEdges.size() - 1) * 4;
    EXPECT_EQ(lines.size(), doorLines + (seams.boot ? 8u : 4u));
    std::vector<Vector3> points;
    for (const PanelLine& line : lines) {
      EXPECT_GE(line.size(), 3u) << "a line too short to follow the surface";
      for (const PanelLinePoint& p : line) {
        size_t v = nearestVertex(p.at);
        EXPECT_LT((body->positions[v] - p.at).magnitude(), 1e-4f)
            << "off the body at " << p.at.x << " " << p.at.y << " " << p.at.z;
        EXPECT_GT(Vector3::Dot(p.normal, body->normals[v]), 0.7f)
            << "not facing out at " << p.at.x << " " << p.at.y << " " << p.at.z;
        points.push_back(p.at);
      }
    }
    for (const Vector3& p : points) {
      bool mirrored = std::any_of(points.begin(), points.end(), [&](const Vector3& q) {
        return (q - Vector3{-p.x, p.y, p.z}).magnitude() < 1e-4f;
      });
      EXPECT_TRUE(mirrored) << "one-sided at " << p.x << " " << p.y << " " << p.z;
    }
    ASSERT_EQ(seams.doorEdges.size(), static_cast<size_t>(s.doorsPerSide + 1));
    for (size_t e = 0; e < seams.doorEdges.size(); ++e) {
      for (float wz : {s.wheelBase / 2, -s.wheelBase / 2})
        EXPECT_GT(std::fabs(seams.doorEdges[e] - wz), s.wheelRadius + CarShape::kArchGap)
            << "door edge " << e << " runs into an arch";
      if (e > 0) {
        EXPECT_GT(seams.doorEdges[e - 1] - seams.doorEdges[e], 0.4f) << "door " << e;
      }
    }
    EXPECT_GT(seams.bonnetRear, shape.cabinFront()) << "bonnet seam under the windscreen";
    EXPECT_LT(seams.bonnetFront, shape.front());
    if (seams.boot) {
      EXPECT_LT(seams.bootFront, shape.cabinRear()) << "boot seam under the rear window";
      EXPECT_GT(seams.bootRear, shape.rear());
    }

    Transform* t = car.root->transform()->Find("PanelLines");
    ASSERT_NE(t, nullptr);
    const Mesh* strips = MeshOf(t->gameObject());
    ASSERT_NE(strips, nullptr);
    EXPECT_EQ(strips->Problem(), "");
    ASSERT_GT(strips->triangleCount(), 0u);
    for (size_t i = 0; i + 2 < strips->indices.size(); i += 3) {
      Vector3 a = strips->positions[strips->indices[i]],
              b = strips->positions[strips->indices[i + 1]],
              c = strips->positions[strips->indices[i + 2]];
      ASSERT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), strips->normals[strips->indices[i]]), 0)
          << "strip triangle " << i / 3 << " faces into the body";
    }
    // The strips lie outside the body, at their points and between them, so no stretch of a
    // line sinks under the paint (to half a millimetre, off the faces of the strip).
    Solid shell(*body, Matrix4x4::identity());
    int sunk = 0;
    for (size_t i = 0; i + 2 < strips->indices.size(); i += 3) {
      Vector3 a = strips->positions[strips->indices[i]],
              b = strips->positions[strips->indices[i + 1]],
              c = strips->positions[strips->indices[i + 2]];
      Vector3 probe = (a + b + c) * (1.f / 3) + Vector3::Cross(b - a, c - a).normalized() * 5e-4f;
      if (shell.Inside(probe)) ++sunk;
    }
    EXPECT_EQ(sunk, 0) << "of " << strips->triangleCount() << " strip triangles sunk into the body";
    auto* r = t->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_NE(r->material, car.body) << "the lines would take a share of the livery's texture";
    for (size_t l = 0; l < car.lod->levels.size(); ++l) {
      const auto& drawn = car.lod->levels[l].renderers;
      EXPECT_EQ(std::count(drawn.begin(), drawn.end(), r), l == 0 ? 1 : 0) << "level " << l;
    }
  }
}

}  // namespace
}  // namespace carcity
