/*
 * Builds the look shop around one ChangePlayer, which can be worked in two ways: by arrows
 * floating beside a preview character and by buttons on a screen panel. BuildLookShop dresses the
 * preview, fills the ChangePlayer with items, colours and prices, then connects both sets of
 * controls to it. LookShopNames reads the chosen indices back each frame to show their names. The
 * returned root carries a LookShopStand, whose Open and Close show and hide the panel.
 */
#include "content/look_shop.h"

#include "character/humanoid_body.h"
#include "character/humanoid_clips.h"
#include "content/look_shop_items.h"
#include "content/ui_factory.h"
#include "garage/change_player.h"
#include "garage/money_counter.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/object_clicker.h"

namespace carcity {

CARCITY_METHODS(LookShopStand,
                .Add("Open", &LookShopStand::Open).Add("Close", &LookShopStand::Close))

void LookShopStand::Open() {
  // The panel may be gone by the time this is called, and then nothing happens. Only the panel is
  // switched; the preview character stays as it is.
  if (GameObject* p = panel.get()) p->SetActive(true);
}

void LookShopStand::Close() {
  if (GameObject* p = panel.get()) p->SetActive(false);
}

namespace {

using A = ui::Anchor;

// The shop's numbers in one place: click targets in the preview's frame (it faces +Z, so the
// viewer's right is its -X), sizes in metres.
constexpr float kHeadHeight = 1.68f, kBodyHeight = 1.15f;
constexpr float kTargetSide = 0.55f;
constexpr Vector3 kTargetBox{0.3f, 0.3f, 0.3f};
const Color kArrowColour{1.0f, 0.82f, 0.25f, 1};

// Shows the names of the shown head item and colour.
class LookShopNames : public Component {
  CARCITY_COMPONENT_NO_METHODS(LookShopNames)

