/*
 * Builds the garage's track list, its loading screen and the button to the main menu. One holder
 * object carries the RaceSelection component, which receives the track entries, sounds, labels and
 * buttons; the panel's buttons then call it by method name. The loading screen is a separate
 * function that puts its component on a holder given by the caller and its visuals on a canvas of
 * their own. Panels are hidden after they are wired.
 */
#include "content/race_panels.h"

#include "content/panel_controls.h"
#include "content/track_geometry.h"
#include "content/track_layouts.h"
#include "content/track_pictures.h"
#include "content/ui_factory.h"
#include "garage/race_selection.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_synth.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/scene_flow.h"

namespace carcity {

namespace {

using A = ui::Anchor;

const Color kTitleColor{1, 0.85f, 0.3f, 1};

// A cheap copy of the layout for its picture: coarse samples, no ground grid.
std::shared_ptr<Texture2D> Picture(const tracks::TrackLayout& layout) {
  // The changes go to a copy, so the layout used for driving keeps its fine sampling. The picture
  // is drawn from the original layout together with the coarse geometry.
  tracks::TrackLayout coarse = layout;
  coarse.sampleSpacing = 3;
  coarse.roadAcross = 1;
  coarse.groundSubdivisions = 1;
  auto g = tracks::BuildTrackGeometry(coarse);
  return tracks::DrawTrackPicture(layout, *g, 320, 200);
}

}  // namespace

// The component goes on the holder and not on the panel, so hiding the panel does not switch the
// component off. The caller owns the choice of holder.
LoadingScreen* BuildLoadingScreen(World& world, GameObject* holder) {
  auto* screen = holder->AddComponent<LoadingScreen>();
  GameObject* canvas = ui::Canvas(world, "LoadingCanvas", 50);
  GameObject* panel = ui::Panel(world, canvas->transform(), "LoadingPanel", {A::Stretch, {}, {}},
                                {0.03f, 0.035f, 0.05f, 1});
  ui::Label(world, panel->transform(), "LoadingText", {A::Center, {0, 80}, {800, 90}}, "Loading...",
            64, kTitleColor);
  ui::Panel(world, panel->transform(), "LoadingBarBack", {A::Center, {0, -40}, {900, 40}},
            {0.15f, 0.16f, 0.2f, 1});
  // The bar has the same place and size as its back and is created after it, so it is drawn on
  // top.
  GameObject* bar = ui::Panel(world, panel->transform(), "LoadingBar",
                              {A::Center, {0, -40}, {900, 40}}, {0.95f, 0.55f, 0.1f, 1});
  auto* fill = bar->GetComponent<Image>();
  // The bar grows by its fill amount while its rectangle stays the same: 0 shows nothing and 0.5
  // covers 450 of the 900 units.
  fill->type = Image::Type::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0;
  fill->raycastTarget = false;
  screen->LoadingBar = fill;
  screen->LoadingScreenUI = panel;
  panel->SetActive(false);
  return screen;
}

void BuildRacePanels(World& world, GarageParts& parts) {
  Transform* ct = parts.canvas;
  GameObject* holder = world.CreateGameObject("RaceSelection");
  auto* audio = holder->AddComponent<AudioSource>();
  audio->playOnAwake = false;
  auto* list = holder->AddComponent<RaceSelection>();
  list->Money = garage_data::kStartMoney;  // what the garage shows before "Money" is stored
  list->ButtonSound = synth::MakeClick();
  list->BuySound = synth::MakeBuyChime();
  list->NotMoneySound = synth::MakeRefusalBuzz();
  // Entries keep the order of the layouts, which is the order for stepping through them. Each
  // picture is drawn here, so every added track makes building the garage take longer.
  for (const tracks::TrackLayout& layout : tracks::All()) {
    Tracks t;
    t.name = layout.name;
    t.SceneName = layout.sceneName;
    t.price = layout.price;
    t.image = Picture(layout);
    list->track.push_back(t);
  }
  // The loading screen shares the holder with RaceSelection, which needs the pointer to reach it
  // when a race starts.
  list->LoadingScript = BuildLoadingScreen(world, holder);

  GameObject* panel = ui::Panel(world, ct, "TrackPanel", {A::Center, {0, -70}, {1240, 820}},
                                {0.06f, 0.07f, 0.09f, 0.985f});
  Transform* pt = panel->transform();
  list->TrackName =
      ui::Label(world, pt, "TrackName", {A::Top, {0, -60}, {800, 80}}, "", 56, kTitleColor);
  GameObject* pic =
      ui::Panel(world, pt, "TrackImage", {A::Top, {0, -300}, {640, 400}}, Color::white());
  list->TrackImage = pic->GetComponent<Image>();
  // The pictures are 320 by 200 and the frame is 640 by 400, the same 1.6 ratio, so they fill it
  // exactly. A picture of another shape would be fitted without stretching.
  list->TrackImage->preserveAspect = true;
  list->TrackImage->raycastTarget = false;
  list->StateText = ui::Label(world, pt, "TrackState", {A::Top, {-300, -545}, {300, 50}}, "", 38,
                              {1, 0.85f, 0.3f, 1});
  list->TrackPrice = ui::Label(world, pt, "TrackPrice", {A::Top, {0, -545}, {300, 50}}, "", 38);
  ui::Label(world, pt, "TrackBestCaption", {A::Top, {230, -545}, {200, 50}}, "Best", 32,
            {0.75f, 0.78f, 0.85f, 1}, 5);
  list->BestScoreText = ui::Label(world, pt, "TrackBestScore", {A::Top, {450, -545}, {160, 50}}, "",
                                  38, Color::white(), 3);
  list->MoneyText = ui::Label(world, pt, "TrackMoneyText", {A::TopRight, {-150, -50}, {260, 50}},
                              "", 34, {0.5f, 1, 0.5f, 1}, 5);
  Button* prev =
      ui::MakeButton(world, pt, "TrackPreviousButton", {A::Left, {90, 60}, {110, 110}}, "<");
  ui::Bind(prev, list, "Previous");
  Button* next =
      ui::MakeButton(world, pt, "TrackNextButton", {A::Right, {-90, 60}, {110, 110}}, ">");
  ui::Bind(next, list, "Next");
  // Buy and Race occupy the same rectangle, so only one of them should be active at a time.
  // RaceSelection is given both objects for that reason.
  Button* buy = ui::MakeButton(world, pt, "TrackBuyButton", {A::Bottom, {0, 70}, {320, 90}}, "Buy",
                               {0.1f, 0.45f, 0.15f, 0.95f});
  ui::Bind(buy, list, "BuyFunc");
  list->Buy = buy->gameObject();
  Button* race = ui::MakeButton(world, pt, "TrackSelectButton", {A::Bottom, {0, 70}, {320, 90}},
                                "Race", {0.15f, 0.3f, 0.6f, 0.95f});
  ui::Bind(race, list, "SelectFunc");
  list->Select = race->gameObject();
  Button* back =
      ui::MakeButton(world, pt, "TrackBackButton", {A::BottomRight, {-130, 70}, {200, 80}}, "Back");
  ui::Bind(back, list, "Back");
  ui::BindActive(back, panel, false);

  // The refusal is a child of the track panel, so it disappears along with it, and it is created
  // last to lie over the other controls.
  GameObject* refuse = ui::Panel(world, pt, "TrackNotMoneyPanel", {A::Center, {0, 0}, {700, 320}},
                                 {0.05f, 0.05f, 0.07f, 0.97f});
  ui::Label(world, refuse->transform(), "TrackNotMoneyText", {A::Center, {0, 50}, {640, 100}},
            "Not enough money", 48, {1, 0.4f, 0.35f, 1});
  Button* ok = ui::MakeButton(world, refuse->transform(), "TrackNotMoneyOk",
                              {A::Center, {0, -90}, {240, 90}}, "OK");
  // OK only hides the refusal; the track list underneath stays open.
  ui::BindActive(ok, refuse, false);
  refuse->SetActive(false);
  list->NotMoney = refuse;
  panel->SetActive(false);

  Button* open = ui::MakeButton(world, ct, "TracksMenuButton",
                                {A::TopRight, {-690, -150}, {240, 70}}, "Tracks");
  ui::JoinMenu(parts, open, panel);
  // Opening also calls the component, in addition to the menu link made by JoinMenu.
  ui::Bind(open, list, "ActivateBlur");

  // To the main menu (the demo drive and the city car shop).
  Button* menu =
      ui::MakeButton(world, ct, "MainMenuButton", {A::BottomRight, {-200, 230}, {300, 90}}, "Menu");
  auto* link = menu->gameObject()->AddComponent<SceneButton>();
  // The name has to match a registered scene, since the button loads it by this string.
  link->scene = "Menu";
  ui::Bind(menu, link, "Load");
  // Behind every panel of the garage canvas, like the other stand controls.
  menu->transform()->SetSiblingIndex(0);
}

}  // namespace carcity
