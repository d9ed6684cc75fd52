/*
 * Builds a whole car as scene objects from the measurements and colours of a CarStyle, and later
 * switches which of its body parts are shown. BuildCar makes a CarShape from the style and asks it
 * for heights and widths along the car, so lamps, pillars and add-ons follow the body at other
 * proportions. The car points along +Z, with X across it and its origin on the ground below the
 * middle. Fixed pieces are mostly entered in the root's LodGroup by detail level. Exchangeable
 * parts are built in all their variants up front, and ShowVariant then leaves one of each category
 * active.
 */
#include "content/car_models.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/car_shape.h"
#include "content/panel_lines.h"
#include "platform/render/loft_mesh.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"

namespace carcity {

namespace {

using meshes::Append;

// Takes the mesh by value and moves it into a shared pointer, so each object gets a mesh of its
// own, while the material stays shared with the other parts that were given it. A colour change on
// car.body therefore reaches the body, the roof and the mirrors together.
GameObject* MeshObject(World& world, const std::string& name, Transform* parent, Mesh mesh,
                       std::shared_ptr<Material> material, Vector3 pos = {},
                       Quaternion rot = Quaternion::identity()) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalRotation(rot);
  auto* mf = go->AddComponent<MeshFilter>();
  // Has to come before the move, which leaves the local mesh without its data.
  mesh.MarkChanged();
  mf->mesh = std::make_shared<Mesh>(std::move(mesh));
  go->AddComponent<MeshRenderer>()->material = std::move(material);
  return go;
}

// Makes a new material on each call, so repainting one car does not touch another built from the
// same style.
std::shared_ptr<Material> MakeMaterial(const std::string& shader, Color c, float gloss, float metal,
                                       const std::string& name) {
  auto m = std::make_shared<Material>(shader);
  m->SetColor("_Color", c);
  m->SetFloat("_Glossiness", gloss);
  m->SetFloat("_Metallic", metal);
  m->name = name;
  return m;
}

// A body part variant: a parent object holding the pieces of that shape.
GameObject* Variant(World& world, Transform* category, int index) {
  GameObject* v =
      world.CreateGameObject(category->gameObject()->name + "_" + std::to_string(index), category);
  return v;
}

// A tyre with a rounded tread and bulging sidewalls, round the X axis.
Mesh TyreMesh(float r, float width, int segments) {
  // The bead sits at 0.68 of the tyre radius. RimMesh and the far hub in BuildCar use the same
  // factor, so change all three together or a gap opens between tyre and rim.
  float hw = width / 2, rim = r * 0.68f;
  // Points are (position along the axle, radius), which Lathe turns round the axle. They run from
  // the outer side to the inner one, and a new point must keep that order or the surface folds
  // over itself.
  std::vector<Vector2> outline;
  // Outer sidewall up to the shoulder, the tread across, the inner sidewall back down, the bead.
  const int shoulder = 5;
  outline.push_back({hw * 0.9f, rim});
  outline.push_back({hw * 1.02f, rim + (r - rim) * 0.35f});
  outline.push_back({hw * 1.0f, rim + (r - rim) * 0.7f});
  // A quarter of an ellipse from the sidewall to the tread: at i = 0 the point is (hw, r - 0.035),
  // at i = 5 it is (0.72 hw, r).
  for (int i = 0; i <= shoulder; ++i) {
    float a = Mathf::PI / 2 * i / shoulder;
    outline.push_back({hw * 0.72f + hw * 0.28f * std::cos(a), r - 0.035f + 0.035f * std::sin(a)});
  }
  // The mirrored quarter, from (-0.72 hw, r) down to (-hw, r - 0.035). The straight step between
  // the two arcs is the flat tread.
  for (int i = 0; i <= shoulder; ++i) {
    float a = Mathf::PI / 2 + Mathf::PI / 2 * i / shoulder;
    outline.push_back({-hw * 0.72f + hw * 0.28f * std::cos(a), r - 0.035f + 0.035f * std::sin(a)});
  }
  outline.push_back({-hw * 1.0f, rim + (r - rim) * 0.7f});
  outline.push_back({-hw * 1.02f, rim + (r - rim) * 0.35f});
  outline.push_back({-hw * 0.9f, rim});
  // These two points lie just inside the bead radius and give the tyre its inner face, which the
  // barrel of the rim overlaps.
  outline.push_back({-hw * 0.9f, rim * 0.96f});
  outline.push_back({hw * 0.9f, rim * 0.96f});
  return meshes::Lathe(outline, segments);
}

// A rim: a dished barrel, a hub and `spokes` spokes, facing the outside of the car (`side`).
Mesh RimMesh(float r, float width, float side, int variant) {
  Mesh m;
  float rim = r * 0.68f;
  // The barrel's outer radius equals the bead radius of the tyre, so the two meet without a gap.
  Append(m, meshes::Tube(rim, rim * 0.9f, width * 0.8f, 28), Matrix4x4::identity());
  Append(m, meshes::Cylinder(rim * 0.22f, width * 0.5f, 16),
         Matrix4x4::TRS({side * width * 0.12f, 0, 0}, Quaternion::identity(), Vector3::one()));
  // Variant 0 has 5 spokes, 1 has 6, and any other has 10 thin ones.
  int spokes = variant == 0 ? 5 : variant == 1 ? 6 : 10;
  float thick = variant == 2 ? 0.1f : 0.2f;
  for (int k = 0; k < spokes; ++k) {
    // The axle is the X axis, so turning about it spreads the spokes evenly: with 5 of them they
    // stand 72 degrees apart.
    Quaternion q = Quaternion::AngleAxis(360.f * k / spokes, Vector3::right());
    // Each spoke leans out from the barrel to the hub, which gives the wheel its dish.
    Quaternion lean = Quaternion::AngleAxis(side * (variant == 1 ? 14.f : 8.f), Vector3::forward());
    // The middle of a spoke lies at 0.52 of the rim radius and its length is 0.95 of it, so before
    // leaning it reaches from about 0.045 to 0.995, from inside the hub to the barrel.
    Vector3 at = q * Vector3{side * width * 0.2f, rim * 0.52f, 0};
    // In q * lean the lean acts first, in the spoke's own frame, and q then carries it round the
    // axle. The other order would tilt all spokes the same way in space and lose the dish.
    Append(m, meshes::Box({width * 0.12f, rim * 0.95f, rim * thick}),
           Matrix4x4::TRS(at, q * lean, Vector3::one()));
  }
  // The lip of the rim.
  Append(m, meshes::Torus(rim * 0.98f, 0.012f, 28, 6),
         Matrix4x4::TRS({side * width * 0.38f, 0, 0}, Quaternion::identity(), Vector3::one()));
  return m;
}

}  // namespace

