/*
 * Drives the on-foot HUD and holds small helpers for button visuals, screen resolution and scene
 * resets. The HUD polls the player's character every frame and copies its weapon, health, driving
 * and death state into the widgets; it calls back only through Respawn, which messages the local
 * player's object. Start must first settle whose HUD this is, because another player's copy
 * switches itself off there. The helpers share no state with the HUD: each has its own Start, and
 * two of them also poll in Update.
 */
#include "character/game_manager_and_ui.h"

#include <string>

#include "character/phone_controls.h"
#include "character/third_person_controller.h"
#include "character/virtual_controls.h"
#include "character/weapon.h"
#include "platform/core/screen.h"
#include "platform/core/tags_layers.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/net/world_link.h"
#include "platform/store/settings_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace carcity {

// Invoke and SendMessage find methods by these names, so the string that Start passes to Invoke
// must match its entry here.
CARCITY_METHODS(GameManagerAndUI, .Add("enable_mobile_panels_controll",
                                       &GameManagerAndUI::enable_mobile_panels_controll)
                                      .Add("ExitLevel", &GameManagerAndUI::ExitLevel)
                                      .Add("Respawn", &GameManagerAndUI::Respawn))
CARCITY_FIELDS(GameManagerAndUI, .Add("IsMobile", &GameManagerAndUI::IsMobile)
                                     .Add("InteractText",
                                          [](const GameManagerAndUI& g) {
                                            return g.InteractText ? g.InteractText->text()
                                                                  : std::string();
                                          })
                                     .Add("deathPanelShown",
                                          [](const GameManagerAndUI& g) {
                                            return g.deathPanel && g.deathPanel->activeSelf();
                                          })
                                     .Add("HealthFill", [](const GameManagerAndUI& g) {
                                       return g.HealthBar ? g.HealthBar->fillAmount : 0.f;
                                     }))

void GameManagerAndUI::Start() {
  World& w = world();
  if (!tarnView) tarnView = gameObject()->GetComponent<NetworkView>();
  if (tarnView && !tarnView->isMine()) {
    if (All_UI) All_UI->SetActive(false);
    gameObject()->SetActive(false);
    return;
  }
  if (deathPanel) deathPanel->tag = std::string(tags::DeathPanelLocal);
  if (Crosshair) {
    CrosshairStartSize = Crosshair->transform()->localScale();
    CurrentSize = CrosshairStartSize.x;
  }
  if (!PlayerCharacter) PlayerCharacter = w.FindObjectOfType<ThirdPersonController>();
  Invoke("enable_mobile_panels_controll", 0.1f);
  // The touch field may be inactive in the scene, so the search includes inactive objects; it is
  // then shown on mobile only.
  if (GameObject* touch = FindIncludingInactive(w, "Touch")) {
    MobileTouchfield = touch->GetComponent<class Touchfield>();
    touch->SetActive(IsMobile);
  }
}

void GameManagerAndUI::Update() {
  ControllCrosshair();
  DisplayWeaponInfo();
  DisplayHealth();
  MobileUI();
  ThirdPersonController* p = PlayerCharacter.get();
  if (p && (p->IsDead || p->isDeadOnline) && HiddenAllUiWhenDie && All_UI) All_UI->SetActive(false);
  Input* in = world().service<Input>();
  if (HiddenUIWhenPressF2 && in && in->GetKeyDown(KeyCode::F2) && All_UI)
    All_UI->SetActive(!All_UI->activeSelf());
  if (ShowInteractText && InteractText) {
    std::string prompt;
    if (p && p->ToPickupWeapon) prompt = "Press [F] to pick up weapon";
    // Tested last, so the vehicle prompt wins when both are in reach. With neither, the empty
    // string clears the text.
    if (p && p->ToEnterVehicle) prompt = "Press [F] to drive the vehicle";
    InteractText->SetText(prompt);
  }
  // Desktop: the camera rig locks the cursor, which could then not reach the death panel's
  // button; it is free while the panel shows and locked again once the panel goes.
  Screen* screen = world().service<Screen>();
  if (!IsMobile && screen) {
    // cursorFreed_ records that this HUD released the cursor, so it is locked again only in that
    // case and a cursor freed elsewhere is left alone. A panel inside a hidden parent counts as
    // not showing.
    bool panel = deathPanel && deathPanel->activeInHierarchy();
    if (panel && screen->cursorLocked) {
      screen->SetCursor(false, true);
      cursorFreed_ = true;
    } else if (!panel && cursorFreed_) {
      screen->SetCursor(true, false);
      cursorFreed_ = false;
    }
  }
}