 public:
  Ref<ChangePlayer> shop;
  Ref<Text> head, colour;
  // Reads the indices every frame, so a change made by an arrow in the scene shows up just like
  // one made by a button. An index outside its table leaves the last name standing.
  void Update() override {
    ChangePlayer* s = shop.get();
    if (!s) return;
    // The place in this list is the colour's index, so the order has to follow BodyColours().
    // Raising kBodyColours needs a name added here, as the missing entry would be a null pointer.
    static constexpr const char* kColourNames[look_shop::kBodyColours] = {
        "Blue", "Red", "Green", "Yellow", "Purple", "Black"};
    if (head && s->iHead >= 0 && s->iHead < look_shop::kHeadItems)
      head->SetText(look_shop::kHeadNames[static_cast<size_t>(s->iHead)]);
    if (colour && s->iColor >= 0 && s->iColor < look_shop::kBodyColours)
      colour->SetText(kColourNames[s->iColor]);
  }
};

// A chevron pointing to the viewer's right (`right`) or left, on a clickable box.
void ClickTarget(World& w, Transform* preview, const char* name, float height, bool viewerRight,
                 int mouseNumber, ChangePlayer* shop) {
  GameObject* go = w.CreateGameObject(name, preview);
  const float side = viewerRight ? -1.f : 1.f;  // viewer's right is the preview's -X
  go->transform()->SetLocalPosition({side * kTargetSide, height, 0.05f});
  auto* box = go->AddComponent<BoxCollider>();
  box->size = kTargetBox;
  box->isTrigger = true;  // clickable, but nothing bumps into it
  auto* clicker = go->AddComponent<ObjectClicker>();
  clicker->changePlayer = shop;
  clicker->mouseNumber = mouseNumber;
  Mesh m;
  // Two bars meet in a point at the origin. For the viewer's right, side is -1: the bars sit at x
  // = +0.045, the upper one turned +45 degrees and the lower one -45, so they open towards +X and
  // the tip points to -X, which the viewer sees as right.
  for (float arm : {1.f, -1.f}) {
    Mesh bar = meshes::RoundedBox({0.14f, 0.035f, 0.035f}, 0.012f);
    Vector3 at{-side * 0.045f, arm * 0.045f, 0};
    meshes::Append(m, bar,
                   Matrix4x4::TRS(at, Quaternion::Euler(0, 0, -side * arm * 45.f), {1, 1, 1}));
  }
  auto mesh = std::make_shared<Mesh>(std::move(m));
  mesh->MarkChanged();
  go->AddComponent<MeshFilter>()->mesh = mesh;
  auto mat = std::make_shared<Material>();
  mat->SetColor("_Color", kArrowColour);
  mat->SetColor("_EmissionColor", kArrowColour * 0.6f);
  go->AddComponent<MeshRenderer>()->material = mat;
}

}  // namespace

GameObject* BuildLookShop(World& w, Vector3 stand, Quaternion facing, GameObject* canvas) {
  // Has to be paired with the EndBatch before the return, so a new early exit in between would
  // need its own.
  w.BeginBatch();
  GameObject* root = w.CreateGameObject("LookShopPreview");
  // The click targets are placed in this object's frame, so they turn with facing and stay beside
  // the character.
  root->transform()->SetPositionAndRotation(stand, facing);
  HumanoidLook look;
  look.shirt = {0.78f, 0.78f, 0.8f, 1};  // the undershirt below the jacket
  HumanoidBody body = BuildHumanoidBody(root, look);
  body.animator->SetController(CharacterAnimatorController());
  look_shop::Wearables wear = look_shop::BuildWearables(w, *body.animator);

  // The panel: title, balance, a row for head items and one for colours.
  GameObject* panel =
      ui::Panel(w, canvas->transform(), "LookShopPanel", {A::Stretch, {}, {}}, {0, 0, 0, 0});
  // The panel is clear and covers the whole screen. As a raycast target it would take the clicks
  // meant for the arrows in the scene behind it.
  panel->GetComponent<Image>()->raycastTarget = false;
  Transform* pt = panel->transform();
  auto* shop = panel->AddComponent<ChangePlayer>();
  shop->HeadElements = wear.head;
  shop->ColorBody = wear.bodyMaterial;
  // Colours and their prices are matched by index, as are head items and theirs, so an item added
  // to one list needs an entry in the other.
  shop->colorMas = look_shop::BodyColours();
  shop->priceHeadElements.assign(look_shop::kHeadPrices.begin(), look_shop::kHeadPrices.end());
  shop->priceColorElements.assign(look_shop::kColourPrices.begin(), look_shop::kColourPrices.end());

  ui::Label(w, pt, "LookShopTitle", {A::Top, {0, -60}, {900, 90}}, "Look shop", 64,
            {1, 0.85f, 0.3f, 1});
  Text* money = ui::Label(w, pt, "LookShopMoney", {A::TopRight, {-250, -150}, {420, 60}}, "", 44,
                          {0.5f, 1, 0.5f, 1}, 5);
  money->gameObject()->AddComponent<MoneyCounter>();

  auto* names = panel->AddComponent<LookShopNames>();
  names->shop = shop;
  struct Row {
    const char* key;
    const char* title;
    A anchor;
    float x;
    const char* method;
    // 1 stands for the head item and 2 for the jacket colour. It is the argument of BuyElements
    // and also decides below which fields of the shop the row's price and button go to.
    int buy;
  };
  const Row rows[2] = {{"Head", "Head item", A::BottomLeft, 330, "NextHead", 1},
                       {"Body", "Jacket colour", A::BottomRight, -330, "NextColor", 2}};
  for (const Row& r : rows) {
    std::string k = r.key;
    Image* box = ui::Panel(w, pt, "LookShop" + k + "Row", {r.anchor, {r.x, 190}, {560, 300}},
                           {0.05f, 0.06f, 0.08f, 0.8f})
                     ->GetComponent<Image>();
    Transform* bt = box->transform();
    ui::Label(w, bt, "LookShop" + k + "Title", {A::Top, {0, -35}, {520, 50}}, r.title, 36,
              {0.85f, 0.87f, 0.9f, 1});
    Text* name = ui::Label(w, bt, "LookShop" + k + "Name", {A::Center, {0, 35}, {280, 60}}, "", 44);
    Button* prev =
        ui::MakeButton(w, bt, "LookShop" + k + "Previous", {A::Left, {70, 35}, {100, 90}}, "<");
    // One method serves both directions: false steps back, true steps on.
    prev->onClick.AddCall(shop, r.method, MethodArg(false));
    Button* next =
        ui::MakeButton(w, bt, "LookShop" + k + "Next", {A::Right, {-70, 35}, {100, 90}}, ">");
    next->onClick.AddCall(shop, r.method, MethodArg(true));
    Text* price = ui::Label(w, bt, "LookShop" + k + "Price", {A::BottomLeft, {150, 55}, {240, 60}},
                            "", 42, {1, 0.85f, 0.3f, 1});
    Button* buy =
        ui::MakeButton(w, bt, "LookShop" + k + "Buy", {A::BottomRight, {-130, 55}, {220, 80}},
                       "Buy", {0.1f, 0.45f, 0.15f, 0.95f});
    ui::Bind(buy, shop, "BuyElements", r.buy);
    if (r.buy == 1) {
      shop->priceHead = price;
      shop->BuyButHead = buy->gameObject();
      names->head = name;
    } else {
      shop->priceColor = price;
      shop->BuyButBody = buy->gameObject();
      names->colour = name;
    }
    // Buy starts hidden. The shop holds the button object and so can show it when there is
    // something to buy.
    buy->gameObject()->SetActive(false);
  }
  ui::Label(w, pt, "LookShopHint", {A::Bottom, {0, 40}, {900, 40}},
            "Click the arrows beside the character, or use < and >", 26,
            {0.85f, 0.87f, 0.9f, 0.85f});
  panel->SetActive(false);

  Transform* rt = root->transform();
  // The numbers tell the shop which arrow was clicked: 1 and 2 for the head item, 3 and 4 for the
  // colour, previous before next. Two targets share each height, 0.55 m to either side of the
  // character.
  ClickTarget(w, rt, "LookHeadPrevious", kHeadHeight, false, 1, shop);
  ClickTarget(w, rt, "LookHeadNext", kHeadHeight, true, 2, shop);
  ClickTarget(w, rt, "LookColourPrevious", kBodyHeight, false, 3, shop);
  ClickTarget(w, rt, "LookColourNext", kBodyHeight, true, 4, shop);

  auto* standComp = root->AddComponent<LookShopStand>();
  standComp->panel = panel;
  standComp->shop = shop;
  w.EndBatch();
  return root;
}

}  // namespace carcity