// The order matters in two places: the LodGroup must exist with its levels before the first part
// is entered, and the variant lists must be full before the closing ShowVariant calls. Lengths are
// in the units of the style, heights are counted from the ground, and -X is the side named L.
BuiltCar BuildCar(World& world, const CarStyle& s, Transform* parent) {
  BuiltCar car;
  const CarShape shape(s);
  car.body = MakeMaterial("Standard", s.paint, 0.95f, 0.f, s.name + "_Body");
  car.body->SetFloat("_ClearCoat", 1.f);  // lacquer over the paint, whatever its gloss and metal
  car.glass =
      MakeMaterial("Transparent", {0.03f, 0.05f, 0.08f, 0.8f}, 0.98f, 0.f, s.name + "_Glass");
  car.rim = MakeMaterial("Standard", {0.85f, 0.85f, 0.88f, 1}, 0.9f, 0.8f, s.name + "_Rim");
  car.tyre = MakeMaterial("Standard", {0.06f, 0.06f, 0.06f, 1}, 0.2f, 0.f, s.name + "_Tyre");
  // Black adds nothing under additive blending, so the neon is invisible until it is given a
  // colour.
  car.neon = MakeMaterial("Additive", {0, 0, 0, 1}, 0, 0, s.name + "_Neon");
  car.plate = MakeMaterial("Standard", {0.95f, 0.95f, 0.92f, 1}, 0.4f, 0.f, s.name + "_Plate");
  // Trim, chrome and interior are not kept in the result. The renderers that use them hold the
  // shared pointers and so keep them alive.
  auto trim = MakeMaterial("Standard", s.trimColor, 0.5f, 0.2f, s.name + "_Trim");
  auto chrome = MakeMaterial("Standard", {0.9f, 0.9f, 0.92f, 1}, 0.92f, 1.f, s.name + "_Chrome");
  auto interior =
      MakeMaterial("Standard", {0.06f, 0.055f, 0.05f, 1}, 0.2f, 0.f, s.name + "_Interior");

  GameObject* root = world.CreateGameObject(s.name, parent);
  car.root = root;
  Transform* rt = root->transform();
  const float halfL = s.length / 2, halfW = s.width / 2;

  // Detail levels: what each level draws (a part in no level is drawn at every size).
  auto* lod = root->AddComponent<LodGroup>();
  // The largest extent of the car, for comparing with the screen heights of the levels. A car 4.5
  // long, 1.8 wide and 1.4 high gets 4.5.
  lod->size = std::max({s.length, s.width, s.clearance + s.bodyHeight + s.cabinHeight});
  lod->localCentre = {0, (s.clearance + s.bodyHeight + s.cabinHeight) / 2, 0};
  // Sized once here, because atLevels indexes into it without a check. The code below names levels
  // 0 to 2 directly, so kCarDetailLevels must be at least 3.
  lod->levels.resize(kCarDetailLevels);
  for (int i = 0; i < kCarDetailLevels; ++i)
    lod->levels[static_cast<size_t>(i)].screenHeight = kCarDetailScreenHeight[i];
  // Shown at levels first..last.
  auto atLevels = [&](GameObject* go, int first, int last) {
    // The object needs its MeshRenderer already, as those from MeshObject have. It is returned so
    // that the call can be wrapped round the creation.
    auto* r = go->GetComponent<MeshRenderer>();
    for (int i = first; i <= last; ++i) lod->levels[static_cast<size_t>(i)].renderers.push_back(r);
    return go;
  };
  car.lod = lod;

  // The lofted surfaces: lower body, cabin glass and the roof over it, with fewer samples at
  // each coarser level.
  for (int d = 0; d < kCarDetailLevels; ++d) {
    // Level 0 keeps the plain name and the coarser ones become Body_LOD1, Body_LOD2 and so on.
    // Each mesh goes into exactly one level, otherwise two versions of the same surface would be
    // drawn over each other.
    std::string suffix = d == 0 ? "" : "_LOD" + std::to_string(d);
    atLevels(MeshObject(world, "Body" + suffix, rt, meshes::Loft(shape.BodyStations(d)), car.body),
             d, d);
    atLevels(
        MeshObject(world, "Glass" + suffix, rt, meshes::Loft(shape.CabinStations(d)), car.glass), d,
        d);
    atLevels(MeshObject(world, "Roof" + suffix, rt, meshes::Loft(shape.RoofStations(d)), car.body),
             d, d);
  }
  // Shut lines round the doors, bonnet and boot lid, close up only.
  {
    auto lines =
        MakeMaterial("Standard", {0.015f, 0.015f, 0.017f, 1}, 0.3f, 0.f, s.name + "_PanelLine");
    GameObject* go =
        MeshObject(world, "PanelLines", rt, PanelLineMesh(PanelLines(shape)), std::move(lines));
    go->GetComponent<MeshRenderer>()->castShadows = false;
    atLevels(go, 0, 0);
  }
  const float cf = shape.cabinFront(), cr = shape.cabinRear();
  {
    // Pillars between the side windows, leaning in with the cabin.
    float z = shape.pillar();
    // Belt is the top of the lower body and roof the top of the cabin at the pillar. Base and top
    // are the cabin's half widths at those two heights.
    float belt = shape.Top(z), roof = shape.Roof(z);
    float base = shape.CabinBase(z), top = shape.CabinTop(z);
    // The angle between upright and the line from the cabin's base to its top edge. A cabin 0.75
    // wide to each side at the belt and 0.60 at a roof 0.45 higher leans atan2(0.15, 0.45), about
    // 18 degrees.
    float lean = std::atan2(base - top, roof - belt) * Mathf::Rad2Deg;
    // The pillar is centred halfway between base and top and pushed out by 0.012 so that it shows
    // in front of the glass. Multiplying the lean by side makes both pillars tilt towards the
    // middle.
    for (float side : {-1.f, 1.f})
      atLevels(MeshObject(world, side < 0 ? "PillarL" : "PillarR", rt,
                          meshes::Box({0.03f, roof - belt, 0.08f}), trim,
                          {side * ((base + top) / 2 + 0.012f), (belt + roof) / 2 - 0.01f, z},
                          Quaternion::Euler(0, 0, side * lean)),
               0, 1);
  }
  // The interior seen through the glass: seats and a dashboard.
  {
    float belt = shape.Top((cf + cr) / 2);
    float seatZ = cf - s.cabinLength * 0.5f;
    for (float side : {-1.f, 1.f}) {
      // Seats stand 0.35 from the centre line, closer in a narrow cabin so that they do not poke
      // through the glass: a half width of 0.5 at the top gives 0.30.
      float x = side * std::min(0.35f, shape.CabinTop(seatZ) * 0.6f);
      atLevels(MeshObject(world, side < 0 ? "SeatL" : "SeatR", rt,
                          meshes::RoundedBox({0.42f, 0.55f, 0.12f}, 0.05f, 2), interior,
                          {x, belt + 0.05f, seatZ - 0.1f}, Quaternion::Euler(-12, 0, 0)),
               0, 0);
    }
    atLevels(
        MeshObject(world, "Dashboard", rt,
                   meshes::RoundedBox({shape.CabinBase(cf - 0.25f) * 1.7f, 0.12f, 0.3f}, 0.04f, 2),
                   interior,
                   {0, shape.Top(cf - 0.2f) + 0.02f,
                    cf - std::max(0.2f, s.cabinLength * s.windshieldRake * 0.9f)}),
        0, 0);
  }
  // Lights: head and tail lamps that glow, a grille between the headlamps.
  {
    auto head = MakeMaterial("Standard", {0.9f, 0.9f, 0.85f, 1}, 0.95f, 0.f, s.name + "_HeadLamp");
    head->SetColor("_EmissionColor", {2.4f, 2.3f, 2.0f, 1});
    auto tail = MakeMaterial("Standard", {0.5f, 0.02f, 0.02f, 1}, 0.9f, 0.f, s.name + "_TailLamp");
    tail->SetColor("_EmissionColor", {1.9f, 0.08f, 0.05f, 1});
    // The lamps are 0.1 deep and centred 0.035 inside the ends of the car, so they stand out by
    // 0.015 and are not swallowed by the body.
    float zf = halfL - 0.035f, zr = -halfL + 0.035f;
    float yf = shape.Top(zf) - 0.07f, yr = shape.Top(zr) - 0.08f;
    // The lamp centres follow the body's width at that point: a half width of 0.9 puts the
    // headlamps at about 0.56.
    float xf = shape.HalfWidth(zf) * 0.62f, xr = shape.HalfWidth(zr) * 0.66f;
    // Rounded up close, plain boxes from afar.
    for (float side : {-1.f, 1.f}) {
      std::string h = side < 0 ? "HeadLampL" : "HeadLampR",
                  t = side < 0 ? "TailLampL" : "TailLampR";
      // The detailed lamp covers levels 0 and 1 and the plain box level 2. Both have the same size
      // and place, so the change of level is hard to notice.
      atLevels(MeshObject(world, h, rt, meshes::RoundedBox({0.34f, 0.09f, 0.1f}, 0.035f, 2), head,
                          {side * xf, yf, zf}),
               0, 1);
      atLevels(MeshObject(world, h + "_LOD2", rt, meshes::Box({0.34f, 0.09f, 0.1f}), head,
                          {side * xf, yf, zf}),
               2, 2);
      atLevels(MeshObject(world, t, rt, meshes::RoundedBox({0.36f, 0.08f, 0.1f}, 0.03f, 2), tail,
                          {side * xr, yr, zr}),
               0, 1);
      atLevels(MeshObject(world, t + "_LOD2", rt, meshes::Box({0.36f, 0.08f, 0.1f}), tail,
                          {side * xr, yr, zr}),
               2, 2);
    }
    // Halfway up the nose, slightly lowered. The width of 1.2 xf keeps the grille between the
    // lamps: with xf = 0.56 it ends at 0.34 from the centre, and the lamps begin at 0.39.
    float grilleY = (shape.Bottom(halfL - 0.05f) + shape.Top(halfL - 0.05f)) / 2 - 0.02f;
    atLevels(MeshObject(world, "Grille", rt, meshes::RoundedBox({xf * 1.2f, 0.12f, 0.1f}, 0.03f, 2),
                        trim, {0, grilleY, halfL - 0.03f}),
             0, 1);
    atLevels(MeshObject(world, "Grille_LOD2", rt, meshes::Box({xf * 1.2f, 0.12f, 0.1f}), trim,
                        {0, grilleY, halfL - 0.03f}),
             2, 2);
  }
  // Mirrors by the windscreen's foot, exhaust tips under the tail.
  {
    // The mirrors stand three quarters of the way along the slope of the windscreen, measured back
    // from its foot, and just outside the cabin's base width.
    float z = cf - s.cabinLength * s.windshieldRake * 0.75f;
    float y = shape.Top(z) + 0.1f;
    float x = shape.CabinBase(z) + 0.07f;
    for (float side : {-1.f, 1.f})
      atLevels(MeshObject(world, side < 0 ? "MirrorL" : "MirrorR", rt,
                          meshes::RoundedBox({0.14f, 0.09f, 0.06f}, 0.025f, 2), car.body,
                          {side * x, y, z}),
               0, 1);
    // Tube runs along the X axis, as in RimMesh, so a quarter turn about Y points the tips along
    // the car.
    for (float side : {-1.f, 1.f})
      atLevels(
          MeshObject(world, side < 0 ? "ExhaustL" : "ExhaustR", rt,
                     meshes::Tube(0.04f, 0.032f, 0.16f, 14), chrome,
                     {side * shape.HalfWidth(-halfL) * 0.5f, s.clearance + 0.06f, -halfL + 0.02f},
                     Quaternion::Euler(0, 90, 0)),
          0, 0);
  }
  // Contact shadow: the floor under the car sees little of the room's light.
  {
    // Built on the first call and shared by all cars, since it does not depend on the style. The
    // plane it is drawn on is scaled to each car instead.
    static std::shared_ptr<Texture2D> blob = [] {
      auto t = std::make_shared<Texture2D>(64, 64);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          // Maps pixel centres to -1..1 on both axes: x = 0 gives -0.984 and x = 63 gives 0.984.
          float dx = (x + 0.5f) / 32 - 1, dy = (y + 0.5f) / 32 - 1;
          // A rounded rectangle that fades out towards its rim.
          float d = std::pow(std::pow(std::fabs(dx), 4.f) + std::pow(std::fabs(dy), 4.f), 0.25f);
          // Full strength up to d = 0.55, then a fade to nothing at d = 1. At d = 0.775 the ratio
          // is 0.5, and its square times 0.8 leaves an alpha of 0.2.
          float a = Mathf::Clamp01((1 - d) / 0.45f);
          t->SetPixel(x, y, Color{0, 0, 0, a * a * 0.8f});
        }
      t->wrapMode = WrapMode::Clamp;
      return t;
    }();
    auto shadow = MakeMaterial("Sprite", {1, 1, 1, 1}, 0, 0, s.name + "_ContactShadow");
    shadow->SetMainTexture(blob);
    // Raised by 0.004 so that it does not flicker against a floor at height 0. It is entered in no
    // detail level and so stays visible at every distance.
    GameObject* go =
        MeshObject(world, "ContactShadow", rt, meshes::Plane(s.width * 1.15f, s.length * 1.08f),
                   shadow, {0, 0.004f, 0});
    go->GetComponent<MeshRenderer>()->castShadows = false;
  }
  // Plate on the rear, above the tallest rear bumper so that no bumper hides it.
  car.plateObject = MeshObject(world, "Plate", rt, meshes::Box({0.52f, 0.12f, 0.02f}), car.plate,
                               {0, s.clearance + 0.34f, -halfL - 0.011f});

  // Body-part categories, each with its variants.
  static const char* kCategoryNames[kPartCategories] = {
      "FrontBumper", "RearBumper", "SideSkirt", "Hood", "Roof", "Spoiler", "Wheels"};
  GameObject* parts = world.CreateGameObject("Parts", rt);
  // At least the stock variant is built, so that the closing ShowVariant calls have something to
  // show at index 0.
  int n = std::max(1, s.variantsPerCategory);
  const float frontW = shape.HalfWidth(halfL - 0.1f) * 2,
              rearW = shape.HalfWidth(-halfL + 0.1f) * 2;
  // The space between the wheels, less 0.16 at each end to stay clear of the tyres. A wheel base
  // of 2.6 with a radius of 0.33 leaves 1.62.
  const float skirtLen = std::max(0.3f, s.wheelBase - 2 * (s.wheelRadius + 0.16f));
  // Stops before Wheels, the last category, whose variants hang on the four wheel pivots and are
  // built further down.
  for (int c = 0; c < kPartCategories - 1; ++c) {
    GameObject* cat = world.CreateGameObject(kCategoryNames[c], parts->transform());
    for (int i = 0; i < n; ++i) {
      GameObject* v = Variant(world, cat->transform(), i);
      Transform* vt = v->transform();
      // Grows the part with the variant number but stops at 2, so variants from 3 on repeat the
      // shape of variant 2.
      float k = static_cast<float>(std::min(i, 2));
      auto round = [&](Vector3 size) {
        return meshes::RoundedBox(size, std::min(size.y, size.z) * 0.45f, 3, meshes::BoxUv::Atlas);
      };
      switch (static_cast<PartCategory>(c)) {
        case PartCategory::FrontBumper: {
          // The outer face sits at halfL + 0.03 + 0.02 k whatever the depth is, because half the
          // depth is taken off the position. A deeper bumper thus grows into the body and not
          // forwards.
          float depth = 0.16f + 0.06f * k, h = 0.18f + 0.04f * k;
          MeshObject(world, "Bumper", vt, round({frontW * (0.95f + 0.02f * k), h, depth}),
                     i == 0 ? trim : car.body,
                     {0, s.clearance + h / 2 - 0.03f * k, halfL + 0.03f + 0.02f * k - depth / 2});
          if (i >= 2)  // splitter
            MeshObject(world, "Splitter", vt, meshes::Box({frontW, 0.025f, 0.22f}), trim,
                       {0, s.clearance - 0.04f, halfL - 0.05f});
          break;
        }
        case PartCategory::RearBumper: {
          // At k = 2 the bumper is 0.26 high and centred 0.07 above the clearance, so its top is
          // at 0.20. The plate begins at 0.28. Check that distance when changing these sizes.
          float depth = 0.16f + 0.05f * k, h = 0.18f + 0.04f * k;
          MeshObject(world, "Bumper", vt, round({rearW * (0.95f + 0.02f * k), h, depth}),
                     i == 0 ? trim : car.body,
                     {0, s.clearance + h / 2 - 0.03f * k, -halfL - 0.03f - 0.02f * k + depth / 2});
          if (i >= 2)  // diffuser fins
            for (int f = -2; f <= 2; ++f)
              MeshObject(world, "Fin" + std::to_string(f + 2), vt,
                         meshes::Box({0.03f, 0.1f, 0.22f}), trim,
                         {f * rearW * 0.14f, s.clearance - 0.01f, -halfL + 0.05f});
          break;
        }
        case PartCategory::SideSkirt: {
          if (i == 0) break;  // stock: none
          // Half the height is added to y, so the lower edge stays 0.02 above the clearance while
          // the skirt grows upwards.
          float h = 0.08f + 0.03f * k, y = s.clearance + 0.02f + h / 2;
          // The body's width is read at the height of the skirt, not at its widest point, so the
          // skirt lies against the side.
          float x = shape.HalfWidthAt(0, y) + 0.012f;
          for (float side : {-1.f, 1.f})
            MeshObject(world, side < 0 ? "SkirtL" : "SkirtR", vt,
                       round({0.05f + 0.02f * k, h, skirtLen}), i == 1 ? car.body : trim,
                       {side * x, y, 0});
          break;
        }
        case PartCategory::Hood: {
          if (i == 0) break;
          float z = (cf + halfL) / 2 - 0.1f, len = std::min(0.55f, (halfL - cf) * 0.5f);
          // The lower of the two ends is used, less 0.01, so that no end of the scoop floats above
          // a sloping bonnet.
          float y = std::min(shape.Top(z - len / 2), shape.Top(z + len / 2)) - 0.01f;
          float h = 0.07f + 0.04f * k;
          MeshObject(world, "Scoop", vt, meshes::Wedge({0.45f + 0.1f * k, h, len}),
                     i == 1 ? car.body : trim, {0, y + h / 2, z});
          break;
        }
        case PartCategory::Roof: {
          if (i == 0) break;
          float mid = (cf + cr) / 2;
          if (i == 1) {
            float y = shape.Roof(mid) + 0.005f;
            MeshObject(world, "Scoop", vt, meshes::Wedge({0.4f, 0.07f, 0.4f}), car.body,
                       {0, y + 0.035f, mid + 0.1f});
          } else {
            // Along the flat of the roof, resting on it.
            float flat = s.cabinLength * (1 - s.windshieldRake - s.rearRake);
            // std::clamp needs its lower bound not to exceed the upper one, so the cabin must be
            // at least about 0.67 long.
            float len = std::clamp(flat * 0.8f, 0.3f, s.cabinLength * 0.45f);
            float x = shape.CabinTop(mid) - 0.08f;
            float y = std::min(shape.Roof(mid - len / 2), shape.Roof(mid + len / 2)) + 0.012f;
            for (float side : {-1.f, 1.f})
              MeshObject(world, side < 0 ? "RackL" : "RackR", vt, meshes::Box({0.04f, 0.05f, len}),
                         trim, {side * x, y + 0.015f, mid});
          }
          break;
        }
        case PartCategory::Spoiler: {
          if (i == 0) break;
          float z = -halfL + 0.22f;
          float deck = shape.Top(z);
          // The stands reach from 0.02 below the deck up to deck + h, which is the middle of the
          // wing, so no gap shows at either end. At k = 1 the wing is 0.2 above the deck.
          float h = 0.08f + 0.12f * k;
          for (float side : {-0.6f, 0.6f})
            MeshObject(world, side < 0 ? "StandL" : "StandR", vt,
                       meshes::Box({0.04f, h + 0.02f, 0.08f}), trim,
                       {side * rearW * 0.4f, deck + h / 2 - 0.01f, z});
          MeshObject(world, "Wing", vt,
                     round({rearW * (0.86f + 0.04f * k), 0.035f, 0.26f + 0.04f * k}),
                     i == 1 ? car.body : trim, {0, deck + h, z - 0.02f});
          break;
        }
        default:
          break;
      }
      // Also added when the variant has no pieces, as for the stock hood: the position in the list
      // is the variant number that ShowVariant compares.
      car.variants[c].push_back(v);
    }
  }

  // Wheels: four pivots; each carries a tyre and one rim object per wheel variant.
  static const char* kWheelNames[4] = {"FL", "FR", "RL", "RR"};
  GameObject* wheelsCat = world.CreateGameObject("Wheels", parts->transform());
  // Must be sized before the loop, which fills the table wheel by wheel for all the variants.
  car.wheelVariants.resize(static_cast<size_t>(n));
  for (int w = 0; w < 4; ++w) {
    // Even numbers are the left wheels, and the first two are the front ones, matching the order
    // of kWheelNames.
    float side = (w % 2 == 0) ? -1.f : 1.f;
    float z = (w < 2 ? 1.f : -1.f) * s.wheelBase / 2;
    GameObject* pivot = world.CreateGameObject("Wheel" + std::string(kWheelNames[w]), rt);
    // The pivot is at the centre of the wheel at the height of its radius, so the tyre touches the
    // ground at 0. The 0.02 lets the wheel stand slightly proud of the car's nominal width.
    pivot->transform()->SetLocalPosition(
        {side * (halfW - s.wheelWidth / 2 + 0.02f), s.wheelRadius, z});
    car.wheels[static_cast<size_t>(w)] = pivot;
    // Tyres with fewer segments further away; from afar a plain hub stands in for the rims.
    atLevels(MeshObject(world, "Tyre", pivot->transform(),
                        TyreMesh(s.wheelRadius, s.wheelWidth, 32), car.tyre),
             0, 0);
    atLevels(MeshObject(world, "Tyre_LOD1", pivot->transform(),
                        TyreMesh(s.wheelRadius, s.wheelWidth, 16), car.tyre),
             1, 1);
    atLevels(MeshObject(world, "Tyre_LOD2", pivot->transform(),
                        TyreMesh(s.wheelRadius, s.wheelWidth, 10), car.tyre),
             2, 2);
    // Serves all rim variants alike, so a change of rims cannot be seen at level 2.
    atLevels(MeshObject(world, "Hub_LOD2", pivot->transform(),
                        meshes::Cylinder(s.wheelRadius * 0.68f, s.wheelWidth * 0.8f, 10), car.rim),
             2, 2);
    for (int i = 0; i < n; ++i) {
      GameObject* rim = world.CreateGameObject("Rim_" + std::to_string(i), pivot->transform());
      // Shapes repeat after three, so variant 3 looks like variant 0. Passing side makes the dish
      // face outwards on both sides of the car.
      Mesh m = RimMesh(s.wheelRadius, s.wheelWidth, side, i % 3);
      m.MarkChanged();
      auto* mf = rim->AddComponent<MeshFilter>();
      mf->mesh = std::make_shared<Mesh>(std::move(m));
      rim->AddComponent<MeshRenderer>()->material = car.rim;
      atLevels(rim, 0, 1);
      car.wheelVariants[static_cast<size_t>(i)][static_cast<size_t>(w)] = rim;
    }
  }
  (void)wheelsCat;
  // New objects all start out active, so without this the variants of a category would be drawn
  // inside one another.
  for (int c = 0; c < kPartCategories; ++c) ShowVariant(car, static_cast<PartCategory>(c), 0);
  return car;
}

// Activates the variant with this index and deactivates the others of its category. An index
// outside the list, such as -1, hides them all. Wheels take their own path because one variant
// there is four rims, one on each pivot.
void ShowVariant(BuiltCar& car, PartCategory category, int index) {
  if (category == PartCategory::Wheels) {
    for (size_t i = 0; i < car.wheelVariants.size(); ++i)
      for (GameObject* g : car.wheelVariants[i])
        if (g) g->SetActive(static_cast<int>(i) == index);
    return;
  }
  auto& list = car.variants[static_cast<size_t>(category)];
  for (size_t i = 0; i < list.size(); ++i) list[i]->SetActive(static_cast<int>(i) == index);
}

}  // namespace carcity