void GameManagerAndUI::ControllCrosshair() {
  if (!ScaleCrosshairWithPrecision || !Crosshair) return;
  CurrentSize = Mathf::Lerp(CurrentSize, CrosshairStartSize.x, 5 * world().time().deltaTime);
  Crosshair->transform()->SetLocalScale({CurrentSize, CurrentSize, CurrentSize});
  ThirdPersonController* p = PlayerCharacter.get();
  if (!p) return;
  Weapon* wpn = p->WeaponInUse.get();
  // Added after the scale is set, so the spread shows from the next frame, while the blend above
  // keeps pulling the size back to its start. An error of 0.1 at sensibility 1 adds 0.3.
  if (p->IsArmed && wpn) CurrentSize += wpn->ShotErrorProbability * 3 * CrosshairSensibility;
  if (Scope) {
    // The overlay needs a texture as well as the scope aim mode, so a scope weapon without one
    // never shows a blank image.
    bool scope = p->IsArmed && p->IsAiming && wpn && wpn->AimMode == WeaponAimMode::Scope &&
                 wpn->ScopeTexture;
    if (scope) Scope->texture = wpn->ScopeTexture;
    if (Scope->gameObject()->activeSelf() != scope) Scope->gameObject()->SetActive(scope);
  }
  // Starts from the present state, which stays if neither case applies. An aiming character skips
  // the first case, so the crosshair is then hidden if HiddenAllUiWhenDie is set.
  bool show = Crosshair->gameObject()->activeSelf();
  if (HiddenWhenDriving && !p->IsAiming)
    show = !p->IsDriving;
  else if (HiddenAllUiWhenDie)
    show = false;
  if (Crosshair->gameObject()->activeSelf() != show) Crosshair->gameObject()->SetActive(show);
}

void GameManagerAndUI::DisplayWeaponInfo() {
  if (!DisplayWeaponInformation) return;
  Weapon* wpn = PlayerCharacter ? PlayerCharacter->WeaponInUse.get() : nullptr;
  if (!wpn) {
    if (BulletsCount) BulletsCount->SetText("");
    if (WeaponName) WeaponName->SetText("");
    return;
  }
  if (BulletsCount) {
    // An empty magazine with spare rounds still reads as a count, such as "0/30"; the red text
    // appears only when both are used up. White is set again here because the colour would
    // otherwise stay red after a pick-up.
    if (wpn->TotalBullets > 0 || wpn->BulletsAmounts > 0) {
      BulletsCount->SetText(std::to_string(wpn->BulletsAmounts) + "/" +
                            std::to_string(wpn->TotalBullets));
      BulletsCount->color = Color{1, 1, 1, 1};
    } else {
      BulletsCount->SetText("No ammo");
      BulletsCount->color = Color{1, 0, 0, 1};
    }
  }
  if (WeaponName) WeaponName->SetText(wpn->WeaponName);
}

void GameManagerAndUI::DisplayHealth() {
  if (!DisplayHeatlhBar || !HealthBar || !PlayerCharacter) return;
  // A full bar stands for 100 Health. The fill closes part of the gap each frame, so damage drains
  // the bar instead of making it jump.
  HealthBar->fillAmount = Mathf::Lerp(HealthBar->fillAmount, PlayerCharacter->Health / 100,
                                      10 * world().time().deltaTime);
}

void GameManagerAndUI::MobileUI() {
  if (!ControlMobilePanels) return;
  if (!IsMobile) {
    if (MobileUIPanel && MobileUIPanel->activeSelf()) MobileUIPanel->SetActive(false);
    return;
  }
  bool driving = PlayerCharacter && PlayerCharacter->IsDriving;
  // Equal values mean the panel is in the wrong state, since it must show exactly when the
  // character is not driving. The driving panel is the opposite, and SetActive runs only on a
  // change.
  if (MobileButtonsPanel && MobileButtonsPanel->activeSelf() == driving)
    MobileButtonsPanel->SetActive(!driving);
  if (MobileButtonsDrivingPanel && MobileButtonsDrivingPanel->activeSelf() != driving)
    MobileButtonsDrivingPanel->SetActive(driving);
}

void GameManagerAndUI::ExitLevel() {
  if (tarnView && !tarnView->isMine()) return;
  // Leaving the room is the online code's (it listens for the scene change).
  world().LoadScene(1);
}

void GameManagerAndUI::Respawn() {
  // The message goes to the object tagged as the local player, not to this HUD. The death panel
  // closes even if no such object is found.
  if (GameObject* local = world().FindWithTag(tags::PlayerLocal)) local->SendMessage("Respawn");
  if (deathPanel) deathPanel->SetActive(false);
}

// ---- MobileHUDAnimation

void MobileHUDAnimation::Start() {
  if (MobileButtons.empty())
    for (ButtonVirtual* b : gameObject()->GetComponentsInChildren<ButtonVirtual>(true))
      MobileButtons.emplace_back(b);
  // Kept index for index with MobileButtons, with null where a button has no image, because Update
  // pairs the two lists by position and Animate skips a null.
  ImageButtons.clear();
  for (auto& b : MobileButtons)
    ImageButtons.emplace_back(b ? b->gameObject()->GetComponent<Image>() : nullptr);
  if (Joystick) _joystickimage = Joystick->JoystickImage;  // the knob
  _runbuttonimage = RunButton;
}

void MobileHUDAnimation::Animate(Image* image, bool pressed, float s) {
  if (!image) return;
  Transform* t = image->transform();
  if (pressed) {
    image->color = Color::Lerp(image->color, PressedColor, s);
    t->SetLocalScale(Vector3::Lerp(t->localScale(), Vector3::one() * PressedScale, s));
  } else {
    image->color = Color::Lerp(image->color, NormalColor, s);
    if (RunButtonRight)
      t->SetLocalScale(Vector3::Lerp(t->localScale(), Vector3::one() * NormalScale, s));
  }
}

void MobileHUDAnimation::Update() {
  // Unscaled time keeps the buttons responding while game time is slowed or stopped. The clamp
  // stops a long frame from overshooting: a speed of 10 over 0.2 s gives 2, which becomes 1.
  const float s = Mathf::Clamp01(SimulationSpeed * world().time().unscaledDeltaTime);
  for (size_t i = 0; i < MobileButtons.size() && i < ImageButtons.size(); ++i)
    if (ButtonVirtual* b = MobileButtons[i].get())
      Animate(ImageButtons[i].get(), b->IsPressedVisual, s);
  if (JoystickVirtual* stick = Joystick.get()) Animate(_joystickimage.get(), stick->IsPressed, s);
}

// ---- PixelQualityScale

void PixelQualityScale::Start() {
  World& w = world();
  Screen* s = w.service<Screen>();
  if (!s) return;
  SettingsStore* store = w.service<SettingsStore>();
  int width = s->width, height = s->height;
  // The undivided size is stored once and reused, so the quality divisor is not applied twice:
  // 1920x1080 at 2 gives 960x540, and a later Start reading that as its base would give 480x270.
  // Both keys are needed.
  if (store && store->HasKey("screenresolutionWid") && store->HasKey("screenresolutionHi")) {
    width = store->GetInt("screenresolutionWid");
    height = store->GetInt("screenresolutionHi");
  } else if (store) {
    store->SetInt("screenresolutionWid", width);
    store->SetInt("screenresolutionHi", height);
  }
  start_current_resolution = {static_cast<float>(width), static_cast<float>(height)};
  SetRenderResolutionQuality(width, height);
}

void PixelQualityScale::SetRenderResolutionQuality(int width, int height) {
  Screen* s = world().service<Screen>();
  if (!s) return;
  float q = ResolutionQuality > 0 ? ResolutionQuality
                                  : 1;  // a divisor of 0 or less would break the screen
  int w = static_cast<int>(width / q), h = static_cast<int>(height / q);
  // The casts drop fractions, so a large divisor can bring a side to 0; the screen then keeps its
  // present size.
  if (w < 1 || h < 1) return;
  s->SetResolution(w, h, true);
  world().log().Write("Resolution: Width: " + std::to_string(w) + "Height: " + std::to_string(h));
}

// ---- SceneController

CARCITY_METHODS(SceneController, .Add("ResetLevel", &SceneController::ResetLevel))

void SceneController::Start() {
  if (!pl) pl = world().FindObjectOfType<ThirdPersonController>();
}

void SceneController::Update() {
  Input* in = world().service<Input>();
  if (in && ExitGameWhenPressEsc && in->GetKeyDown(KeyCode::Escape)) world().Quit();
  if (in && ResetLevelWhenPressP && in->GetKeyDown(KeyCode::P)) ResetLevel();
  // IsDead holds over many frames, so the pending check keeps a single reset queued instead of one
  // per frame.
  if (pl && pl->IsDead && ResetLevelWhenPlayerDie && !IsInvoking("ResetLevel"))
    Invoke("ResetLevel", SecondsToReset);
}

void SceneController::ResetLevel() {
  // Reloads the active scene by name; with no active scene, nothing happens.
  if (Scene* s = world().activeScene()) world().LoadScene(s->name());
}

}  // namespace carcity
